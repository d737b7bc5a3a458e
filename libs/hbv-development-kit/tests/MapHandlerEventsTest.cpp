/*
 * Feeds a map handler control batches and host MIDI, then checks what it sends and records. Input
 * enters through helpers such as press(), switches(), pads() and midiWords(), or as a record built
 * in the test. The results are read from sends(), sentEvents(), countUpdates(), m_vecTouched and
 * m_vecActivity. These add up during a test, so a check covers everything since the last
 * clearRecords(). Some tests compare with fixed bytes; others run the same assignment call on a
 * fresh TestDeviceMap, which must start in the same state as the handler's template.
 */
#include "MapHandlerTestSupport.h"

#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MCUDisplay.h"

#include <functional>

namespace VX::HWL2::MAPTEST::MapHandlerEventsTests
{
namespace
{

using IA = IAssignment;

class MapHandlerEventsTest : public MapHandlerFixture
{
protected:
    /// "Button1" (switch 10) as a toggle button sending note 60 on channel 1.
    void makeToggleNote60()
    {
        Assignment& a = assignment("Button1");
        a.setMidiType(IMidiAssignment::eNote);
        a.setMidiID(60);
        // Channels count from 0 here, so channel 1 gives status byte 0x90 without an offset.
        a.setChannel(0);
        a.setButtonBehavior(IButtonAssignment::eToggle);
    }
};

TEST_F(MapHandlerEventsTest, ToggleNoteButtonSendsNoteOnToTheInternalPort)
{
    makeToggleNote60();
    press(TestDevicePage::kFirstPageButton, true);

    const auto s = sends();
    ASSERT_EQ(s.size(), 1u);
    // Status 90 is note-on for channel index 0, 3C is note 60 and 7F is the full value 127.
    EXPECT_EQ(describe(s[0].m_vecEvents), "90 3C 7F 00;");
    EXPECT_EQ(s[0].m_ePortType, eMidiPortTypeInternal);
    EXPECT_EQ(s[0].m_nPortIndex, 0u);
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 1);
    ASSERT_EQ(m_vecActivity.size(), 1u);
    // The pair holds the status of received MIDI first and of sent MIDI second. A button press
    // only sends, so the first half is 0; HostMidiIsTakenOnlyFromTheOtherPort sees the mirrored
    // pair, 0xB0 and 0.
    EXPECT_EQ(m_vecActivity[0].first, 0);
    EXPECT_EQ(m_vecActivity[0].second, 0x90);
    const unsigned id = makeControlId(ControlIdType::Switch, TestDevicePage::kFirstPageButton);
    ASSERT_EQ(m_vecTouched.size(), 1u);
    EXPECT_EQ(m_vecTouched[0].nId, id);
    EXPECT_EQ(handler().getLastProcessedControl(), id);

    // The release of a toggle sends nothing; the next press toggles off.
    press(TestDevicePage::kFirstPageButton, false);
    // The records were not cleared, so the list below still starts with the first press. Toggling
    // off is sent as a note-on with velocity 0, which MIDI treats as a note-off.
    press(TestDevicePage::kFirstPageButton, true);
    EXPECT_EQ(describe(sentEvents()), "90 3C 7F 00;90 3C 00 00;");
}

TEST_F(MapHandlerEventsTest, WithFocusARepeatedStateDoesNothing)
{
    makeToggleNote60();
    press(TestDevicePage::kFirstPageButton, true);
    clearRecords();
    // No release came in between, so the assignment is already pressed. With focus the handler
    // compares against that stored state and drops the repeat, without even an update for the
    // display side.
    press(TestDevicePage::kFirstPageButton, true);
    EXPECT_TRUE(sends().empty());
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 0);
}

TEST_F(MapHandlerEventsTest, WithoutFocusEveryPressSendsAndTheStoredStateStays)
{
    Assignment& a = assignment("Button1");
    a.setMidiType(IMidiAssignment::eNote);
    a.setMidiID(60);
    a.setButtonBehavior(IButtonAssignment::eGate);
    // The second argument takes the focus away while the handler stays active. Without focus no
    // press is stored, so there is nothing to compare a repeat with and both presses below go out.
    handler().setActive(true, false);

    press(TestDevicePage::kFirstPageButton, true);
    press(TestDevicePage::kFirstPageButton, true);
    EXPECT_EQ(describe(sentEvents()), "90 3C 7F 00;90 3C 7F 00;");
    // Had the first press been stored, this would be true, and the second press would have been
    // dropped as in the test with focus.
    EXPECT_FALSE(a.isPressed());
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 2);
}

TEST_F(MapHandlerEventsTest, DisabledAndUnassignedControlsSendNothing)
{
    assignment("Button1").setEnabled(false);
    // Both cases travel in one batch: switch 10 has a disabled assignment and switch 77 has none.
    // The single touched entry checked below therefore belongs to switch 10.
    switches({{TestDevicePage::kFirstPageButton, 1}, {77, 1}});
    EXPECT_TRUE(sends().empty());
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 0);
    // The disabled one is still reported, the unassigned one is not.
    ASSERT_EQ(m_vecTouched.size(), 1u);
    EXPECT_FALSE(m_vecTouched[0].bEnabled);
    // Being reported as touched is not enough to become the last processed control; a disabled
    // assignment leaves that id at 0.
    EXPECT_EQ(handler().getLastProcessedControl(), 0u);
}

TEST_F(MapHandlerEventsTest, MidiPortPropertySelectsOutputAndSubscription)
{
    struct tCase
    {
        std::uint32_t nPort;
        std::uint32_t nSubscribed;
    };
    // The template listens on the port it does not send to, so 1 subscribes to 2 and 2 to 1. The
    // value 7 is neither port and ends up subscribed to 1, just like 2.
    for (const tCase& c : {tCase{1, 2}, tCase{2, 1}, tCase{7, 1}})
    {
        clearRecords();
        handler().setTemplateProperty(
            MapProperty::makeInteger(kMapPropMidiPort, c.nPort, MapProperty::kFlagLock));
        EXPECT_EQ(m_aController.getMidiSubscriptions(), std::vector<std::uint32_t>{c.nSubscribed}) << c.nPort;
        EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateTemplate), 1);
    }
    // Property value 2 selects the external port for output. Without this setting the same press
    // goes to the internal port, as the first test shows.
    handler().setTemplateProperty(MapProperty::makeInteger(kMapPropMidiPort, 2, 0));
    makeToggleNote60();
    press(TestDevicePage::kFirstPageButton, true);
    ASSERT_EQ(sends().size(), 1u);
    EXPECT_EQ(sends()[0].m_ePortType, eMidiPortTypeExternal);
}

TEST_F(MapHandlerEventsTest, HostMidiIsTakenOnlyFromTheOtherPort)
{
    // "Pedal" lives on the template's own page, which takes host feedback: control change 1.
    handler().setTemplateProperty(MapProperty::makeInteger(kMapPropMidiPort, 1, 0));
    // The controller number is read from the assignment, so the message matches "Pedal" whatever
    // number the template gives it. The value 100 differs from the initial 0, which makes an
    // accepted message visible.
    const std::uint32_t cc = MIDI::Event{0xB0, assignment("Pedal").getMidiID(), 100, 0}.toWord();

    // Port 1 is the template's own output port.
    midiWords(eMidiPortTypeInternal, {cc});
    EXPECT_TRUE(m_vecActivity.empty());
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 0);
    EXPECT_EQ(assignment("Pedal").getMidiValue(), 0);

    // The same word now arrives on the port the template does not send to. It is counted as
    // received, changes the value to 100 and triggers one update, but nothing is sent back, which
    // would otherwise echo the host's own message.
    midiWords(eMidiPortTypeExternal, {cc});
    ASSERT_EQ(m_vecActivity.size(), 1u);
    EXPECT_EQ(m_vecActivity[0].first, 0xB0);
    EXPECT_EQ(m_vecActivity[0].second, 0);
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 1);
    EXPECT_EQ(assignment("Pedal").getMidiValue(), 100);
    EXPECT_TRUE(sends().empty());

    // The reverse with 'MpMp' = 2.
    clearRecords();
    // With output moved to port 2 the roles swap: the external message with value 5 is ignored and
    // 100 stays, then the same message on the internal port is taken.
    handler().setTemplateProperty(MapProperty::makeInteger(kMapPropMidiPort, 2, 0));
    midiWords(eMidiPortTypeExternal, {MIDI::Event{0xB0, assignment("Pedal").getMidiID(), 5, 0}.toWord()});
    EXPECT_EQ(assignment("Pedal").getMidiValue(), 100);
    midiWords(eMidiPortTypeInternal, {MIDI::Event{0xB0, assignment("Pedal").getMidiID(), 5, 0}.toWord()});
    EXPECT_EQ(assignment("Pedal").getMidiValue(), 5);
}

TEST_F(MapHandlerEventsTest, HostSysExWritesTheDisplayText)
{
    // Mackie Control display text at offset 56: the first character of the second line.
    auto record = MsgMidiSendMultiple::createMsg(Timestamp(), eMidiPortTypeExternal, 0,
                                                 MIDI::SysEx(0x66, {0x14, 0x12, 56, 'M', 'i', 'x'}));
    handler().onMidiEvents(*record);
    const auto& buffer = currentMap().getMCUDisplay().getBuffer();
    // The display's second line starts at offset 56, but the buffer keeps 55 characters per line
    // without a gap. Offset 56 therefore lands at index 55, "Mix" fills 55 to 57, and index 54,
    // the last cell of the first line, must stay untouched.
    EXPECT_EQ(buffer[55], 'M');
    EXPECT_EQ(buffer[57], 'x');
    EXPECT_EQ(buffer[54], 0);
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 1);
    // Nothing remains in the event list after a trailing SysEx.
    ASSERT_EQ(m_vecActivity.size(), 1u);
    EXPECT_EQ(m_vecActivity[0].first, 64);

    // Offsets past the second line are accepted and ignored.
    auto late = MsgMidiSendMultiple::createMsg(Timestamp(), eMidiPortTypeExternal, 0,
                                               MIDI::SysEx(0x66, {0x14, 0x12, 111, 'Z'}));
    handler().onMidiEvents(*late);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 'Z'), 0);
}

// One host record holding a SysEx message in 32-bit words. The declared length and the words
// really present are set separately, so a case can announce more data than it carries.
struct tSysExWalkCase
{
    const char* strName;
    // Counted in bytes, not words: 5 bytes take two data words.
    std::uint32_t nLength;    ///< the length word
    std::uint32_t nDataWords; ///< data words present after the length word
    // The event appended in this case is a control change for "Pedal", so its effect can be read
    // from the assignment's value.
    bool bTrailingNote;
    bool bDelivered;
};

// GoogleTest finds this by argument type and prints the case name on a failure instead of the raw
// bytes of the struct.
void PrintTo(const tSysExWalkCase& c, std::ostream* os)
{
    *os << c.strName;
}

class MapHandlerSysExWalkTest : public MapHandlerFixture, public ::testing::WithParamInterface<tSysExWalkCase>
{
};

TEST_P(MapHandlerSysExWalkTest, DeliversOnlyComplete)
{
    const tSysExWalkCase& c = GetParam();
    // Header F0 00 00 66, length, then "14 12 00 'A' 'B'" in words.
    std::vector<std::uint32_t> words{0x660000F0u, c.nLength};
    // The lowest byte comes first, so 0x41001214 reads 14 12 00 41 and the second word supplies
    // 42. Its three upper bytes are padding, because the length of 5 ends the message there.
    const std::uint32_t data[2] = {0x41001214u, 0x00000042u};
    for (std::uint32_t i = 0; i < c.nDataWords; ++i)
        words.push_back(data[i]);
    // The event follows directly after the padded second data word. It is only understood if the
    // walk rounds 5 bytes up to two words; stopping short or stepping too far would lose it.
    if (c.bTrailingNote)
        words.push_back(MIDI::Event{0xB0, assignment("Pedal").getMidiID(), 99, 0}.toWord());
    midiWords(eMidiPortTypeExternal, words);

    const auto& buffer = currentMap().getMCUDisplay().getBuffer();
    EXPECT_EQ(buffer[0] == 'A' && buffer[1] == 'B', c.bDelivered);
    // The control change must take effect exactly when it was appended and the SysEx before it was
    // complete.
    EXPECT_EQ(assignment("Pedal").getMidiValue() == 99, c.bTrailingNote && c.bDelivered);
}

INSTANTIATE_TEST_SUITE_P(Records, MapHandlerSysExWalkTest,
                         ::testing::Values(tSysExWalkCase{"EndsAtLastWord", 5, 2, false, true},
                                           tSysExWalkCase{"OneWordShort", 5, 1, false, false},
                                           tSysExWalkCase{"LengthWordMissing", 0, 0, false, false},
                                           tSysExWalkCase{"EventAfterSysExProcessed", 5, 2, true, true}),
                         [](const ::testing::TestParamInfo<tSysExWalkCase>& info)
                         { return std::string(info.param.strName); });

/// One control batch and the rule its assignment must run, replayed on a fresh template for the
/// expected MIDI.
struct tRuleCase
{
    const char* strName;
    const char* strAssignment;
    // Changes the assignment before the run. It has to hit both templates, or the reference would
    // follow a different rule from the handler's assignment.
    std::function<void(Assignment&)> fnPrepare; ///< applied to both templates first (may be empty)
    std::function<void(MapHandler&)> fnBatch;
    // The direct call on the reference assignment that the batch is expected to amount to, for
    // example incValueInt(3) for three encoder steps.
    std::function<void(Assignment&, Assignment::EventList&)> fnRule;
    unsigned nControlId;
    // Whether the control must show up in m_vecTouched. Pad pressure is the one case with false:
    // it plays, but is not reported.
    bool bActive;
};

void PrintTo(const tRuleCase& c, std::ostream* os)
{
    *os << c.strName;
}

class MapHandlerRuleTest : public MapHandlerFixture, public ::testing::WithParamInterface<tRuleCase>
{
};

template <class TMsg>
std::function<void(MapHandler&)> batchOf(typename TMsg::tEntry entry, void (MapHandler::*fn)(TMsg&))
{
    // The entry and the method pointer are captured by value, because the cases are built at
    // registration and the batch is run later, inside the test body.
    return [entry, fn](MapHandler& h)
    {
        ControlEventsRecord<TMsg> record{Timestamp()};
        record.addEntry(entry);
        (h.*fn)(record);
    };
}

TEST_P(MapHandlerRuleTest, BatchRunsTheRuleOfItsAssignment)
{
    const tRuleCase& c = GetParam();
    // A second, untouched template gives the expected MIDI. Using the handler's own assignment
    // would move its value before the batch arrives and spoil the comparison.
    TestDeviceMap reference;
    Assignment* expectedAssignment = reference.getAssignmentByName(c.strAssignment);
    ASSERT_NE(expectedAssignment, nullptr);
    if (c.fnPrepare)
    {
        c.fnPrepare(*expectedAssignment);
        c.fnPrepare(assignment(c.strAssignment));
    }
    Assignment::EventList expected;
    c.fnRule(*expectedAssignment, expected);
    // Two empty lists would compare as equal, so a rule that yields no MIDI has to fail here
    // rather than pass unnoticed.
    ASSERT_FALSE(expected.empty()) << "the case must produce MIDI to prove anything";

    c.fnBatch(handler());
    EXPECT_EQ(describe(sentEvents()), describe(expected));
    ASSERT_EQ(sends().size(), 1u);
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 1);
    // Equal MIDI could still leave different stored values, so the state after the run is compared
    // as well.
    EXPECT_EQ(assignment(c.strAssignment).getMidiValue(), expectedAssignment->getMidiValue());
    ASSERT_EQ(m_vecTouched.empty(), !c.bActive);
    if (c.bActive)
    {
        EXPECT_EQ(m_vecTouched[0].nId, c.nControlId);
    }
    // Unlike the touched list, this is expected in every case, so pad pressure also becomes the
    // last processed control.
    EXPECT_EQ(handler().getLastProcessedControl(), c.nControlId);
}

// The first number of an entry is the control index and must agree with the index in
// makeControlId: {1, 0.25f} for the second knob goes with Poti 1.
INSTANTIATE_TEST_SUITE_P(
    Controls, MapHandlerRuleTest,
    ::testing::Values(tRuleCase{"PedalSetsValue", "Pedal", nullptr,
                                batchOf<MsgPedalsChanged>({0, 0.5f}, &MapHandler::onPedalEvents),
                                [](Assignment& a, Assignment::EventList& out) { a.setValue(0.5f, out); },
                                makeControlId(ControlIdType::Pedal, 0), true},
                      tRuleCase{"AbsoluteKnobSetsValue", "Knob2", nullptr,
                                batchOf<MsgPotisChanged>({1, 0.25f}, &MapHandler::onPotiEvents),
                                [](Assignment& a, Assignment::EventList& out) { a.setValue(0.25f, out); },
                                makeControlId(ControlIdType::Poti, 1), true},
                      tRuleCase{"EncoderSteps", "Encoder1",
                                // Steps move wheel-type assignments.
                                [](Assignment& a) { a.setType(IA::eWheel); },
                                batchOf<MsgEncodersChanged>({0, 3}, &MapHandler::onEncoderEvents),
                                [](Assignment& a, Assignment::EventList& out) { a.incValueInt(3, out); },
                                makeControlId(ControlIdType::Encoder, 0), true},
                      tRuleCase{"JogwheelTicks", "Jogwheel", nullptr,
                                batchOf<MsgJogwheelsChanged>({0, 0, 40, 0}, &MapHandler::onJogwheelEvents),
                                [](Assignment& a, Assignment::EventList& out) { a.incValueInt(40, out); },
                                makeControlId(ControlIdType::Jogwheel, 0), true},
                      tRuleCase{"PadHitFullVelocity", "Pad2", nullptr,
                                batchOf<MsgPadsChanged>({1, ePadHitOn, 1.0f}, &MapHandler::onPadEvents),
                                [](Assignment& a, Assignment::EventList& out) { a.onPadDown(127, out); },
                                makeControlId(ControlIdType::PadHit, 1), true},
                      tRuleCase{"PadHitRoundsHalfToEven", "Pad2", nullptr,
                                batchOf<MsgPadsChanged>({1, ePadHitOn, 0.5f}, &MapHandler::onPadEvents),
                                // Linear curve: 0.5 x 127 = 63.5 rounds to 64.
                                [](Assignment& a, Assignment::EventList& out) { a.onPadDown(64, out); },
                                makeControlId(ControlIdType::PadHit, 1), true},
                      tRuleCase{"PadPressure", "Pressure1", nullptr,
                                batchOf<MsgPadsChanged>({0, ePadPressure, 0.5f}, &MapHandler::onPadEvents),
                                [](Assignment& a, Assignment::EventList& out) { a.setPadValue(0.5f, out); },
                                makeControlId(ControlIdType::PadPressure, 0), false}),
    [](const ::testing::TestParamInfo<tRuleCase>& info) { return std::string(info.param.strName); });

TEST_F(MapHandlerEventsTest, PadHitReleaseAndIgnoredTypes)
{
    TestDeviceMap reference;
    Assignment& r = *reference.getAssignmentByName("Pad1");
    r.setButtonBehavior(IButtonAssignment::eGate);
    assignment("Pad1").setButtonBehavior(IButtonAssignment::eGate);
    Assignment::EventList expected;
    // The reference gets one down and one up. The handler receives four events, so the two switch
    // events must add nothing for the lists to match.
    r.onPadDown(127, expected);
    r.onPadUp(expected);
    ASSERT_EQ(expected.size(), 2u);

    // Switch-on and switch-off below the hit threshold are neither played nor reported.
    pads({{0, ePadSwitchOn, 0.3f}, {0, ePadHitOn, 1.0f}, {0, ePadSwitchOff, 0.0f}});
    pads({{0, ePadHitOff, 0.0f}});
    EXPECT_EQ(describe(sentEvents()), describe(expected));
    // One entry after both batches means that the release with ePadHitOff is not reported as a
    // touch of its own.
    ASSERT_EQ(m_vecTouched.size(), 1u);
    EXPECT_TRUE(m_vecTouched[0].bActive);
}

TEST_F(MapHandlerEventsTest, DisabledPadHitIsReportedButSilent)
{
    assignment("Pad1").setEnabled(false);
    pads({{0, ePadHitOn, 1.0f}});
    EXPECT_TRUE(sends().empty());
    ASSERT_EQ(m_vecTouched.size(), 1u);
    EXPECT_FALSE(m_vecTouched[0].bEnabled);
    EXPECT_TRUE(m_vecTouched[0].bActive);
}

/// Touch control 1: a knob-type touch assignment "TouchKnob" (control change 20) and its switch twin
/// 1001 "TouchKnobTouch" (gate note 50).
class MapHandlerTouchTest : public MapHandlerEventsTest
{
protected:
    // Static and based on the storage interface, so the same pair can be added both to the
    // handler's map and to a reference TestDeviceMap.
    static void prepare(IMapAssignmentStorage& map)
    {
        Assignment* knob = new Assignment(IA::eKnob, "TouchKnob");
        knob->setMidiID(20);
        map.addAssignment(knob, makeControlId(ControlIdType::Touch, 1), 0, true);
        Assignment* twin = new Assignment(IA::eButton, "TouchKnobTouch");
        twin->setMidiType(IMidiAssignment::eNote);
        twin->setMidiID(50);
        twin->setButtonBehavior(IButtonAssignment::eGate);
        map.addAssignment(twin, makeTouchSwitchTwinId(1), 0, true);
    }
    // No base SetUp is called, so currentMap() must already be usable once the fixture has been
    // constructed.
    void SetUp() override { prepare(currentMap()); }
    // Sends one touch event for control 1; position 0 means that no finger is down and ends the
    // touch.
    void touch(std::uint16_t position)
    {
        ControlEventsRecord<MsgTouchControlsChanged> record{Timestamp()};
        TouchEvent e;
        e.m_nIndex = 1;
        e.m_nPositionCount = 2;
        e.m_aPositions[1] = position; // the first non-zero position counts
        record.addEntry(e);
        handler().onTouchEvents(record);
    }
};

TEST_F(MapHandlerTouchTest, TouchPressesTheTwinAndMovesTheControl)
{
    TestDeviceMap reference;
    prepare(reference);
    Assignment& knob = *reference.getAssignmentByName("TouchKnob");
    Assignment& twin = *reference.getAssignmentByName("TouchKnobTouch");
    Assignment::EventList begin;
    // The twin's note comes before the knob's movement, and the lists are compared in order, so
    // these two calls must not be swapped.
    twin.onButtonDown(begin);
    // The knob is moved by a difference, not set. Position 512 stands for 511/1023, about 0.4995,
    // and subtracting the current value gives the step.
    knob.incValueFloat(511.0f / 1023.0f - knob.getValue(), begin);
    Assignment::EventList move;
    // Continues from the value the reference knob reached above, so the three lists have to be
    // built in this order. Position 2000 is limited to the end of the control, 1.0.
    knob.incValueFloat(1.0f - knob.getValue(), move);
    Assignment::EventList end;
    twin.onButtonUp(end);
    ASSERT_EQ(begin.size(), 2u);
    ASSERT_FALSE(move.empty());
    ASSERT_FALSE(end.empty());

    touch(512); // position p stands for (p - 1) / 1023
    EXPECT_EQ(describe(sentEvents()), describe(begin));
    EXPECT_EQ(assignment("TouchKnob").getLastTouchPosition(), 512u);
    ASSERT_EQ(m_vecTouched.size(), 2u);
    EXPECT_EQ(m_vecTouched[0].nId, makeTouchSwitchTwinId(1));
    EXPECT_EQ(m_vecTouched[1].nId, makeControlId(ControlIdType::Touch, 1));
    clearRecords();
    touch(512); // no move: nothing
    EXPECT_TRUE(sends().empty());
    touch(2000); // beyond the control: its end
    EXPECT_EQ(describe(sentEvents()), describe(move));
    EXPECT_FLOAT_EQ(assignment("TouchKnob").getValue(), knob.getValue());
    clearRecords();
    // Lifting the finger releases only the twin; the expected list has no knob event, so the knob
    // keeps its value.
    touch(0);
    EXPECT_EQ(describe(sentEvents()), describe(end));
    EXPECT_EQ(assignment("TouchKnob").getLastTouchPosition(), 0u);
}

TEST_F(MapHandlerEventsTest, TouchWithoutTwinDoesNothing)
{
    // "Touchstrip" (touch 0) has no switch twin 1000.
    const Assignment before = assignment("Touchstrip");
    ControlEventsRecord<MsgTouchControlsChanged> record{Timestamp()};
    TouchEvent e;
    e.m_nPositionCount = 2;
    e.m_aPositions[0] = 300;
    record.addEntry(e);
    handler().onTouchEvents(record);
    EXPECT_TRUE(sends().empty());
    EXPECT_TRUE(m_vecTouched.empty());
    // The values are compared with a copy taken before the event, so neither the touch position
    // nor the value may have moved although position 300 was a valid touch.
    EXPECT_EQ(assignment("Touchstrip").getLastTouchPosition(), before.getLastTouchPosition());
    EXPECT_EQ(assignment("Touchstrip").getValue(), before.getValue());
}

TEST_F(MapHandlerEventsTest, InconsistentRecordIsDroppedWhole)
{
    makeToggleNote60();
    ControlEventsRecord<MsgSwitchesChanged> record{Timestamp()};
    record.addEntry({TestDevicePage::kFirstPageButton, 1});
    // A count beyond the payload must not be walked.
    record.writeU32(MsgSwitchesChanged::s_nCountOffset, 1000);
    handler().onSwitchEvents(record);
    EXPECT_TRUE(sends().empty());
    EXPECT_TRUE(handler().m_vecUpdates.empty());
}

TEST_F(MapHandlerEventsTest, WithoutControllerNothingIsSentButValuesChange)
{
    handler().setController(nullptr);
    // Active with focus, because only then does a press change the stored value checked at the
    // end.
    handler().setActive(true, true);
    makeToggleNote60();
    press(TestDevicePage::kFirstPageButton, true);
    EXPECT_TRUE(sends().empty());
    EXPECT_TRUE(m_vecActivity.empty());
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 1);
    EXPECT_EQ(assignment("Button1").getMidiValue(), 127);
}

TEST_F(MapHandlerEventsTest, CapacitiveTouchIsReportedBeforeNavigation)
{
    std::vector<bool> touches;
    handler().m_fnCapacitiveTouchChanged = [&](bool touched) { touches.push_back(touched); };
    handler().setCapacitiveTouchSwitch(20);
    // Switch 21 sits between the two events of switch 20 in the same batch and must not reach the
    // callback, which sees only the press and the release, in that order.
    switches({{20, 1}, {21, 1}, {20, 0}});
    EXPECT_EQ(touches, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace VX::HWL2::MAPTEST::MapHandlerEventsTests
