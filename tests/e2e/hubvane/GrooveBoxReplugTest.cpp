// Groove boxes plugged, replugged and swapped for other units faster than their update threads start:
// the service serves the last unit, and (under ThreadSanitizer, where this test also runs) no thread reads
// a unit's identity while the next unit's connection rewrites it.
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/M3Report.h"
#include "vx/hbv1/testing/VirtualServiceFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

namespace GrooveBoxReplugTests
{

namespace
{

using namespace HubvaneTest;
using VX::GP::Testing::waitUntil;
using namespace std::chrono_literals;

constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");

struct tReplugCase
{
    const char* szName;
    std::uint32_t nProductId;
    /// Input report 1 with the id byte; the switches from data byte 0.
    std::size_t nReportSize;
    /// Shift and the switch that, held with it, toggles between application and MIDI mode.
    unsigned nShift;
    unsigned nToggle;
};

class GrooveBoxReplugTest : public VirtualServiceFixture, public testing::WithParamInterface<tReplugCase>
{
};

TEST_P(GrooveBoxReplugTest, UnitsSwappedWhileTheirUpdateThreadsStartLeaveTheServiceSound)
{
    const tReplugCase& c = GetParam();
    ASSERT_TRUE(start());
    ConnectRequest subscribe(eMsgDeviceSubscribe, c.nProductId, u"Monitor", eClientRolePrimary);
    ASSERT_TRUE(send("VXHWMainHandler", subscribe));
    ASSERT_EQ(subscribe.getResult(), kTrue);
    NotificationPort notifications(subscribe.getOutPortName());
    ASSERT_TRUE(notifications.open());
    ASSERT_TRUE(confirm(subscribe.getInPortName(), subscribe.getOutPortName()));

    auto feed = [&](const std::string& handle, std::initializer_list<unsigned> switches)
    {
        std::vector<std::uint8_t> report(c.nReportSize, 0);
        report[0] = 1;
        for (unsigned s : switches)
            report[1 + s / 8] |= std::uint8_t(1u << (s % 8));
        return channel().request("input " + handle + " " + hex(report)) == "ok";
    };
    // Each round: a unit plugged and switched to MIDI mode (or back: the mode may stay with the model's
    // controller), which starts the mapping's update thread; another unit plugged beside it, which the one
    // controller takes over at once; both pulled.
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round)
    {
        const std::string first = plugHID(c.nProductId, "R" + std::to_string(round) + "A");
        ASSERT_FALSE(first.empty());
        ASSERT_TRUE(waitUntil([&] { return feed(first, {}); }, 10s)) << service().errorOutput();
        // Shift first: the Halvar decodes its switches in order, and its toggle switch comes before Shift.
        ASSERT_TRUE(feed(first, {c.nShift}));
        ASSERT_TRUE(feed(first, {c.nShift, c.nToggle}));
        ASSERT_TRUE(feed(first, {}));
        const std::string second = plugHID(c.nProductId, "R" + std::to_string(round) + "B");
        ASSERT_FALSE(second.empty());
        ASSERT_EQ(channel().request("unplug " + first), "ok") << service().errorOutput();
        ASSERT_EQ(channel().request("unplug " + second), "ok") << service().errorOutput();
    }
    const std::string last = plugHID(c.nProductId, "LAST");
    ASSERT_FALSE(last.empty());
    // The last unit's arrival is the newest notice: whatever came before, it is served now.
    bool bLastArrived = false;
    for (std::size_t seen = 1; !bLastArrived; ++seen)
    {
        const auto received = notifications.waitFor(seen);
        ASSERT_GE(received.size(), seen) << service().errorOutput();
        bLastArrived = received.back().nCode == eMsgDeviceArrived && received.back().strText == u"LAST";
    }
    EXPECT_TRUE(stop()) << service().errorOutput();
    EXPECT_EQ(service().errorOutput().find("ThreadSanitizer"), std::string::npos) << service().errorOutput();
}

INSTANTIATE_TEST_SUITE_P(Models, GrooveBoxReplugTest,
                         testing::Values(tReplugCase{"ControllerMK2", 0x1140, 25, 39, 8},
                                         tReplugCase{"Pipsa", 0x1110, 6, 0, 23},
                                         tReplugCase{"Halvar", 0x1300, 33, 26, 7}),
                         [](const auto& info) { return std::string(info.param.szName); });

} // namespace

} // namespace GrooveBoxReplugTests
