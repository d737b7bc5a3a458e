#pragma once

// The virtual service with its standard error read line by line, for the tests of what it tells the person
// running it; JACK is asked for, under a server name of its own that no server has until a test starts it.
#include "vx/hbv1/testing/PipedServiceProcess.h"
#include "vx/hbv1/testing/VirtualServiceFixture.h"
#include "vx/hwl2/testing/JackServer.h"

#include <chrono>
#include <csignal>
#include <cstddef>
#include <memory>
#include <string>

namespace HubvaneTest
{

class PipedServiceFixture : public VirtualServiceFixture
{
protected:
    /// Starts the service with its standard error on a pipe and connects to its channel once its start
    /// line is out (the channel listens before the line is printed).
    bool startPiped()
    {
        m_pPiped = std::make_unique<PipedServiceProcess>(VX_HUBVANE_VIRTUAL_EXECUTABLE);
        if (!m_pPiped->start())
            return false;
        m_strStartLine = m_pPiped->waitForLine("Hubvane: Hubvane ").value_or("");
        m_pClient = std::make_unique<VX::HWL2::TESTING::VirtualUSBControlClient>();
        return !m_strStartLine.empty() && m_pClient->connect(m_strSocket);
    }
    PipedServiceProcess& piped() { return *m_pPiped; }
    /// Asks the service for its status (SIGUSR1): the status must have a line with `text`.
    void expectInStatus(const std::string& text)
    {
        std::size_t statusAt = 0;
        ASSERT_TRUE(piped().signal(SIGUSR1));
        ASSERT_TRUE(
            piped().waitForLine("Hubvane: Status: up ", 0, std::chrono::seconds(10), &statusAt).has_value())
            << piped().output();
        EXPECT_TRUE(piped().waitForLine(text, statusAt).has_value()) << piped().output();
    }
    /// Ends the service with SIGTERM: it must exit with 0, having written `count` lines with `text`.
    void stopExpectingLines(const std::string& text, std::size_t count)
    {
        ASSERT_TRUE(piped().signal(SIGTERM));
        EXPECT_EQ(piped().waitForExit(), 0) << piped().output();
        EXPECT_EQ(piped().countLines(text), count) << piped().output();
    }

    VX::HWL2::TESTING::JackServer m_aJack;
    VX::GP::Testing::ScopedEnv m_aJackName{"JACK_DEFAULT_SERVER", m_aJack.getName().c_str()};
    VX::GP::Testing::ScopedEnv m_aMidiApi{"VX_MIDI_API", "jack"};
    std::unique_ptr<PipedServiceProcess> m_pPiped;
    std::string m_strStartLine;
};

} // namespace HubvaneTest
