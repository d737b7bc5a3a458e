#pragma once

// The virtual service with its MIDI ports on a private JACK server (dummy driver), and the plain C
// programs that the JACK benchmarks hold it against, run on the same server: what the benchmarks of the
// service on JACK share.
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hbv1/testing/ServiceProcess.h"
#include "vx/hbv1/testing/VirtualServiceEnvironment.h"
#include "vx/hwl2/testing/JackServer.h"

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace VX::BENCH
{

class JackServiceRig : public HubvaneTest::VirtualServiceEnvironment
{
public:
    /// The server runs at 48 kHz with `periodFrames` frames a cycle once `startJack` started it; the
    /// service and the programs find it by its name from the start.
    JackServiceRig(const std::string& portPrefix, unsigned periodFrames)
        : VirtualServiceEnvironment(portPrefix), m_aJack(periodFrames)
    {
    }
    /// The service and the programs end before the server does.
    ~JackServiceRig()
    {
        for (auto& program : m_vecPrograms)
            stop(*program);
        if (m_pService)
            stop(*m_pService);
    }
    JackServiceRig(const JackServiceRig&) = delete;
    JackServiceRig& operator=(const JackServiceRig&) = delete;

    /// Empty when the server runs, else why it does not.
    std::string startJack()
    {
        std::string whyNot;
        return m_aJack.start(whyNot) ? std::string() : "jackd cannot start: " + whyNot;
    }

    /// Runs `executable` with its standard error in "<name>.err" of the folder; null when it cannot run.
    HubvaneTest::ServiceProcess* startProgram(const std::string& executable, const std::string& name)
    {
        auto program =
            std::make_unique<HubvaneTest::ServiceProcess>(executable, m_strFolder + "/" + name + ".err");
        if (!program->start())
            return nullptr;
        m_vecPrograms.push_back(std::move(program));
        return m_vecPrograms.back().get();
    }

private:
    static void stop(HubvaneTest::ServiceProcess& process)
    {
        if (process.pid() > 0 && (!process.signal(SIGTERM) || process.waitForExit(10) < 0))
            process.kill();
    }

    VX::HWL2::TESTING::JackServer m_aJack;
    VX::GP::Testing::ScopedEnv m_aJackName{"JACK_DEFAULT_SERVER", m_aJack.getName().c_str()};
    VX::GP::Testing::ScopedEnv m_aMidiApi{"VX_MIDI_API", "jack"};
    std::vector<std::unique_ptr<HubvaneTest::ServiceProcess>> m_vecPrograms;
};

} // namespace VX::BENCH
