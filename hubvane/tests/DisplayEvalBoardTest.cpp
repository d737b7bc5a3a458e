// The display evaluation board server on a virtual device: LED output, input, the sleep client, draw
// requests, and which model classes the service makes controllers for.
#include "vx/hubvane/DisplayEvalBoard.h"
#include "ModelServerFixture.h"
#include "vx/hbv1/testing/LCDRecorder.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/DeckoraTrelkinM3.h"
#include "vx/hubvane/DeckoraTrelkinM4.h"
#include "vx/hubvane/DeckoraTrelkinR5.h"
#include "vx/hubvane/GrovelleController.h"
#include "vx/hubvane/GrovelleZentro.h"
#include "vx/hubvane/hbv1/ModelControllers.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

namespace DisplayEvalBoardTests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::HWL2::SERVER::DisplayEvalBoard;
namespace Probe = VX::UIA::Testing;
namespace Bulk = VX::HWL2::Display::Bulk;

// Opaque colours with alpha in the top byte, then red, green and blue.
constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

/// A client's 'dsD' request for display 0 carrying one compressed update (format 96) of `picture` placed
/// at (x, y) of the display, as an application encodes it.
std::unique_ptr<VX::HWL2::MsgDisplayDraw> bulkDraw(const VX::UIA::Picture& picture, unsigned x, unsigned y)
{
    const unsigned width = unsigned(picture.getWidth()), height = unsigned(picture.getHeight());
    // One word per pixel plus 64 spare words for the records around the pixel data: an 8 by 2
    // picture gets 64 + 16 = 80 words. Using words rather than bytes also gives the alignment the
    // word pointer below needs.
    std::vector<unsigned int> buffer(64 + width * height);
    auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
    Bulk::WriteWindowRequest(bytes, 0, 0, x, y, width, height,
                             VX::HWL2::Display::eDataFormatCompressedRGB565);
    // The pixel data starts right behind the window record, whose size in bytes is divided by four
    // to step in words.
    unsigned int* out = buffer.data() + Bulk::WriteWindowRequest::s_nSize / 4;
    // The limit given is eight words short of the buffer, 288 of 320 bytes for an 8 by 2 picture.
    // Afterwards out marks the end of the encoded data, where the closing record goes.
    EXPECT_TRUE(Bulk::renderPixelData(picture, 0, 0, width, height,
                                      VX::HWL2::Display::eDataFormatCompressedRGB565, out,
                                      unsigned(4 * (buffer.size() - 8)), nullptr));
    auto* end = reinterpret_cast<unsigned char*>(out);
    Bulk::EndOfUpdateRequest(end, 0);
    // The size spans the window record, the encoded pixels and the closing record, which is the
    // whole update to be copied.
    const std::size_t size = std::size_t(end - bytes) + Bulk::EndOfUpdateRequest::s_nSize;
    std::uint8_t* area = nullptr;
    // The rectangle is left, top, right and bottom, so 8 by 2 at (100, 50) becomes {100, 50, 108,
    // 52}. The call also sets area to the place in the message where the update is copied.
    auto message =
        VX::HWL2::MsgDisplayDraw::create(0, {int(x), int(y), int(x + width), int(y + height)}, size, area);
    std::copy(bytes, bytes + size, area);
    message->setPictureDataSize(std::uint32_t(size));
    return message;
}

class DisplayEvalBoardTest : public ModelServerFixture
{
protected:
    // The board is attached but not connected, so a test can act on it before calling connect().
    // The bulk interface gets the same product id and serial as the HID unit.
    void SetUp() override
    {
        ModelServerFixture::SetUp();
        rig().plug(0xBABE, "EVAL-1");
        m_pLCD = std::make_unique<VX::HBV1::TESTING::LCDRecorder>(
            rig(), DisplayEvalBoard::s_nDisplayWidth, DisplayEvalBoard::s_nDisplayHeight,
            VX::HWL2::Display::eDataFormatCompressedRGB565);
        m_nBulk = m_pLCD->plugBulkInterface(0xBABE, "EVAL-1");
        m_pBoard = VX::HWL2::SERVER::makeController<DisplayEvalBoard>();
        rig().attach(m_pBoard);
    }
    // The board and the recorder go before the base teardown, because both were set up on the rig.
    void TearDown() override
    {
        m_pBoard.reset();
        m_pLCD.reset();
        ModelServerFixture::TearDown();
    }
    /// An application that holds the board.
    std::uint64_t takeBoard()
    {
        const std::uint64_t app = clients().addClient(m_pBoard, VX::HWL2::eClientRolePrimary, "App");
        acquire(app);
        return app;
    }

    std::shared_ptr<DisplayEvalBoard> m_pBoard;
    std::unique_ptr<VX::HBV1::TESTING::LCDRecorder> m_pLCD;
    // Handle of the bulk interface, separate from the rig's own HID handle, so that writes to the
    // two can be checked apart.
    VX::HWL2::USBDeviceOSHandle m_nBulk = 0;
};

// The level set before connecting is accepted, yet it reads zero once the board is connected and
// the sleep client has the focus. The last LED report is 80 zero bytes.
TEST_F(DisplayEvalBoardTest, WithOnlyTheSleepClientTheLEDsGoDark)
{
    EXPECT_EQ(clients().focusName(*m_pBoard), "Sleep Mode");
    EXPECT_TRUE(m_pBoard->setLEDLevelByte(3, 100));
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(m_pBoard->getLEDLevelByte(3), 0);
    const auto reports = rig().getOutputReports(0x80);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), Bytes(80, 0));
    EXPECT_TRUE(clients()
                    .getMessagesOf(clients().keyOf("Sleep Mode"), VX::HWL2::MsgSwitchesChanged::s_nCode)
                    .empty());
}

TEST_F(DisplayEvalBoardTest, LevelsGoOutThroughTheBrightnessRuleInOneReport)
{
    ASSERT_TRUE(rig().connect());
    takeBoard();
    // From here getOutputReports() counts just this test's own updates, without what connecting
    // and acquiring wrote.
    rig().clearWrites();
    EXPECT_TRUE(m_pBoard->updateLEDs(true));
    auto reports = rig().getOutputReports(0x80);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], Bytes(80, 0)) << "a forced update of zeros";

    // Expected values up to 127 pass unchanged. Those from 128 fit (level - 128) * 1.27, rounded
    // and capped at 127: 178 gives 63.5 and so 64, 200 gives 91, 228 gives 127, 240 is capped, and
    // 128 gives 0.
    const std::pair<std::uint32_t, std::uint8_t> levels[] = {{5, 100}, {6, 200},  {7, 178}, {8, 228},
                                                             {9, 240}, {10, 128}, {79, 127}};
    for (const auto& [led, level] : levels)
        EXPECT_TRUE(m_pBoard->setLEDLevelByte(led, level));
    // The LEDs are numbered 0 to 79, so index 80 is refused and must not disturb the report.
    EXPECT_FALSE(m_pBoard->setLEDLevelByte(80, 1));
    EXPECT_TRUE(m_pBoard->updateLEDs(false));
    reports = rig().getOutputReports(0x80);
    ASSERT_EQ(reports.size(), 2u);
    Bytes expected(80, 0);
    expected[5] = 100;
    expected[6] = 91;
    expected[7] = 64;
    expected[8] = 127;
    expected[9] = 127;
    expected[10] = 0;
    expected[79] = 127;
    EXPECT_EQ(reports[1], expected);
    // Nothing changed since the last report, so an unforced update succeeds without writing a
    // third one.
    EXPECT_TRUE(m_pBoard->updateLEDs(false));
    EXPECT_EQ(rig().getOutputReports(0x80).size(), 2u);
}

TEST_F(DisplayEvalBoardTest, ReportOneRaisesSwitchAndEncoderEventsOtherReportsNothing)
{
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = takeBoard();
    // The first report primes the encoders.
    ASSERT_TRUE(rig().pushInput({1, 0x00, 0x00, 0x00, 0x00, 0x00}));
    clients().clearMessages();
    // Every data bit is set here, so a server that did not look at the report id would raise
    // events.
    ASSERT_TRUE(rig().pushInput({2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(clients().getMessages(app).empty());
    // Switches are numbered by bit: 0x01 is switch 0, and 0x21 in the second byte has bits 0 and
    // 5, giving 8 and 13. The two halves of 0x21, 1 and 2, match the steps expected of encoders 0
    // and 1.
    ASSERT_TRUE(rig().pushInput({1, 0x01, 0x21, 0x00, 0x00, 0x00}));
    const auto switches = clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switchesOf(switches[0]),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {8, 1}, {13, 1}}));
    const auto encoders = clients().getMessagesOf(app, VX::HWL2::MsgEncodersChanged::s_nCode);
    ASSERT_EQ(encoders.size(), 1u);
    // The message view works on a writable buffer, so the const record is copied first. The copy
    // must outlive both the view and the record.
    Bytes bytes = encoders[0];
    VX::HWL2::Message view(bytes.data(), bytes.size());
    const VX::HWL2::MsgEncodersChanged record(view);
    ASSERT_EQ(record.getEntryCount(), 2u);
    EXPECT_EQ(record.getEntry(0).m_nIndex, 0u);
    EXPECT_EQ(record.getEntry(0).m_nSteps, 1);
    EXPECT_EQ(record.getEntry(1).m_nIndex, 1u);
    EXPECT_EQ(record.getEntry(1).m_nSteps, 2);
}

// The client acquires the board first and the unit is disconnected afterwards, so the request
// comes from a client that holds the board. It counts as handled, yet neither the HID handle nor
// the bulk handle sees a write.
TEST_F(DisplayEvalBoardTest, ADrawRequestWhileDisconnectedIsHandledAndDrawsNothing)
{
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = takeBoard();
    rig().disconnect();
    rig().clearWrites();
    VX::UIA::Picture picture;
    picture.setSize(2, 1);
    picture.clear(kRed);
    auto draw = bulkDraw(picture, 0, 0);
    EXPECT_TRUE(clients().request(app, *draw));
    EXPECT_TRUE(rig().getBus().getWrites(rig().getHandle()).empty());
    EXPECT_TRUE(rig().getBus().getWrites(m_nBulk).empty());
    ASSERT_TRUE(m_pLCD->update());
    EXPECT_EQ(Probe::findBounds(m_pLCD->getPicture(), 0), VX::GP::Rect{}) << "nothing drawn";
    Request backlight(VX::HWL2::makeMessageCode("dsB"), {0, 50});
    EXPECT_FALSE(clients().request(app, backlight)) << "without an LCD interface the base leaves it";
}

TEST_F(DisplayEvalBoardTest, ADrawRequestWhileConnectedReachesTheBulkPipeAndTheDisplay)
{
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = takeBoard();
    // The expected limit works out to 12,288,068 bytes.
    EXPECT_EQ(m_pBoard->getMaxRequestSize(), 16u * 800 * 480 * 2 + 68) << "room for the client's updates";
    // Four columns of red then blue, two rows high, at (100, 50).
    VX::UIA::Picture picture;
    picture.setSize(8, 2);
    picture.clear(kRed);
    // Pixels are stored row by row with eight to a row, so the blue half covers indices 4 to 7 and
    // 12 to 15.
    for (int y = 0; y < 2; ++y)
        for (int x = 4; x < 8; ++x)
            picture.getPixels()[y * 8 + x] = kBlue;
    auto draw = bulkDraw(picture, 100, 50);
    EXPECT_TRUE(clients().request(app, *draw));
    EXPECT_TRUE(draw->getResult());
    ASSERT_TRUE(m_pLCD->update());
    EXPECT_EQ(m_pLCD->getBulkTransferCount(), 1u);
    const VX::UIA::Picture& shown = m_pLCD->getPicture();
    // Right and bottom edges are exclusive: red fills columns 100 to 103 and blue 104 to 107. The
    // bounds check that follows shows that nothing outside the rectangle was touched.
    EXPECT_EQ(Probe::checkFilled(shown, {100, 50, 104, 52}, kRed), "");
    EXPECT_EQ(Probe::checkFilled(shown, {104, 50, 108, 52}, kBlue), "");
    EXPECT_EQ(Probe::findBounds(shown, 0), (VX::GP::Rect{100, 50, 108, 52}));

    // The board goes and comes back: the display finds the vendor interface again and draws on it.
    rig().disconnect();
    // Disconnecting the board also closes its bulk interface, so the next draw depends on it being
    // opened again.
    EXPECT_FALSE(rig().getBus().isOpen(m_nBulk));
    ASSERT_TRUE(rig().connect());
    picture.clear(kWhite);
    // Two rows from 478 end exactly at the display height of 480, which tests the bottom edge. The
    // transfer count runs on across the reconnect, hence two.
    auto again = bulkDraw(picture, 0, 478);
    EXPECT_TRUE(clients().request(app, *again));
    ASSERT_TRUE(m_pLCD->update());
    EXPECT_EQ(m_pLCD->getBulkTransferCount(), 2u);
    EXPECT_EQ(Probe::checkFilled(m_pLCD->getPicture(), {0, 478, 8, 480}, kWhite), "");
}

using ModelControllersTest = ModelServerFixture;

// The casts check the concrete server type behind each class name, and an unknown name gives null.
// The class name and the name a server gives itself can differ, as with the eval board and the
// Halvar.
TEST_F(ModelControllersTest, TheServiceMakesItsModelServersAndNothingForModelsWithoutOne)
{
    auto m3 = VX::HBV1::makeModelController("Deckora Trelkin M3");
    // Made as the device class makes it: the registry is open while it lives.
    ASSERT_NE(std::dynamic_pointer_cast<VX::HWL2::SERVER::DeckoraTrelkinM3>(m3), nullptr);
    EXPECT_EQ(m3->getDeviceName(), "Deckora Trelkin M3");
    auto board = VX::HBV1::makeModelController("Display Eval Board");
    ASSERT_NE(std::dynamic_pointer_cast<DisplayEvalBoard>(board), nullptr);
    EXPECT_EQ(board->getDeviceName(), "Display Evaluation Board");
    EXPECT_NE(std::dynamic_pointer_cast<VX::HWL2::SERVER::DeckoraTrelkinM4>(
                  VX::HBV1::makeModelController("Deckora Trelkin M4")),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<VX::HWL2::SERVER::DeckoraTrelkinR5>(
                  VX::HBV1::makeModelController("Deckora Trelkin R5")),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<VX::HWL2::SERVER::GrovelleController>(
                  VX::HBV1::makeModelController("Grovelle Controller")),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<VX::HWL2::SERVER::GrovelleZentro>(
                  VX::HBV1::makeModelController("Grovelle Zentro")),
              nullptr);
    EXPECT_EQ(VX::HBV1::makeModelController("No Such Model"), nullptr);
    // The HID groove boxes' class names, the device names their servers give themselves, and their three
    // built-in clients.
    for (const auto& names :
         {std::pair<const char*, const char*>{"Grovelle Controller MK2", "Grovelle Controller MK2"},
          {"Grovelle Pipsa", "Grovelle Pipsa"},
          {"Grovelle Pipsa MK2", "Grovelle Pipsa MK2"},
          {"Grovelle Halvar", "Grovelle Halvar Controller"}})
    {
        SCOPED_TRACE(names.first);
        auto grooveBox = VX::HBV1::makeModelController(names.first);
        ASSERT_NE(grooveBox, nullptr);
        EXPECT_EQ(grooveBox->getDeviceName(), names.second);
        // The old rig is destroyed before the new one is made, so the two do not exist together. A
        // fresh rig per model keeps clients of the previous model out of the counts below.
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::HIDModelRig>();
        // Ownership of this pointer moves to the rig, so grooveBox must not be used after this
        // line; its name was checked above.
        rig().attach(std::move(grooveBox));
        for (const char* client : {"MIDI Mapping", "Instance", "Sleep Mode"})
            EXPECT_EQ(clients().countOf(client), 1u) << client;
    }
}

} // namespace

} // namespace DisplayEvalBoardTests
