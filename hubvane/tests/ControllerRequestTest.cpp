// The requests that the service controller base answers, and its gate for LEDs and MIDI.
#include "ControllerFixture.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/server/Poti.h"
#include "vx/hwl2/testing/FakeController.h"

#include <cstring>

namespace ControllerRequestTests
{

using namespace ControllerFixtureHelpers;
using namespace VX::HWL2;
namespace Id = VX::HWL2::PropertyId;
using ControllerBase = VX::HWL2::SERVER::ControllerBase;

// Sends raw request records to a fake service controller and checks the result, the reply words
// written back into the same record, and the notifications the other client receives. Two clients
// share the fixture: the one holding the focus and one without it, because the controller answers
// some requests for both and acts on others only for the focus holder or the transport client.
// SetUp takes the focus and then empties the message and hook records, so each test sees only its
// own effects. The table tests cover single requests; the later tests follow state across several
// requests, and a few call the controller directly to get past the client manager.
constexpr std::uint32_t kUnanswered = 0xDEADBEEF;

// Packs three characters into the low 24 bits, first character highest: "Cg#" gives 0x436723. A
// two-character code takes its terminator as the third byte, so "lu" gives 0x6C7500. The cast to
// an unsigned byte keeps a negative char from spreading its sign over the other bytes.
std::uint32_t code(const char* text)
{
    return (std::uint32_t(std::uint8_t(text[0])) << 16) | (std::uint32_t(std::uint8_t(text[1])) << 8) |
           std::uint32_t(std::uint8_t(text[2]));
}

/// The test model with the sleep client, connected, and two applications: "Editor" holds the focus,
/// "Other" does not.
class ControllerRequestTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        start({false, ControllerBase::eCommunicationDirect, true, false});
        m_pController->setFirmwareVersion(0x0105);
        m_pController->setDriverVersion("drv 1.2");
        m_pEditor = addClient(kPrimary, "Editor");
        m_pOther = addClient(kPrimary, "Other");
        // The focus has to be taken before the records are cleared below, because taking it
        // produces messages and possibly hooks that the tests would otherwise count as their own.
        Request acquire(eMsgRequestController, {eControllerRequestStartup});
        ASSERT_TRUE(m_pEditor->request(acquire));
        m_pEditor->clear();
        m_pOther->clear();
        m_pController->clearRecords();
    }

    std::shared_ptr<RecordingClient> m_pEditor, m_pOther;
};

// One row of the request table. The result and the reply are independent: a request can return
// true and still carry no reply, as the accepted setters do.
struct RequestCase
{
    const char* label;
    const char* code;
    // The payload words, written from offset 16 on.
    std::vector<std::uint32_t> words;
    bool fromFocus;
    bool result;
    std::uint32_t replyOffset; ///< 0: no reply expected
    std::uint32_t reply;
};

void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.label;
}

class RequestTableTest : public ControllerRequestTest, public testing::WithParamInterface<RequestCase>
{
};

TEST_P(RequestTableTest, AnswersWithTheWordsGiven)
{
    const RequestCase& c = GetParam();
    Request request(code(c.code), {});
    // The payload is 4 bytes plus 4 for each word, so a request without words still has a size of
    // 4. The words start at offset 16, and one with two words has a size of 12 and ends at offset
    // 24.
    request.setPayloadSize(std::uint32_t(4 + 4 * c.words.size()));
    for (std::size_t i = 0; i < c.words.size(); ++i)
        request.writeU32(16 + 4 * i, c.words[i]);
    for (std::uint32_t offset : {16u, 20u})
    {
        // Marks the reply places that the request's own words do not cover, so that an expected
        // reply of 0 must really have been written. With no words both 16 and 20 are marked, with
        // one word only 20, and with two words neither.
        if (offset >= 16 + 4 * c.words.size())
            request.writeU32(offset, kUnanswered);
    }
    RecordingClient& client = c.fromFocus ? *m_pEditor : *m_pOther;
    EXPECT_EQ(client.request(request), c.result);
    // Offset 0 can stand for "no reply" because replies lie behind the record's head, at 16 or 20
    // in this table. Without a reply only the size is checked, since the record's words have no
    // defined content then.
    if (c.replyOffset != 0)
    {
        EXPECT_EQ(request.getReplyOffset(), c.replyOffset);
        EXPECT_EQ(request.getReplySize(), 4u);
        EXPECT_EQ(request.readU32(c.replyOffset), c.reply);
    }
    else
    {
        EXPECT_EQ(request.getReplySize(), 0u);
    }
}

const float kHalf = 0.5f;
// Copies the bit pattern instead of converting the number, since float arguments travel as plain
// words: 0.5f becomes 0x3F000000, where a conversion would give 0.
std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Rows with the same code and a different sender show the focus gate: "Zq" is refused as unknown
// for the focus client, but reported as handled for the other client, because its request is
// swallowed before anyone looks at it. "MY" is refused even from the other client, so it does not
// pass through that gate. Requests without an argument are answered at 16, and those with a
// leading word at 20, behind it.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestTableTest,
    testing::Values(
        RequestCase{"GetDeviceIdWithoutOne", "Cg#", {}, true, false, 0, 0},
        RequestCase{"SetDeviceIdWithoutOne", "Cs#", {3}, true, false, 0, 0},
        RequestCase{"Firmware", "CgF", {}, true, true, 16, 0x0105},
        RequestCase{"Revision", "CgR", {}, false, true, 16, 0},
        RequestCase{"Connected", "DgC", {}, false, true, 16, kTrue},
        RequestCase{"DeviceMode", "DgM", {0}, false, true, 20, kApp},
        RequestCase{"StartupMode", "Dgs", {0}, false, true, 20, kApp},
        RequestCase{"SetDeviceModeOther", "DsM", {0, makeFourCC("Inst")}, false, true, 0, 0},
        RequestCase{"SetStartupModeOther", "Dss", {0, makeFourCC("XXXX")}, false, true, 0, 0},
        RequestCase{"TransportEnabled", "Igt", {}, false, true, 16, 0},
        RequestCase{"GetLEDOnLevel", "Vgu", {Id::s_nLEDOnLevel}, false, true, 20, 100},
        RequestCase{"GetLEDOffLevel", "Vgu", {Id::s_nLEDOffLevel}, false, true, 20, 0},
        RequestCase{"GetTransportProcessing", "Vgu", {Id::s_nTransportProcessing}, false, true, 20, 0},
        RequestCase{"GetUnknownProperty", "Vgu", {makeFourCC("Nope")}, false, false, 0, 0},
        RequestCase{"GetFloatProperty", "Vgf", {Id::s_nLEDOnLevel}, false, false, 0, 0},
        RequestCase{"SetUnknownProperty", "Vsu", {makeFourCC("Nope"), 1}, false, false, 0, 0},
        RequestCase{"SetFloatProperty", "Vsf", {Id::s_nLEDOnLevel, bitsOf(kHalf)}, false, false, 0, 0},
        RequestCase{"KnobTouchSensitivity", "egS", {0}, false, true, 20, 0},
        RequestCase{"SetKnobTouchSensitivity", "esS", {0, bitsOf(kHalf)}, false, true, 0, 0},
        RequestCase{"UnknownPotiRequest", "eXX", {0}, true, false, 0, 0},
        RequestCase{"DisplayWithoutDisplays", "dgB", {0}, true, false, 0, 0},
        RequestCase{"PadRequest", "PgX", {0}, true, false, 0, 0},
        RequestCase{"PedalRequest", "psO", {0, 1}, true, false, 0, 0},
        RequestCase{"JogwheelRequest", "jgO", {0}, true, false, 0, 0},
        RequestCase{"DeviceSpecificRequest", "DgL", {}, true, false, 0, 0},
        RequestCase{"ModelRequest", "MY", {Id::s_nReloadMapping}, false, false, 0, 0},
        RequestCase{"UnknownFromTheFocusClient", "Zq", {}, true, false, 0, 0},
        RequestCase{"UnknownFromAnotherClient", "Zq", {}, false, true, 0, 0},
        RequestCase{"MidiFromAnotherClient", "MS", {0, 0, 1, 0, 0}, false, true, 0, 0},
        RequestCase{"LEDsFromAnotherClient", "lu", {0}, false, true, 0, 0},
        RequestCase{"DebugTraceCode", "#g?", {0}, false, true, 20, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ControllerRequestTest, StringResultsAndDeviceIds)
{
    Request serial(eMsgGetSerialNumber, {});
    ASSERT_TRUE(m_pOther->request(serial));
    EXPECT_EQ(serial.getReplyOffset(), 24u);
    EXPECT_EQ(StringField::readASCII(serial, 24, StringField::s_nMaxUnits), "TEST-1");
    // "TEST-1" has 6 characters and a terminator, which makes 7 bytes; the other 4 are counted in
    // the reply in addition to the text.
    EXPECT_EQ(serial.getReplySize(), 4u + 7u);
    Request driver(eMsgGetDriverVersion, {});
    ASSERT_TRUE(m_pOther->request(driver));
    EXPECT_EQ(StringField::readASCII(driver, 24, StringField::s_nMaxUnits), "drv 1.2");

    // Without this the controller refuses both device id requests, as the first two rows of the
    // table show.
    m_pController->setHasDeviceID(true);
    // Only the low byte counts: 0x102 is stored as 2. The repeated request further down carries
    // 0x102 again and must be recognised as the same id, so the comparison has to work on the
    // stored byte and not on the word received.
    Request set(eMsgSetDeviceId, {0x102});
    EXPECT_TRUE(m_pOther->request(set));
    EXPECT_EQ(m_pController->getDeviceIDValue(), 2);
    EXPECT_EQ(askWord(*m_pOther, eMsgGetDeviceId, {}, 16), 2u);
    // The same id again is not set again.
    m_pController->clearRecords();
    m_pOther->request(set);
    EXPECT_TRUE(m_pController->getHooks().empty());
}

TEST_F(ControllerRequestTest, LEDLevelIsClampedEchoedToTheOthersAndAppliedOnce)
{
    // The on level already stands at 100, so 250 is clamped to the value in force. The other
    // client is told all the same, and it is told the clamped 100, not the 250 that was asked for.
    Request set(eMsgSetUIntProperty, {Id::s_nLEDOnLevel, 250});
    ASSERT_TRUE(m_pOther->request(set));
    EXPECT_EQ(m_pController->getLEDOnLevel(), 100u);
    // In a property notification the word at 16 names the property and the word at 20 holds its
    // new value.
    EXPECT_EQ(m_pEditor->getWords(eMsgUIntPropertyChanged, 16),
              std::vector<std::uint32_t>{Id::s_nLEDOnLevel});
    EXPECT_EQ(m_pEditor->getWords(eMsgUIntPropertyChanged, 20), std::vector<std::uint32_t>{100});
    EXPECT_TRUE(m_pOther->getWords(eMsgUIntPropertyChanged).empty()) << "not to the requester";

    Request off(eMsgSetUIntProperty, {Id::s_nLEDOffLevel, 20});
    m_pOther->request(off);
    // The repeat changes nothing, so it must add neither a second hook nor a second LED refresh to
    // the counts below.
    m_pOther->request(off);
    EXPECT_EQ(m_pController->getLEDOffLevel(), 20u);
    // 250 → 100 did not change the on level; 20 changed the off level once.
    EXPECT_EQ(m_pController->getHooks(), std::vector<std::string>{"brightness"});
    EXPECT_EQ(m_pController->getLEDUpdates().size(), 1u);
}

TEST_F(ControllerRequestTest, FocusByPropertyMovesTheFocusWithoutEcho)
{
    // The focus client gives the focus away by naming another client's id. The loser hears of it
    // through a focus state of 0. Unlike an LED level, this property is not announced as changed,
    // even to a client that did not ask for it.
    Request set(eMsgSetUIntProperty, {Id::s_nFocusClient, idOf("Other")});
    ASSERT_TRUE(m_pEditor->request(set));
    EXPECT_EQ(focusName(), "Other");
    EXPECT_EQ(m_pEditor->getWords(eMsgFocusState), std::vector<std::uint32_t>{0});
    EXPECT_TRUE(m_pOther->getWords(eMsgUIntPropertyChanged).empty());
    EXPECT_EQ(askWord(*m_pOther, eMsgGetUIntProperty, {Id::s_nFocusClient}), idOf("Other"));
}

TEST_F(ControllerRequestTest, DeviceAndStartupModeRequests)
{
    // Without a MIDI-role or mapping client MIDI mode finds nobody: the focus goes, the mode stays.
    Request mode(eMsgSetDeviceMode, {0, kMidi});
    // The request returns true although no client could take over, so the result says nothing
    // about the outcome. The lost focus shows only in the empty name and in the editor's focus
    // state of 0.
    EXPECT_TRUE(m_pOther->request(mode));
    EXPECT_EQ(focusName(), "");
    EXPECT_EQ(m_pEditor->getWords(eMsgFocusState), std::vector<std::uint32_t>{0});
    Request startup(eMsgSetStartupMode, {0, kMidi});
    EXPECT_TRUE(m_pOther->request(startup));
    EXPECT_EQ(askWord(*m_pOther, eMsgGetStartupMode, {0}), kMidi);
}

/// Sets LEDs 0..3 to 9 by index ('lU') or in bulk ('lu').
std::unique_ptr<Request> ledRequest(bool byIndex)
{
    if (byIndex)
    {
        // Five words are reserved at once, the count and four entries, so that the payload size
        // already covers the entries written below. Each entry holds the LED's index in the low
        // bits and its level in the top byte: LED 3 at level 9 is 0x09000003.
        auto request = std::make_unique<Request>(eMsgLEDUpdateIncremental,
                                                 std::initializer_list<std::uint32_t>{4, 0, 0, 0, 0});
        for (std::uint32_t led = 0; led < 4; ++led)
            request->writeU32(20 + 4 * led, led | (9u << 24));
        return request;
    }
    // The bulk form has the count first and then one byte for each LED, beginning with LED 0, so
    // the single word 0x09090909 sets four LEDs to 9.
    return std::make_unique<Request>(eMsgLEDUpdate, std::initializer_list<std::uint32_t>{4, 0x09090909});
}

// One sender and one form of LED request, with the levels expected on LEDs 0 to 3 afterwards. Both
// forms must give the same levels for the same sender.
struct GateCase
{
    const char* label;
    bool byIndex;
    bool fromTransport; ///< the transport client asks, else the focus client
    std::vector<std::uint8_t> levels;
};

class LEDGateTest : public ControllerRequestTest, public testing::WithParamInterface<GateCase>
{
};

TEST_P(LEDGateTest, TransportLEDsBelongToTheTransportClient)
{
    // LEDs 1 and 2 show transport state; "Other" is the transport client, the editor asks for transport
    // processing.
    m_pController->setTransportLEDs({1, 2});
    // The gate splits the LEDs only while transport processing is needed. That takes the editor's
    // client kind, the enabled transport and a transport client together, and the assertion below
    // stops the test if the set-up did not reach that state.
    Request kind(eMsgSetClientKind, {1});
    m_pEditor->request(kind);
    m_pController->setMIDITransportEnabled(true);
    Request transport(eMsgSetMidiTransport, {kTrue});
    // Sending this request is what makes "Other" the transport client; the enabling by itself
    // names no client.
    m_pOther->request(transport);
    ASSERT_TRUE(m_pController->needsTransportProcessing());

    auto request = ledRequest(GetParam().byIndex);
    EXPECT_TRUE((GetParam().fromTransport ? m_pOther : m_pEditor)->request(*request));
    const auto levels = m_pController->getLEDLevels();
    // The request asks for 9 on all four LEDs, and a filtered LED keeps its 0. The focus client
    // therefore gets {9, 0, 0, 9} and the transport client the exact complement, {0, 9, 9, 0},
    // although it does not hold the focus.
    EXPECT_EQ(std::vector<std::uint8_t>(levels.begin(), levels.begin() + 4), GetParam().levels);
    EXPECT_EQ(m_pController->getLEDUpdates(), std::vector<bool>{true})
        << "refreshed once, also when filtered";
}

INSTANTIATE_TEST_SUITE_P(Gate, LEDGateTest,
                         testing::Values(GateCase{"IndexFromFocus", true, false, {9, 0, 0, 9}},
                                         GateCase{"IndexFromTransport", true, true, {0, 9, 9, 0}},
                                         GateCase{"BulkFromFocus", false, false, {9, 0, 0, 9}},
                                         GateCase{"BulkFromTransport", false, true, {0, 9, 9, 0}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ControllerRequestTest, BulkLEDsUseOnlyTheDeviceCount)
{
    // The device has 8 LEDs. Of the 12 levels sent, the last 4 are ignored and the request still
    // succeeds.
    Request many(eMsgLEDUpdate, {12, 0x01010101, 0x01010101, 0x01010101});
    EXPECT_TRUE(m_pEditor->request(many));
    EXPECT_EQ(m_pController->getLEDLevels(), std::vector<std::uint8_t>(8, 1));
    // A smaller count leaves the remaining LEDs as they were. The low bytes come first, so 0x0505
    // sets LEDs 0 and 1, and LEDs 2 to 7 keep the 1 from the request before.
    Request few(eMsgLEDUpdate, {2, 0x0505});
    EXPECT_TRUE(m_pEditor->request(few));
    EXPECT_EQ(m_pController->getLEDLevels(), (std::vector<std::uint8_t>{5, 5, 1, 1, 1, 1, 1, 1}));
    // A count beyond the payload: the client manager drops such a record whole; the controller itself reads
    // no further than the payload.
    Request lying(eMsgLEDUpdate, {8, 0x07070707});
    EXPECT_FALSE(m_pEditor->request(lying));
    // Calling the controller directly passes by the client manager's check. The count says 8 but
    // the payload holds only 4 levels, so LEDs 0 to 3 become 7 and the others stay at 1.
    EXPECT_TRUE(m_pController->onClientRequest(keyOf("Editor"), lying));
    EXPECT_EQ(m_pController->getLEDLevels(), (std::vector<std::uint8_t>{7, 7, 7, 7, 1, 1, 1, 1}));
}

TEST_F(ControllerRequestTest, MidiGoesOutOnlyForTheFocusClient)
{
    Request midi(eMsgMidi, {0, 0, 1, 0, 0});
    // Both clients get true, so only the controller's record of outgoing requests tells the
    // dropped one from the one that was sent.
    EXPECT_TRUE(m_pOther->request(midi));
    EXPECT_TRUE(m_pEditor->request(midi));
    EXPECT_EQ(m_pController->getMidiRequests(), std::vector<std::uint64_t>{keyOf("Editor")});
}

TEST_F(ControllerRequestTest, TransportRequestWithAnyOtherValueDisablesAndStillTakesTheRole)
{
    Request enable(eMsgSetMidiTransport, {kTrue});
    EXPECT_TRUE(m_pEditor->request(enable));
    EXPECT_TRUE(m_pController->getMIDITransportEnabled());
    EXPECT_EQ(m_pController->getTransportClientKey(), keyOf("Editor"));
    // The value is compared with kTrue itself and not with zero, so 1 counts as "off". The sender
    // becomes the transport client in either case, which moves the role from the editor to the
    // other client here.
    Request disable(eMsgSetMidiTransport, {1});
    EXPECT_TRUE(m_pOther->request(disable));
    EXPECT_FALSE(m_pController->getMIDITransportEnabled());
    EXPECT_EQ(m_pController->getTransportClientKey(), keyOf("Other"));
    EXPECT_EQ(askWord(*m_pOther, eMsgGetMidiTransport, {}, 16), 0u);
}

TEST_F(ControllerRequestTest, DisplayRequests)
{
    m_pController->setDisplayCount(2);
    Request draw(eMsgDisplayDraw, {0, 0, 0, 0});
    // The reply overwrites the request's first word at 16. Setting it to kTrue beforehand shows
    // that the 0 read afterwards was written by the controller as its refusal.
    draw.writeU32(16, kTrue);
    EXPECT_TRUE(m_pOther->request(draw));
    EXPECT_EQ(draw.getReplyOffset(), 16u);
    EXPECT_EQ(draw.readU32(16), 0u) << "a draw from a client without the focus is refused";

    // Unlike drawing, changing a display's settings does not need the focus: the other client sets
    // the contrast and the focus client is notified.
    Request contrast(eMsgSetDisplayContrast, {130, bitsOf(0.25f)});
    EXPECT_TRUE(m_pOther->request(contrast));
    EXPECT_EQ(m_pEditor->getWords(eMsgFloatPropertyChanged, 16),
              std::vector<std::uint32_t>{Id::s_nDisplayContrastBlue + 1});
    // The word goes to the display as it came (the display decodes the channel: blue of display 1); the
    // echo reads it back.
    EXPECT_EQ(m_pEditor->getWords(eMsgFloatPropertyChanged, 20), std::vector<std::uint32_t>{bitsOf(0.25f)});
    // Display 2 does not exist and channel 3 has no notification: the value is set, nobody is told.
    for (std::uint32_t word : {2u, 3u * 64 + 0, 64u + 3})
    {
        Request quiet(eMsgSetDisplayContrast, {word, bitsOf(0.75f)});
        EXPECT_TRUE(m_pOther->request(quiet));
    }
    // The one record left is that of the first contrast request, so the three words above added
    // none.
    EXPECT_EQ(m_pEditor->getWords(eMsgFloatPropertyChanged).size(), 1u);

    Request plain(eMsgSetDisplayContrast, {1, bitsOf(0.5f)});
    m_pOther->request(plain);
    // The notifications pile up over the whole test, because nothing clears them in between; the
    // newest is therefore read from the end.
    EXPECT_EQ(m_pEditor->getWords(eMsgFloatPropertyChanged, 16).back(), Id::s_nDisplayContrast + 1);
    EXPECT_EQ(m_pEditor->getWords(eMsgFloatPropertyChanged, 20).back(), bitsOf(0.5f));

    Request inverted(eMsgSetDisplayInverted, {1, kTrue});
    EXPECT_TRUE(m_pOther->request(inverted));
    EXPECT_EQ(m_pEditor->getWords(eMsgUIntPropertyChanged, 16),
              std::vector<std::uint32_t>{Id::s_nDisplayInverted + 1});
    EXPECT_EQ(askWord(*m_pOther, eMsgGetDisplayInverted, {1}), kTrue);
    Request backlight(eMsgSetDisplayBacklight, {0, 77});
    EXPECT_TRUE(m_pOther->request(backlight));
    EXPECT_EQ(askWord(*m_pOther, eMsgGetDisplayBacklight, {0}), 77u);
    EXPECT_EQ(m_pEditor->getWords(eMsgUIntPropertyChanged, 20).back(), 77u);
    Request other(makeMessageCode("dxY"), {0});
    // An unknown display code is refused even from a client without the focus, where the unknown
    // "Zq" of the table is reported as handled.
    EXPECT_FALSE(m_pOther->request(other));
}

TEST_F(ControllerRequestTest, OnlyThePotentiometersListedAsFadersLoseTheirCentre)
{
    // Index 7 names no potentiometer of the two and is passed over.
    const unsigned faders[] = {1, 7};
    m_pController->disableCenters(faders);
    struct Case
    {
        std::size_t nIndex;
        float fExpected;
    };
    // 20 above the centre of 2000: a knob's centre zone answers the middle, a fader runs straight through it.
    for (const Case& c : {Case{0, 0.5f}, Case{1, float(2020 - 100 - 16) / float(4000 - 100 - 32)}})
    {
        SCOPED_TRACE(c.nIndex);
        auto* poti = m_pController->getPoti(c.nIndex);
        ASSERT_NE(poti, nullptr);
        poti->setCalibrationValues(100, 2000, 4000);
        // A first value is not reported unless asked for, but it is computed.
        float value = -1.0f;
        poti->calculate(2020, value);
        EXPECT_NEAR(value, c.fExpected, 1e-5f);
    }
}

TEST_F(ControllerRequestTest, PotentiometerQueryAndCalibration)
{
    // The offset is added to the index in published records only, so potentiometer 0 is reported
    // as 10. The calibration requests below still address it as 0.
    m_pController->setPotiIdOffset(10);
    float value = 0;
    auto* poti = m_pController->getPoti(0);
    // Potentiometer 0 needs a value before the query, so that it can answer at once. Potentiometer
    // 1 gets none, which leaves its query pending until a value arrives.
    poti->calculate(2000, value);
    poti->calculate(2000, value);
    ASSERT_TRUE(poti->hasValue());

    Request query(eMsgQueryPotiValues, {0xFFFF});
    EXPECT_TRUE(m_pOther->request(query));
    EXPECT_EQ(m_pOther->getMessageCount(), 0u) << "only for the focus client";
    EXPECT_TRUE(m_pEditor->request(query));
    const auto records = m_pEditor->getMessages();
    ASSERT_EQ(records.size(), 1u);
    auto bytes = records.front();
    Message message(bytes.data(), bytes.size());
    MsgPotisChanged record(message);
    ASSERT_TRUE(record.isConsistent());
    ASSERT_EQ(record.getEntryCount(), 1u);
    EXPECT_EQ(record.getEntry(0).m_nIndex, 10u);
    EXPECT_FLOAT_EQ(record.getEntry(0).m_fValue, poti->getLastOutput());
    EXPECT_TRUE(m_pController->getPoti(1)->isQueryPending()) << "the one without a value reports its next";

    // Index 99 is beyond both potentiometers, yet the request is not refused: the last one,
    // potentiometer 1, takes the mode.
    Request calibrate(eMsgSetPotiCalibration, {99, SERVER::Poti::eCalibrationMinimum});
    EXPECT_TRUE(m_pEditor->request(calibrate));
    EXPECT_EQ(m_pController->getPoti(1)->getCalibrationMode(), SERVER::Poti::eCalibrationMinimum);
    Request end(eMsgSetPotiCalibration, {0, SERVER::Poti::eCalibrationNone});
    EXPECT_TRUE(m_pEditor->request(end));
    EXPECT_EQ(m_pController->getPoti(0)->getCalibrationMode(), SERVER::Poti::eCalibrationNone);
    EXPECT_EQ(m_pController->getPoti(1)->getCalibrationMode(), SERVER::Poti::eCalibrationMinimum);
    // Beginning one calibration and ending another leave a single data write between them.
    EXPECT_EQ(m_pController->getHooks(), std::vector<std::string>{"writeData"});
}

TEST_F(ControllerRequestTest, ShortRecordsAreRefused)
{
    Request empty(eMsgGetDeviceMode, {});
    // A request without words has a payload size of 4, so 3 is one byte too short even for that.
    // The controller is called directly so that its own check is tested, not the client manager's.
    empty.setPayloadSize(3);
    EXPECT_FALSE(m_pController->onClientRequest(keyOf("Editor"), empty));
}

} // namespace ControllerRequestTests
