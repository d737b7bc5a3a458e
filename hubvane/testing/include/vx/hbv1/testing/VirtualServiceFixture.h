#pragma once

// The service on virtual USB devices in its own process (`hubvane_virtual`), driven through its control
// channel and talked to over the real message ports: the way the end-to-end tests of device models run the
// real service code.
#include "vx/gp/FourCC.h"
#include "vx/hbv1/testing/M3Report.h"
#include "vx/hbv1/testing/VirtualServiceEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>

namespace HubvaneTest
{

class VirtualServiceFixture : public testing::Test, protected VirtualServiceEnvironment
{
protected:
    void SetUp() override { ASSERT_FALSE(m_strFolder.empty()); }

    /// Starts the service (see `startService`); a failure is the test's, with the service's output.
    bool start()
    {
        const std::string whyNot = startService();
        if (whyNot.empty())
            return true;
        ADD_FAILURE() << whyNot;
        return false;
    }
    /// Ends the service with SIGTERM; true when it exited with 0.
    bool stop()
    {
        const bool result = m_pService->signal(SIGTERM) && m_pService->waitForExit(120) == 0;
        m_pClient.reset();
        return result;
    }
    /// Sends input report 1 of the M3 plugged as `m_strHandle`.
    bool inputM3(std::uint8_t switches, std::uint16_t crossfader = 2048)
    {
        return channel().request("input " + m_strHandle + " " + m3Report(switches, crossfader)) == "ok";
    }

    /// The device the test plugged.
    std::string m_strHandle;
};

} // namespace HubvaneTest
