// The model rigs of the test harness: a bulk-driver test model on the simulated driver, its events at a
// recording client of the fake client manager, its MIDI to the device recorded.
#include "vx/hbv1/testing/ModelRig.h"
#include "vx/hbv1/testing/TestFX2Controller.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MsgControlEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ModelRigTests
{

namespace
{

using namespace VX::HWL2;
using VX::HBV1::TESTING::FX2ModelRig;
using VX::HBV1::TESTING::TestFX2Controller;

// The path under test runs from a simulated digital input block through the controller to its
// focus client, and back from a MIDI event to the driver call that carries it.
TEST(FX2ModelRigTest, InputBlocksReachTheFocusClientAndMidiToTheDeviceIsRecorded)
{
    FX2ModelRig rig;
    rig.plug(0x1969, "PW-9", {0, 0, 8, 0, 0, 0, 0, 0}, 0x0101);
    ControllerUIConfig config;
    config.numSwitches = 8;
    auto controller = VX::HWL2::SERVER::makeController<TestFX2Controller>("Rig FX2", config);
    rig.attach(controller);
    const std::uint64_t app = rig.getClients().addClient(controller, eClientRolePrimary, "App");
    // The focus is given before the rig connects, so the client is in place for the device state
    // message and for the first input block.
    controller->setFocusClient(app, false);
    ASSERT_TRUE(rig.connect());
    EXPECT_TRUE(rig.getClients().getMessagesOf(app, eMsgDeviceState).size() == 1u) << "'DN' to every client";

    // 0x05 has bits 0 and 2 set, which makes two switches change and hence two entries in the one
    // record.
    ASSERT_TRUE(rig.pushDigital({0x05, 0, 0, 0}));
    const auto records = rig.getClients().getMessagesOf(app, MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(records.size(), 1u);
    auto bytes = records[0];
    Message view(bytes.data(), bytes.size());
    EXPECT_EQ(MsgSwitchesChanged(view).getEntryCount(), 2u);

    // Calls made while connecting are dropped here, so the count of one covers the MIDI send
    // alone.
    rig.clearCalls();
    EXPECT_TRUE(controller->sendMIDIEvent(MIDI::Event{0xB0, 7, 100, 0}, eMidiPortTypeExternal, 0));
    const auto midi = rig.getCalls(TESTING::tFX2Call::eMidiPort2);
    ASSERT_EQ(midi.size(), 1u);
    // The three bytes are looked for as an unbroken run, so whatever the driver block holds around
    // them is not checked.
    const std::vector<std::uint8_t> event{0xB0, 7, 100};
    EXPECT_NE(std::search(midi[0].collBytes.begin(), midi[0].collBytes.end(), event.begin(), event.end()),
              midi[0].collBytes.end());
}

} // namespace

} // namespace ModelRigTests
