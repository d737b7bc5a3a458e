#pragma once

// The virtual service with its MIDI ports on a private JACK server, a JACK client "Host" to play the
// computer's side, and the M3's input reports: what the end-to-end tests of the service's models and of
// the editor on the service share.
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hbv1/testing/M3Report.h"
#include "vx/hbv1/testing/VirtualServiceFixture.h"
#include "vx/hwl2/testing/JackMIDIClient.h"
#include "vx/hwl2/testing/JackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace HubvaneTest
{

/// The service with its virtual MIDI ports on a private JACK server (`VX_MIDI_API=jack`, so that a machine
/// with the ALSA sequencer uses JACK too). A test is skipped only when jackd cannot start at all, and
/// fails then under CI.
class JackServiceFixture : public VirtualServiceFixture
{
protected:
    void SetUp() override
    {
        VirtualServiceFixture::SetUp();
        std::string whyNot;
        if (!m_aJack.start(whyNot))
        {
            if (VX::HWL2::TESTING::JackServer::isCI())
                GTEST_FAIL() << "jackd cannot start, and CI must run this test: " << whyNot;
            GTEST_SKIP() << "jackd cannot start: " << whyNot;
        }
        m_pJackEnv =
            std::make_unique<VX::GP::Testing::ScopedEnv>("JACK_DEFAULT_SERVER", m_aJack.getName().c_str());
    }

    /// Connects a JACK client "Host" to the ports "<port> Input" and "<port> Output" once they appear.
    bool connectHost(const std::string& port)
    {
        m_pHost = std::make_unique<VX::HWL2::TESTING::JackMIDIClient>("Host");
        if (!m_pHost->isOpen() || !m_pHost->waitForPorts(port + " Input", 1))
            return false;
        return m_pHost->connect(m_pHost->findPorts(port + " Input")[0], m_pHost->getInputName()) &&
               m_pHost->connect(m_pHost->getOutputName(), m_pHost->findPorts(port + " Output")[0]);
    }
    /// Connects a JACK client "Host" to both directions of a port named `name` without suffixes.
    bool connectHostToBarePort(const std::string& name)
    {
        m_pHost = std::make_unique<VX::HWL2::TESTING::JackMIDIClient>("Host");
        if (!m_pHost->isOpen() || !m_pHost->waitForPorts(":" + name, 2))
            return false;
        bool in = false;
        bool out = false;
        for (const std::string& port : m_pHost->findPorts(":" + name))
        {
            in = m_pHost->connect(port, m_pHost->getInputName()) || in;
            out = m_pHost->connect(m_pHost->getOutputName(), port) || out;
        }
        return in && out;
    }
    /// Whether the host received `event`, waiting at most `limit`.
    bool hostReceived(const std::vector<std::uint8_t>& event, std::chrono::milliseconds limit)
    {
        return m_pHost->waitForEvent(event, limit);
    }
    /// The user's preferences of the service, written before it starts: each key an integer.
    void writePreferences(const std::vector<std::pair<std::string, unsigned>>& keys)
    {
        for (const char* part : {"/config", "/config/Velmora"})
            ::mkdir((m_strFolder + part).c_str(), 0755);
        std::ofstream file(m_strFolder + "/config/Velmora/com.velmora.Controller Settings.xml");
        file << "<?xml version=\"1.0\"?>\n<preferences>\n";
        for (const auto& key : keys)
            file << "  <key>" << key.first << "</key>\n  <integer>" << key.second << "</integer>\n";
        file << "</preferences>\n";
    }

    VX::HWL2::TESTING::JackServer m_aJack;
    std::unique_ptr<VX::GP::Testing::ScopedEnv> m_pJackEnv;
    VX::GP::Testing::ScopedEnv m_aMidiApi{"VX_MIDI_API", "jack"};
    std::unique_ptr<VX::HWL2::TESTING::JackMIDIClient> m_pHost;
};

} // namespace HubvaneTest
