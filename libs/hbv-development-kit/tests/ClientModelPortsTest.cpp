/*
 * Connects controllers of several models to an in-process fake service and checks, word by word,
 * the requests their calls put on the message ports. A test makes a controller, connects it, sends
 * the focus message where drawing or LED updates need it, calls the model's methods and then
 * collects what the service recorded. The service's request handler fills a shared record list
 * under a mutex. A marker request that waits for its reply flushes the port before that list is
 * read and emptied, so successive collections within a test do not overlap. Offsets count from the
 * start of a message, whose payload begins at 16.
 */
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/ControllerCallback.h"
#include "vx/hwl2/IPCConnection.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/models/Deckora/TrelkinR5.h"
#include "vx/hwl2/models/Deckora/TrelkinR6.h"
#include "vx/hwl2/models/Deckora/TrelkinR9.h"
#include "vx/hwl2/models/Grovelle.h"
#include "vx/hwl2/models/GrovelleMK2.h"
#include "vx/hwl2/models/GrovellePipsa.h"
#include "vx/hwl2/models/SonavexTrelkin.h"
#include "vx/hwl2/server/IPCConnection.h"
#include "vx/hwl2/testing/FakeService.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

using namespace VX::HWL2;
using VX::HWL2::TESTING::FakeService;

namespace ClientModelPortsTest
{
namespace
{

// Ignores what the controller reports, since these tests look at the requests that reach the
// service and at return values.
class QuietCallback : public ControllerCallback
{
public:
    void onUIntPropertyChanged(std::uint32_t, std::uint32_t) override {}
    void onFloatPropertyChanged(std::uint32_t, float) override {}
    void onDeviceEvent(bool) override {}
    void onFocusEvent(bool) override {}
};

/// A record as it reached the service: its code and payload bytes from +16.
struct tReceived
{
    std::uint32_t nCode;
    std::vector<std::uint8_t> vecPayload;

    // Reads a little-endian word at a message offset, not a payload index: `word(20)` takes
    // payload bytes 4 to 7. Bytes past the end count as zero, so a short record gives a wrong
    // value in a comparison instead of a read out of bounds.
    std::uint32_t word(std::size_t offset) const
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4 && offset - 16 + i < vecPayload.size(); ++i)
            value |= std::uint32_t(vecPayload[offset - 16 + i]) << (8 * i);
        return value;
    }
};

/// Model controllers connected to a fake service over the message ports; the service records every model
/// request and answers draws with 'true'.
class ClientModelPortsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before `start`, so the very first request already finds the handler.
        m_aService.m_fnClientRequest = [this](Message& message)
        {
            tReceived received{message.getCode(), {}};
            // Copies byte by byte for as long as the message covers one more, so the length of the
            // payload is recorded too and the tests can check it.
            for (std::size_t offset = 16; message.payloadCovers(offset + 1); ++offset)
                received.vecPayload.push_back(message.readU8(offset));
            {
                std::lock_guard<std::mutex> lock(m_mtx);
                m_vecReceived.push_back(received);
            }
            // The reply slice of each code is the catalogue's (a received record carries none).
            const MessageInfo* info = findMessageInfo(message.getCode());
            // Codes whose catalogue entry has no reply stay untouched. The others get 'true' as
            // their first reply word, which getters hand on as the value they read.
            if (info != nullptr && info->replySize != 0)
            {
                message.writeU32(info->replyOffset, s_nResultTrue);
                message.setReply(info->replyOffset, 4);
            }
            return true;
        };
        ASSERT_TRUE(m_aService.start());
    }

    // Connects without giving the focus, which some tests need to see what is refused or held back
    // until then. The connection has to use the same name as `m_aService`. The callback is a
    // fixture member, so it outlives the controllers, which are locals of the test bodies.
    bool connect(Controller& controller)
    {
        return controller.connect("Don't care", makeFourCC("Test"), eClientRolePrimary, &m_aCallback,
                                  std::make_shared<IPCConnection>("TestMain"));
    }

    /// Connects and gives the controller the focus.
    void connectWithFocus(Controller& controller)
    {
        ASSERT_TRUE(connect(controller));
        auto client = m_aService.getLastClient();
        ASSERT_TRUE(client);
        SimpleMessage<32> focus(eMsgFocusState, 8);
        focus.writeU32(16, s_nResultTrue);
        ASSERT_TRUE(client->sendMessage(focus));
        // The focus message arrives asynchronously. Without the wait, a draw or LED update right
        // after it could still find the controller without focus and send nothing.
        ASSERT_TRUE(
            VX::GP::Testing::waitUntil([&] { return controller.hasFocus(); }, std::chrono::seconds(2)));
    }

    /// Sends a request that waits for its answer: the service handles a port's requests in order, so
    /// everything sent before has arrived. Returns the model requests up to it.
    std::vector<tReceived> receivedUpToNow(Controller& controller)
    {
        // Reply slice of 4 bytes at offset 20, behind the property word at 16. Expecting a reply
        // is what makes the call wait.
        SimpleMessage<32> marker(eMsgGetUIntProperty, 8, 20, 4);
        marker.writeU32(16, makeFourCC("Mark"));
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(controller.sendServerMessage(marker));
        std::lock_guard<std::mutex> lock(m_mtx);
        std::vector<tReceived> received;
        // Drops only the marker itself. Genuine property requests share its code and differ in the
        // word at 16, so a request for 'Keys' is kept.
        for (const tReceived& r : m_vecReceived)
            if (!(r.nCode == eMsgGetUIntProperty && r.word(16) == makeFourCC("Mark")))
                received.push_back(r);
        // Emptied so that the next call returns only what was sent after this one.
        m_vecReceived.clear();
        return received;
    }

    // Both variables are declared ahead of the service, so they are set before it is constructed
    // and restored only after it is destroyed. The process id keeps the port names of test
    // processes running at the same time apart.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX",
                                         ("vxmodels" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    FakeService m_aService{"TestMain"};
    QuietCallback m_aCallback;
    // Guards `m_vecReceived`, which the request handler fills while the test body reads and clears
    // it.
    std::mutex m_mtx;
    std::vector<tReceived> m_vecReceived;
};

} // namespace

TEST_F(ClientModelPortsTest, ConnectNamesTheProductAndTheFirstUpdateSendsEveryLevel)
{
    const auto pController = Controller::make<GrovelleMK2::Controller>();
    GrovelleMK2::Controller& controller = *pController;
    // The level goes into the controller's own store, so it is accepted before there is a
    // connection and has to show up in the first update sent.
    EXPECT_TRUE(controller.setLEDLevelByte(7, 99));
    ASSERT_TRUE(connect(controller));
    EXPECT_EQ(std::vector<std::uint32_t>{0x1140}, m_aService.getConnectProductIds());
    EXPECT_TRUE(controller.updateLEDs(true)); // no focus yet: nothing goes out, nothing is lost
    EXPECT_TRUE(receivedUpToNow(controller).empty());

    auto client = m_aService.getLastClient();
    SimpleMessage<32> focus(eMsgFocusState, 8);
    focus.writeU32(16, s_nResultTrue);
    ASSERT_TRUE(client->sendMessage(focus));
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return controller.hasFocus(); }, std::chrono::seconds(2)));

    // The first call sends all levels although none changed since connecting. The second finds
    // nothing new, so a single message is expected from both.
    EXPECT_TRUE(controller.updateLEDs(false));
    EXPECT_TRUE(controller.updateLEDs(false));
    const auto received = receivedUpToNow(controller);
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(eMsgLEDUpdate, received[0].nCode);
    // The payload starts with the number of levels, followed by one byte per LED: 4 + 135 = 139
    // bytes, with LED 7 at index 11.
    EXPECT_EQ(135u, received[0].word(16));
    ASSERT_EQ(4u + 135u, received[0].vecPayload.size());
    EXPECT_EQ(99, received[0].vecPayload[4 + 7]);
}

TEST_F(ClientModelPortsTest, IncrementalStoreSendsTheChangedLEDsOrTheWholeArray)
{
    const auto pController = Controller::make<Deckora::TrelkinR5::Controller>();
    Deckora::TrelkinR5::Controller& controller = *pController;
    connectWithFocus(controller);
    // Unlike the GrovelleMK2 store above, this one starts with nothing marked, so the first update
    // with focus sends nothing.
    EXPECT_TRUE(controller.updateLEDs(false));
    EXPECT_TRUE(receivedUpToNow(controller).empty());

    // Set out of order on purpose: the entries are expected by ascending LED number, 3, 5, 17, not
    // in the order of the calls.
    controller.setLEDLevelByte(5, 10);
    controller.setLEDLevelByte(17, 20);
    controller.setLEDLevelByte(3, 30);
    EXPECT_TRUE(controller.updateLEDs(false));
    EXPECT_TRUE(controller.updateLEDs(false));
    auto received = receivedUpToNow(controller);
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(eMsgLEDUpdateIncremental, received[0].nCode);
    // The message has a fixed size with room for 32 entries of 4 bytes, however many are used. The
    // count at 16 tells how many are valid, here 3.
    EXPECT_EQ(4u + 128u, received[0].vecPayload.size());
    EXPECT_EQ(3u, received[0].word(16));
    // An entry holds the LED number in its low bits and the level in its top byte: LED 3 at level
    // 30 is 0x1E000003.
    EXPECT_EQ(3u | (30u << 24), received[0].word(20));
    EXPECT_EQ(5u | (10u << 24), received[0].word(24));
    EXPECT_EQ(17u | (20u << 24), received[0].word(28));

    // 32 changes still go in increments, 33 as the whole array, after which nothing stays marked.
    for (std::uint32_t led : {0u,  1u,  2u,  3u,  4u,  5u,  6u,  7u,  10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u,
                              18u, 19u, 20u, 21u, 22u, 23u, 24u, 25u, 26u, 27u, 28u, 29u, 30u, 31u, 32u, 33u})
        controller.setLEDLevelByte(led, 1);
    // Level 1 differs from the 30, 10 and 20 that LEDs 3, 5 and 17 still hold from before, so all
    // 32 count as changed and fill the message exactly.
    EXPECT_TRUE(controller.updateLEDs(false));
    received = receivedUpToNow(controller);
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(eMsgLEDUpdateIncremental, received[0].nCode);
    EXPECT_EQ(32u, received[0].word(16));

    // LEDs 100 to 132 are 33 changes, one more than an incremental message can hold.
    for (std::uint32_t led = 100; led < 133; ++led)
        controller.setLEDLevelByte(led, 2);
    EXPECT_TRUE(controller.updateLEDs(false));
    EXPECT_TRUE(controller.updateLEDs(false));
    received = receivedUpToNow(controller);
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(eMsgLEDUpdate, received[0].nCode);
    EXPECT_EQ(192u, received[0].word(16));
    ASSERT_EQ(4u + 192u, received[0].vecPayload.size());
    // LED 132 is the last one changed. Its level sits behind the count word, at index 136.
    EXPECT_EQ(2, received[0].vecPayload[4 + 132]);
    EXPECT_FALSE(controller.isLEDMarked(132));
}

TEST_F(ClientModelPortsTest, CalibrationGroupsSendOneRequestPerPotentiometer)
{
    const auto pController = Controller::make<Deckora::TrelkinR9::Controller>();
    Deckora::TrelkinR9::Controller& controller = *pController;
    ASSERT_TRUE(connect(controller));
    // The two groups together cover 25 consecutive potentiometers, numbered 21 to 45 on the wire.
    // The second argument travels unchanged in each request, and no focus is needed.
    controller.calibratePotiGroup(1, 7);
    controller.calibratePotiGroup(5, 7);
    const auto received = receivedUpToNow(controller);
    ASSERT_EQ(25u, received.size());
    for (std::uint32_t i = 0; i < 25; ++i)
    {
        EXPECT_EQ(eMsgSetPotiCalibration, received[i].nCode);
        EXPECT_EQ(21u + i, received[i].word(16));
        EXPECT_EQ(7u, received[i].word(20));
    }
}

TEST_F(ClientModelPortsTest, RequestsOfTheModelsCarryTheirWords)
{
    const auto pController = Controller::make<Deckora::TrelkinR5::Controller>();
    Deckora::TrelkinR5::Controller& controller = *pController;
    ASSERT_TRUE(connect(controller));
    controller.queryPotiValues();
    EXPECT_TRUE(controller.setStartupInMidiMode(true));
    EXPECT_TRUE(controller.calibrateJogwheel(1, 2));
    std::uint32_t state = 0;
    EXPECT_TRUE(controller.getJogwheelCalibrationState(0, state));
    EXPECT_EQ(s_nResultTrue, state); // the fake service answers every request with 'true'
    // Group 4 is refused on this model before anything is sent, which is why only four requests
    // are expected below.
    EXPECT_FALSE(controller.calibratePotiGroup(4, 1));
    const auto received = receivedUpToNow(controller);
    ASSERT_EQ(4u, received.size());
    EXPECT_EQ(eMsgQueryPotiValues, received[0].nCode);
    EXPECT_EQ(0xFFFFFFFFu, received[0].word(16));
    EXPECT_EQ(eMsgSetStartupMode, received[1].nCode);
    EXPECT_EQ(0xBAFFu, received[1].word(16));
    EXPECT_EQ(makeFourCC("MIDI"), received[1].word(20));
    EXPECT_EQ(eMsgSetJogwheelCalibration, received[2].nCode);
    EXPECT_EQ(eMsgGetJogwheelCalibration, received[3].nCode);
}

TEST_F(ClientModelPortsTest, DisplayRequestsNeedAConnectionAndDrawsTheFocus)
{
    const auto pController = Controller::make<GrovellePipsa::Controller>();
    GrovellePipsa::Controller& controller = *pController;
    // Without a connection the getters fall back to fixed values, 0.5 and 0, while the setter and
    // the draw report failure.
    EXPECT_FLOAT_EQ(0.5f, controller.getDisplayContrast(0));
    EXPECT_EQ(0u, controller.getDisplayBacklight(0));
    EXPECT_FALSE(controller.setDisplayInverted(0, true));
    VX::UIA::Picture picture;
    ASSERT_TRUE(picture.setSize(128, 64));
    EXPECT_FALSE(controller.drawDisplay(0, picture, 0, nullptr));

    ASSERT_TRUE(connect(controller));
    EXPECT_FALSE(controller.drawDisplay(0, picture, 0, nullptr)); // no focus
    // Settings such as the backlight need only the connection. The draw refused just before leaves
    // no request behind, so this is the only one recorded.
    EXPECT_TRUE(controller.setDisplayBacklight(0, 3));
    const auto received = receivedUpToNow(controller);
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(eMsgSetDisplayBacklight, received[0].nCode);
    EXPECT_EQ(3u, received[0].word(20));
}

TEST_F(ClientModelPortsTest, GrovelleMK2SendsByteColumnsOfTheRightDisplay)
{
    const auto pController = Controller::make<GrovelleMK2::Controller>();
    GrovelleMK2::Controller& controller = *pController;
    connectWithFocus(controller);
    VX::UIA::Picture picture;
    ASSERT_TRUE(picture.setSize(512, 64));
    picture.clear(0xFFFFFFFF);
    // The right display starts at x 256 of the picture, so x 296 is its column 40, the top bit of
    // byte column 5. x 311 is column 55, the lowest bit of byte column 6.
    picture.setPixelUC(296, 0, 0xFF000000); // dark: a set bit, the first of its byte
    picture.setPixelUC(311, 1, 0xFF000000);
    // Covers display columns 44 to 53, which begin and end inside a byte. The draw widens them to
    // whole bytes, so both dark pixels are sent although they lie outside the rectangle.
    const VX::GP::Rect rect{300, 0, 310, 2};
    EXPECT_TRUE(controller.drawDisplay(1, picture, 0, &rect));
    const auto received = receivedUpToNow(controller);
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(eMsgDisplayDraw, received[0].nCode);
    EXPECT_EQ(1u, received[0].word(16));
    EXPECT_EQ((5u << 16) | 0u, received[0].word(20)); // left 5, top 0
    EXPECT_EQ((2u << 16) | 2u, received[0].word(24)); // byte columns 5 and 6, two rows
    ASSERT_EQ(4u, received[0].word(28));
    ASSERT_GE(received[0].vecPayload.size(), 16u + 4u);
    // Two rows of two bytes: 0x80 0x00 for row 0 and 0x00 0x01 for row 1. The data starts at
    // offset 32, which is payload index 16.
    EXPECT_EQ(
        (std::vector<std::uint8_t>{0x80, 0x00, 0x00, 0x01}),
        std::vector<std::uint8_t>(received[0].vecPayload.begin() + 16, received[0].vecPayload.begin() + 20));
}

TEST_F(ClientModelPortsTest, BulkDisplaysDrawTheWholeDisplayWithoutRectangle)
{
    const auto pController = Controller::make<Deckora::TrelkinR6::Controller>();
    Deckora::TrelkinR6::Controller& controller = *pController;
    connectWithFocus(controller);
    VX::UIA::Picture picture;
    ASSERT_TRUE(picture.setSize(480, 272));
    picture.clear(0xFF102030);
    // A null rectangle stands for the whole display: left and top go out as 0 and the size as 480
    // by 272.
    EXPECT_TRUE(controller.drawDisplay(1, picture, 0, nullptr));
    const auto received = receivedUpToNow(controller);
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(eMsgDisplayDraw, received[0].nCode);
    EXPECT_EQ(1u, received[0].word(16));
    EXPECT_EQ(0u, received[0].word(20));
    EXPECT_EQ((480u << 16) | 272u, received[0].word(24));
    // The window request opens the data, the end-of-update request closes it.
    EXPECT_GT(received[0].word(28), 16u + 4u);
}

TEST_F(ClientModelPortsTest, GrovelleMK1WidensNarrowRectanglesTowardsTheDisplay)
{
    struct tCase
    {
        std::uint32_t display;
        VX::GP::Rect rect;
        std::uint32_t sentLeft;
        std::uint32_t sentWidth;
    };
    // Display 0: x 249-251 grows to the left (246-252), x 0-2 to the right (0-6). Display 1 of a picture
    // 510 wide: x 300-310 becomes 300-312, sent 255 further left.
    const tCase cases[] = {
        {0, {249, 0, 251, 8}, 246, 6}, {0, {0, 0, 2, 8}, 0, 6}, {1, {300, 0, 310, 8}, 45, 12}};
    const auto pController = Controller::make<Grovelle::Controller>();
    Grovelle::Controller& controller = *pController;
    connectWithFocus(controller);
    VX::UIA::Picture picture;
    ASSERT_TRUE(picture.setSize(510, 64));
    picture.clear(0xFFFFFFFF);
    for (const tCase& c : cases)
    {
        SCOPED_TRACE("x " + std::to_string(c.rect.x1) + " to " + std::to_string(c.rect.x2));
        EXPECT_TRUE(controller.drawDisplay(c.display, picture, 0, &c.rect));
        const auto received = receivedUpToNow(controller);
        ASSERT_EQ(1u, received.size());
        // Bit 28 is set on top of the display number, as in the GrovellePipsa draws. The
        // GrovelleMK2 and TrelkinR6 draws send the bare number.
        EXPECT_EQ(c.display | 0x10000000u, received[0].word(16));
        EXPECT_EQ(c.sentLeft << 16, received[0].word(20));
        EXPECT_EQ((c.sentWidth << 16) | 8u, received[0].word(24));
        // Three pixels of a row take two bytes, so 8 rows of width 6 make 32 bytes and of width 12
        // make 64. The widened widths divide by 3, which keeps the division exact.
        EXPECT_EQ(2u * 8u * c.sentWidth / 3u, received[0].word(28));
    }
    // Starts inside the picture but runs past its right edge at 510. Such a rectangle is refused
    // as a whole, not clipped, and nothing is sent.
    const VX::GP::Rect outside{500, 0, 520, 8};
    EXPECT_FALSE(controller.drawDisplay(1, picture, 0, &outside));
    EXPECT_TRUE(receivedUpToNow(controller).empty());
}

TEST_F(ClientModelPortsTest, GrovellePipsaSendsPageDataForItsOneDisplay)
{
    const auto pController = Controller::make<GrovellePipsa::Controller>();
    GrovellePipsa::Controller& controller = *pController;
    connectWithFocus(controller);
    VX::UIA::Picture picture;
    ASSERT_TRUE(picture.setSize(128, 64));
    picture.clear(0xFFFFFFFF);
    picture.setPixelUC(2, 9, 0xFF000000);
    // Only row 9 is asked for, but a byte holds eight rows of one column, so the draw grows to
    // rows 8 to 15. Four columns of one page make the 4 data bytes.
    const VX::GP::Rect rect{0, 9, 4, 10};
    EXPECT_TRUE(controller.drawDisplay(3, picture, 0, &rect));
    const auto received = receivedUpToNow(controller);
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(0x10000000u, received[0].word(16)); // display 0 whatever was asked
    EXPECT_EQ(8u, received[0].word(20));          // the page from row 8
    EXPECT_EQ((4u << 16) | 8u, received[0].word(24));
    ASSERT_EQ(4u, received[0].word(28));
    // The third byte belongs to column 2, and 9 - 8 = 1 gives bit 1, so that byte is 0x02. Read as
    // a little-endian word, this is 0x00020000.
    EXPECT_EQ(0x00020000u, received[0].word(32)); // column 2, bit 1 (row 9)
}

TEST_F(ClientModelPortsTest, KeyboardRequestsAndItsDisplayThatTheServiceDraws)
{
    const auto pController = Controller::make<SonavexTrelkin::Controller>();
    SonavexTrelkin::Controller& controller = *pController;
    connectWithFocus(controller);
    VX::UIA::Picture picture;
    ASSERT_TRUE(picture.setSize(128, 64));
    // Fails even with connection and focus, and adds no request to the four expected below.
    EXPECT_FALSE(controller.drawDisplay(0, picture, 0, nullptr));
    std::uint32_t keys = 0;
    // Uses the same code as the marker in `receivedUpToNow`, yet stays in the list because its
    // property word differs.
    EXPECT_TRUE(controller.getNumberOfKeys(keys));
    controller.calibratePedal(SonavexTrelkin::ePedalCalibrationLower, 1);
    std::uint8_t id = 0;
    EXPECT_TRUE(controller.getDeviceID(id));
    controller.setDeviceID(4);
    const auto received = receivedUpToNow(controller);
    ASSERT_EQ(4u, received.size());
    EXPECT_EQ(eMsgGetUIntProperty, received[0].nCode);
    EXPECT_EQ(makeFourCC("Keys"), received[0].word(16));
    EXPECT_EQ(eMsgSetPedalCalibrationStep, received[1].nCode);
    // The enumerator travels as the first word and the step as the second.
    EXPECT_EQ(1u, received[1].word(16));
    EXPECT_EQ(1u, received[1].word(20));
    EXPECT_EQ(eMsgGetDeviceId, received[2].nCode);
    EXPECT_EQ(eMsgSetDeviceId, received[3].nCode);
    EXPECT_EQ(4u, received[3].word(16));
}

} // namespace ClientModelPortsTest
