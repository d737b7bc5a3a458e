// The service's HID and bulk display implementations in a HID test model on the virtual USB bus: the
// focus client's draw messages and display requests, the service's own drawing and the display settings.
#include "VirtualModelFixture.h"
#include "vx/hbv1/testing/TestHIDController.h"
#include "vx/hbv1/testing/TestServerController.h"
#include "vx/hubvane/BulkDisplayImplementation.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/HIDDisplayImplementation.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <array>
#include <type_traits>

namespace DisplayImplementationTests
{

namespace
{

using namespace VX::HWL2;
namespace GP = VX::GP;
using SERVER::BulkDisplayImplementation;
using SERVER::HIDDisplayImplementation;
using TESTING::tVirtualWrite;
using VX::HBV1::TESTING::RecordingClient;
using VX::HBV1::TESTING::TestHIDController;
using Bytes = std::vector<std::uint8_t>;

// start() plugs a virtual device with one of these two product ids: kHalvar for a bulk geometry,
// kMonoDisplay for the rest.
constexpr std::uint16_t kMonoDisplay = 0x1500;
constexpr std::uint16_t kHalvar = 0x1300;
// Endpoint address with the direction bit 0x80 clear, so an OUT endpoint in USB terms. The plugged
// vendor interface declares it, and the bulk transfers are checked against it.
constexpr std::uint8_t kBulkOut = 0x02;
// A switched-on boolean setting travels as this four-character word, not as 1.
constexpr std::uint32_t kTrue = makeFourCC("true");

// One value feeds both sides: start() writes it into the feature reports of the virtual device,
// and DisplayModel builds its display implementation from it, so the device and the service agree
// on sizes and format.
struct tGeometry
{
    unsigned nWidth;
    unsigned nHeight;
    std::uint8_t nFormat;
    std::uint8_t nCount;
    // Chooses the implementation class and the product id. The vendor interface with the pipe is a
    // separate argument of start(), so a bulk model can also run without its pipe.
    bool bBulk;
};

/// A display model as the groove boxes build theirs: the display implementation made with the controller,
/// its displays read after connecting (the bulk interface closed before disconnecting), and draw messages
/// of the focus client handed to it.
class DisplayModel : public TestHIDController
{
public:
    explicit DisplayModel(const tGeometry& geometry)
        : TestHIDController("Display Test", TestHIDController::getDefaultConfig(), false)
    {
        if (geometry.bBulk)
        {
            // The concrete pointer is taken before the move, because afterwards the object is
            // reachable only through the HIDDisplayImplementation base, which is not enough for
            // the bulk calls of the tests. Moving the unique_ptr does not move the object, so
            // m_pBulk stays valid for as long as m_pDisplay owns it.
            auto bulk = std::make_unique<BulkDisplayImplementation>(geometry.nWidth, geometry.nHeight,
                                                                    geometry.nFormat, geometry.nCount, *this);
            m_pBulk = bulk.get();
            m_pDisplay = std::move(bulk);
        }
        else
        {
            m_pDisplay = std::make_unique<HIDDisplayImplementation>(geometry.nWidth, geometry.nHeight,
                                                                    geometry.nFormat, geometry.nCount, *this);
        }
    }

    Interfaces::LCDDisplay* getLCDDisplayInterface() override { return m_pDisplay.get(); }
    HIDDisplayImplementation& display() { return *m_pDisplay; }
    // Needs a geometry with bBulk set. For the others m_pBulk is null and must not be
    // dereferenced.
    BulkDisplayImplementation& bulk() { return *m_pBulk; }

protected:
    // Protected, so a test cannot put a model on the stack or delete it directly; it comes from
    // makeController and is held by shared_ptr. The members are destroyed before the
    // TestHIDController base, so the display implementation goes while the controller it was made
    // with still exists.
    ~DisplayModel() override = default;

    void postConnect() override
    {
        // The base finishes its part of connecting first; then the displays read their settings
        // from the feature reports, which start() must have set by then.
        TestHIDController::postConnect();
        m_pDisplay->initializeDisplays();
    }

    void preDisconnect() override
    {
        // Null for a HID model, which has no pipe to close. For a bulk model this comes before the
        // base's part of disconnecting, and the bulk test checks that the USB handle is closed
        // afterwards.
        if (m_pBulk != nullptr)
            m_pBulk->disconnectDisplays();
        TestHIDController::preDisconnect();
    }

    bool onDisplayMessage(std::uint64_t key, Message& message) override
    {
        // Codes other than the draw message keep the handling of the base class.
        if (message.getCode() != eMsgDisplayDraw)
            return TestHIDController::onDisplayMessage(key, message);
        MsgDisplayDraw draw(message);
        m_pDisplay->onDrawDisplayMessage(draw);
        // True says that the message was handled here, whatever became of the draw. The outcome of
        // the draw is the result in the message, which sendDraw and drawDirectly read.
        return true;
    }

private:
    std::unique_ptr<HIDDisplayImplementation> m_pDisplay;
    // Not owning: the same object as m_pDisplay in a bulk model, null otherwise.
    BulkDisplayImplementation* m_pBulk = nullptr;
};

/// Feature report of one display: width, height, format, backlight 33, contrast 60, not inverted.
Bytes featureReport(unsigned width, unsigned height, std::uint8_t format)
{
    // Sizes go low byte first: a width of 480 (0x01E0) becomes 0xE0, 0x01. The contrast of 60 is
    // what the tests later read as 0.6, and the backlight of 33 differs from every level they set,
    // so a value taken from the device would show.
    return {std::uint8_t(width),
            std::uint8_t(width >> 8),
            std::uint8_t(height),
            std::uint8_t(height >> 8),
            0,
            format,
            0,
            33,
            60,
            0};
}

/// The display model on a plugged virtual device, with an application holding the focus and another
/// application.
class DisplayImplementationTest : public VirtualModelFixtureHelpers::VirtualModelFixture
{
protected:
    void TearDown() override
    {
        VirtualModelFixture::TearDown();
        // Null when a test ends before start() has made the controller.
        if (m_pController)
            m_pController->shutdown();
    }

    /// Plugs the device (with the vendor interface of the bulk pipe when `withBulkPipe`) and starts the
    /// model; `connect` false leaves it disconnected.
    void start(const tGeometry& geometry, bool withBulkPipe = false, bool connect = true)
    {
        m_nHID = bus().plugHID(makerDevice(geometry.bBulk ? kHalvar : kMonoDisplay, "DSP-1"));
        // Display i answers under report id 0xF8 + i, so the second display uses 0xF9. The reports
        // have to be in place before connect(), since postConnect() reads them.
        for (std::uint8_t i = 0; i < geometry.nCount; ++i)
            bus().setFeatureReport(m_nHID, std::uint8_t(0xF8 + i),
                                   featureReport(geometry.nWidth, geometry.nHeight, geometry.nFormat));
        if (withBulkPipe)
        {
            // Same product id and serial number as the HID device plugged above, here carrying the
            // vendor interface with the bulk endpoint. It has to be on the bus before connect()
            // below.
            TESTING::tVirtualDevice device = makerDevice(kHalvar, "DSP-1");
            TESTING::tVirtualInterface vendor;
            vendor.nSubclass = Display::GenericHID::s_nBulkSubclass;
            vendor.aInterface.nNumber = 3;
            vendor.aInterface.collEndpoints = {{kBulkOut, 2, false, 512}};
            device.collInterfaces = {vendor};
            m_nUSB = bus().plugUSB(device);
        }
        m_pController = VX::HWL2::SERVER::makeController<DisplayModel>(geometry);
        serve(m_pController);
        // The flag gives App the focus. Other is served by the same controller without it, so it
        // can show both that its draws are refused and that it hears of property changes.
        m_pApp = addClient(m_pController, eClientRolePrimary, "App", true);
        m_pOther = addClient(m_pController, eClientRoleSecondary, "Other", false);
        if (connect)
        {
            // A failed ASSERT leaves start() but not the calling test, which would then run on
            // with a disconnected model.
            ASSERT_TRUE(m_pController->connect(m_nHID));
        }
        // Drops what connecting wrote to the HID device, so that a test counts its own writes from
        // zero.
        bus().clearWrites(m_nHID);
    }

    HIDDisplayImplementation& display() { return m_pController->display(); }

    /// A draw record whose data is `data` and whose data size field says `claimedSize`.
    static std::unique_ptr<MsgDisplayDraw> makeDraw(std::uint32_t displayWord, const GP::Rect& rect,
                                                    const Bytes& data, std::uint32_t claimedSize)
    {
        // create() points `area` at the data space inside the new message, so the bytes are copied
        // straight into the record.
        std::uint8_t* area = nullptr;
        auto message = MsgDisplayDraw::create(displayWord, rect, data.size(), area);
        std::copy(data.begin(), data.end(), area);
        message->setPictureDataSize(std::uint32_t(data.size()));
        // Written last, so that the claimed size is the one that stands. With 1024 bytes of data
        // and a claim of 4096 the record promises more than it holds.
        message->writeU32(28, claimedSize);
        return message;
    }

    /// A 'dsD' request of `client`; its draw result.
    static bool sendDraw(RecordingClient& client, std::uint32_t displayWord, const GP::Rect& rect,
                         const Bytes& data)
    {
        auto message = makeDraw(displayWord, rect, data, std::uint32_t(data.size()));
        // False has two causes here: the request itself was refused, or it was answered with a
        // false draw result.
        return client.request(*message) && message->getResult();
    }
    bool sendDraw(std::uint32_t displayWord, const GP::Rect& rect, const Bytes& data)
    {
        return sendDraw(*m_pApp, displayWord, rect, data);
    }

    /// A record handed to the display implementation as the model hands it on (the service's request path
    /// refuses records whose sizes disagree before they get there); its draw result.
    bool drawDirectly(std::uint32_t displayWord, const GP::Rect& rect, const Bytes& data,
                      std::uint32_t claimedSize)
    {
        auto message = makeDraw(displayWord, rect, data, claimedSize);
        display().onDrawDisplayMessage(*message);
        return message->getResult();
    }

    /// A display request with the index at +16 and `value` at +20.
    template <class T>
    bool sendSetting(std::uint32_t code, std::uint32_t index, T value)
    {
        SimpleMessage<64> message(code, 12);
        message.writeU32(16, index);
        // The type of the argument picks the encoding: 0.3f is stored as a float, 150u and kTrue
        // as a 32-bit word. A double is not float and would take the integer branch, so contrast
        // values need their f suffix.
        if constexpr (std::is_same_v<T, float>)
        {
            message.writeF32(20, value);
        }
        else
        {
            message.writeU32(20, value);
        }
        // True means that the request was answered, not that a setting changed: a contrast request
        // for a display that does not exist also returns true.
        return m_pApp->request(message);
    }

    /// The writes of `kind` to `handle`.
    std::vector<tVirtualWrite> writesOf(USBDeviceOSHandle handle, tVirtualWrite::eKind kind) const
    {
        // Keeps the order in which the bus recorded the writes; the tests rely on it when they
        // index the result.
        std::vector<tVirtualWrite> result;
        for (const tVirtualWrite& write : bus().getWrites(handle))
            if (write.nKind == kind)
                result.push_back(write);
        return result;
    }

    /// Header words (x, y, width, height) of the pixel reports sent, each checked for report id 0xE0.
    std::vector<std::array<unsigned, 4>> pixelReports() const
    {
        std::vector<std::array<unsigned, 4>> result;
        for (const tVirtualWrite& write : writesOf(m_nHID, tVirtualWrite::eOutputReport))
        {
            // The report id is kept apart from the bytes, so index 0 below is already the low byte
            // of x. A wrong id fails the test but lets the loop go on.
            EXPECT_EQ(write.nTarget, 0xE0);
            const Bytes& b = write.collBytes;
            // Four words, low byte first, make an 8-byte header: bytes 128, 0 at offset 4 give a
            // width of 128. The pixels follow from byte 8. For the format 0 display, y and height
            // count pages of 8 rows.
            result.push_back({unsigned(b[0] | b[1] << 8), unsigned(b[2] | b[3] << 8),
                              unsigned(b[4] | b[5] << 8), unsigned(b[6] | b[7] << 8)});
        }
        return result;
    }

    USBDeviceOSHandle m_nHID = 0;
    // Stays 0 unless start() was asked for the bulk pipe.
    USBDeviceOSHandle m_nUSB = 0;
    std::shared_ptr<DisplayModel> m_pController;
    std::shared_ptr<RecordingClient> m_pApp;
    std::shared_ptr<RecordingClient> m_pOther;
};

// Format 0 packs 8 rows into a page of 128 bytes, so the full 128 x 64 picture is 8 pages or 1024
// bytes.
const tGeometry kPipsaDisplay{128, 64, 0, 1, false};
// Two displays without a pipe, to tell what goes to report 0xF8 from what goes to 0xF9.
const tGeometry kTwoHIDDisplays{256, 64, 1, 2, false};
// The tests read format 96 back as eDataFormatCompressedRGB565.
const tGeometry kHalvarDisplays{480, 272, 96, 2, true};

using Headers = std::vector<std::array<unsigned, 4>>;

} // namespace

TEST_F(DisplayImplementationTest, AFullUpdateInFormatZeroGoesAsFourReportsOfTwoPages)
{
    start(kPipsaDisplay);
    // The client's 8 pages of 128 bytes, rectangle given in rows.
    Bytes pages(8 * 128);
    // Each page is filled with its own number, so a page sent in the wrong place shows up in the
    // comparison below.
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i] = std::uint8_t(i / 128);
    // The flag says that top and bottom are rows: 0 to 64 becomes pages 0 to 8. Two pages of 128
    // bytes go into a report, which makes four reports with y at 0, 2, 4 and 6.
    EXPECT_TRUE(sendDraw(HIDDisplayImplementation::s_nDrawRowsFlag, {0, 0, 128, 64}, pages));
    const Headers expected{{0, 0, 128, 2}, {0, 2, 128, 2}, {0, 4, 128, 2}, {0, 6, 128, 2}};
    EXPECT_EQ(pixelReports(), expected);
    const auto writes = writesOf(m_nHID, tVirtualWrite::eOutputReport);
    ASSERT_EQ(writes.size(), 4u);
    // The fourth report carries pages 6 and 7, bytes 768 to 1023 of the picture. The comparison
    // skips the 8 header bytes and stops after 256, so bytes behind the pixels do not matter.
    EXPECT_EQ(Bytes(writes[3].collBytes.begin() + 8, writes[3].collBytes.begin() + 8 + 256),
              Bytes(pages.begin() + 768, pages.end()));

    // The service's own full-screen drawing goes the same way.
    bus().clearWrites(m_nHID);
    display().clearDisplays();
    EXPECT_EQ(pixelReports(), expected);
}

TEST_F(DisplayImplementationTest, RowsOfAPageOrganisedDisplayBecomePages)
{
    start(kPipsaDisplay);
    // Rows 8 to 64 are pages 1 to 8, so 7 pages or 896 bytes. They go out as 2 + 2 + 2 + 1: an odd
    // number of pages ends in a shorter report, not in one reaching past the display.
    EXPECT_TRUE(sendDraw(HIDDisplayImplementation::s_nDrawRowsFlag, {0, 8, 128, 64}, Bytes(7 * 128, 0x55)));
    EXPECT_EQ(pixelReports(), (Headers{{0, 1, 128, 2}, {0, 3, 128, 2}, {0, 5, 128, 2}, {0, 7, 128, 1}}));
}

struct tRefusedDraw
{
    const char* szCase;
    std::uint32_t nDisplayWord;
    // Left, top, right, bottom; right and bottom are exclusive.
    GP::Rect aRect;
    std::size_t nDataSize;
    // Differs from nDataSize just in the case about data beyond the message.
    std::uint32_t nClaimedSize;
};

class DisplayImplementationRefusedDrawTest : public DisplayImplementationTest,
                                             public testing::WithParamInterface<tRefusedDraw>
{
};

// A refused draw still gives a true result, so a client cannot tell it from one that was sent; the
// empty list of writes is the real check. The record goes through drawDirectly, so that a wrong
// size claim reaches the implementation.
TEST_P(DisplayImplementationRefusedDrawTest, IsAnsweredWithSuccessAndSendsNothing)
{
    const tRefusedDraw& c = GetParam();
    start(kPipsaDisplay);
    EXPECT_TRUE(drawDirectly(c.nDisplayWord, c.aRect, Bytes(c.nDataSize, 0xAA), c.nClaimedSize)) << c.szCase;
    EXPECT_TRUE(bus().getWrites(m_nHID).empty()) << c.szCase;
}

// Without the row flag the rectangles count pages, so {0, 0, 128, 8} with 1024 bytes would be a
// full picture and fails just for display 1 or for the claim of 4096. The sizes of the too wide
// and too low cases match their rectangles (200 * 8 = 1600, 128 * 10 = 1280), which leaves the
// position as the reason. In the last case one line has 512 bytes, while the reports above carry
// 256.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayImplementationRefusedDrawTest,
    testing::Values(tRefusedDraw{"a second display the device does not have", 1, {0, 0, 128, 8}, 1024, 1024},
                    tRefusedDraw{"wider than the display", 0, {0, 0, 200, 8}, 1600, 1600},
                    tRefusedDraw{"below the display", 0, {0, 60, 128, 70}, 1280, 1280},
                    tRefusedDraw{"an empty rectangle", 0, {0, 0, 0, 8}, 64, 64},
                    tRefusedDraw{"data beyond the message", 0, {0, 0, 128, 8}, 1024, 4096},
                    tRefusedDraw{"a row longer than a report", 0, {0, 0, 128, 1}, 512, 512}));

TEST_F(DisplayImplementationTest, OnlyTheFocusClientDrawsAndNothingIsDrawnWhileDisconnected)
{
    start(kPipsaDisplay, false, false);
    // While disconnected, a draw of the focus client is answered with success and dropped, whereas
    // the service's own drawDisplay below reports false for the same state.
    EXPECT_TRUE(sendDraw(0, {0, 0, 128, 8}, Bytes(1024)));
    auto picture = std::make_unique<VX::UIA::Picture>();
    picture->setSize(128, 64);
    EXPECT_FALSE(display().drawDisplay(0, *picture, 0, nullptr));
    EXPECT_TRUE(bus().getWrites(m_nHID).empty());

    ASSERT_TRUE(m_pController->connect(m_nHID));
    // Connecting may write to the device, and the next check wants an empty list.
    bus().clearWrites(m_nHID);
    // Without the focus the draw fails, unlike the dropped draws above, which count as success.
    EXPECT_FALSE(sendDraw(*m_pOther, 0, {0, 0, 128, 8}, Bytes(1024)));
    EXPECT_TRUE(bus().getWrites(m_nHID).empty());
    EXPECT_TRUE(display().drawDisplay(0, *picture, 0, nullptr));
    // The same picture was just accepted for display 0; this model has a single display, so index
    // 1 is refused.
    EXPECT_FALSE(display().drawDisplay(1, *picture, 0, nullptr));
}

TEST_F(DisplayImplementationTest, BacklightIsBoundedSentOnceByDisplayZeroAndCarriedByTheOthers)
{
    start(kTwoHIDDisplays);
    // Display 1 comes first on purpose: its request stores the level but sends nothing. The single
    // report found below therefore belongs to display 0, with 150 bounded to 100.
    ASSERT_TRUE(sendSetting(eMsgSetDisplayBacklight, 1, 150u));
    ASSERT_TRUE(sendSetting(eMsgSetDisplayBacklight, 0, 150u));
    auto features = writesOf(m_nHID, tVirtualWrite::eFeatureReport);
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].nTarget, 0xF8);
    EXPECT_EQ(features[0].collBytes[Display::GenericHID::eFeatureBacklight], 100);
    EXPECT_EQ(display().getDisplayBacklight(1), 100u);

    // The second display's report carries the level the next time it goes out.
    bus().clearWrites(m_nHID);
    ASSERT_TRUE(sendSetting(eMsgSetDisplayInverted, 1, kTrue));
    features = writesOf(m_nHID, tVirtualWrite::eFeatureReport);
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].nTarget, 0xF9);
    EXPECT_EQ(features[0].collBytes[Display::GenericHID::eFeatureBacklight], 100);
    EXPECT_TRUE(display().getDisplayInverted(1));
    EXPECT_FALSE(display().getDisplayInverted(0));

    // Off and dimmed leave the stored level, which turning on restores.
    bus().clearWrites(m_nHID);
    display().turnOffDisplays();
    display().dimDisplays(20);
    display().turnOnDisplays();
    features = writesOf(m_nHID, tVirtualWrite::eFeatureReport);
    // Three calls on a model with two displays give three reports, one per call: level 0, then 20,
    // then the stored 100.
    ASSERT_EQ(features.size(), 3u);
    EXPECT_EQ(features[0].collBytes[Display::GenericHID::eFeatureBacklight], 0);
    EXPECT_EQ(features[1].collBytes[Display::GenericHID::eFeatureBacklight], 20);
    EXPECT_EQ(features[2].collBytes[Display::GenericHID::eFeatureBacklight], 100);
}

TEST_F(DisplayImplementationTest, WhileDisconnectedTheBacklightIsOnlyStored)
{
    start(kPipsaDisplay, false, false);
    EXPECT_TRUE(display().setDisplayBacklight(0, 40));
    EXPECT_EQ(display().getDisplayBacklight(0), 40u);
    EXPECT_TRUE(bus().getWrites(m_nHID).empty());
    // Connecting reads the device's settings but keeps the service's backlight.
    ASSERT_TRUE(m_pController->connect(m_nHID));
    // Forces a report out, which shows what the service holds after connecting: its own backlight
    // of 40 instead of the device's 33, but the contrast of 60 from the device. Nothing clears the
    // writes after connect() here, so the size of 1 also shows that connecting sent no feature
    // report.
    display().turnOnDisplays();
    const auto features = writesOf(m_nHID, tVirtualWrite::eFeatureReport);
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].collBytes[Display::GenericHID::eFeatureBacklight], 40);
    EXPECT_EQ(features[0].collBytes[Display::GenericHID::eFeatureContrast], 60);
}

TEST_F(DisplayImplementationTest, ContrastOfAnExistingDisplayIsSentWhenItChangesOthersAreIgnored)
{
    start(kPipsaDisplay);
    EXPECT_FLOAT_EQ(display().getDisplayContrast(0), 0.6f);
    // Display indices beyond the displays, and colour-channel words of a display without colour levels.
    for (std::uint32_t index : {1u, 63u, 64u, 130u, 0xFFFFFFFFu})
    {
        ASSERT_TRUE(sendSetting(eMsgSetDisplayContrast, index, 0.3f));
        EXPECT_EQ(display().getDisplayContrast(index), 0.0f);
    }
    EXPECT_TRUE(bus().getWrites(m_nHID).empty());

    // Forgets earlier messages, so that the count of 3 at the end belongs to the three requests
    // below.
    m_pOther->clear();
    // 0.504 becomes 50 on the device's scale of 100. The 0.5 that follows is 50 again and is not
    // sent; 7.0 is bounded to 100. That makes two reports, yet the other client is told of all
    // three requests.
    ASSERT_TRUE(sendSetting(eMsgSetDisplayContrast, 0, 0.504f));
    ASSERT_TRUE(sendSetting(eMsgSetDisplayContrast, 0, 0.5f));
    ASSERT_TRUE(sendSetting(eMsgSetDisplayContrast, 0, 7.0f));
    const auto features = writesOf(m_nHID, tVirtualWrite::eFeatureReport);
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(features[0].collBytes[Display::GenericHID::eFeatureContrast], 50);
    EXPECT_EQ(features[1].collBytes[Display::GenericHID::eFeatureContrast], 100);
    EXPECT_EQ(m_pOther->getMessagesOf(eMsgFloatPropertyChanged).size(), 3u);
}

// --- Bulk displays --------------------------------------------------------------------------------------

TEST_F(DisplayImplementationTest, BulkDisplaysRaiseTheRequestSizeForSixteenFullFrames)
{
    start(kHalvarDisplays, false, false);
    // 480 * 272 * 2 bytes are 261120 per frame; sixteen frames and 68 bytes more make 4177988. The
    // model is not connected here, so size, count and format are known before a device is opened.
    EXPECT_EQ(m_pController->getMaxRequestSize(), 16u * 480 * 272 * 2 + 68);
    EXPECT_EQ(display().getDisplayCount(), 2u);
    EXPECT_EQ(display().getDisplayDataFormat(), Display::eDataFormatCompressedRGB565);
}

// A colour id names a display and one of its three levels. From 64 on, id / 64 - 1 is the display
// and id % 64 the level, so the index is display * 3 + level: 130 gives display 1, level 2 and
// index 5. 67 would be a fourth level, 192 a third display, and ids below 64 name no colour level.
struct tColourId
{
    std::uint32_t nId;
    int nIndex; // into the 3 x 2 levels; -1: invalid
};

class DisplayColourIdTest : public DisplayImplementationTest, public testing::WithParamInterface<tColourId>
{
};

TEST_P(DisplayColourIdTest, SelectsOneLevelOfOneDisplay)
{
    const tColourId& c = GetParam();
    start(kHalvarDisplays, false, false);
    BulkDisplayImplementation& bulk = m_pController->bulk();
    EXPECT_EQ(bulk.setDisplayContrast(c.nId, 0.25f), c.nIndex >= 0);
    unsigned char levels[6] = {};
    ASSERT_TRUE(bulk.getDisplayContrastData(levels, sizeof(levels)));
    // The addressed level becomes 25 and the others keep their initial 100. With an invalid id all
    // six must stay at 100.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(levels[i], i == c.nIndex ? 25 : 100) << "level " << i << " of id " << c.nId;
    // An invalid id reads as 1.0 here, whereas the HID display without colour levels gives 0.0.
    EXPECT_FLOAT_EQ(bulk.getDisplayContrast(c.nId), c.nIndex >= 0 ? 0.25f : 1.0f);
    // Six levels do not fit into 5 bytes, so the call is refused.
    EXPECT_FALSE(bulk.getDisplayContrastData(levels, 5));
}

INSTANTIATE_TEST_SUITE_P(Ids, DisplayColourIdTest,
                         testing::Values(tColourId{64, 0}, tColourId{65, 1}, tColourId{66, 2},
                                         tColourId{128, 3}, tColourId{130, 5}, tColourId{0, -1},
                                         tColourId{63, -1}, tColourId{67, -1}, tColourId{192, -1},
                                         tColourId{0xFFFFFFFF, -1}));

TEST_F(DisplayImplementationTest, ColourLevelsAreSentWholeReadBackAndReset)
{
    start(kHalvarDisplays);
    BulkDisplayImplementation& bulk = m_pController->bulk();
    // Id 65 is the second level of display 0. The first request sends the levels of both displays
    // in one report; the repeated one changes nothing and sends nothing.
    ASSERT_TRUE(sendSetting(eMsgSetDisplayContrast, 65u, 0.5f));
    ASSERT_TRUE(sendSetting(eMsgSetDisplayContrast, 65u, 0.5f));
    auto features = writesOf(m_nHID, tVirtualWrite::eFeatureReport);
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].nTarget, BulkDisplayImplementation::s_nColourReportId);
    EXPECT_EQ(features[0].collBytes, (Bytes{100, 50, 100, 100, 100, 100}));

    // Only an answer of exactly 3 bytes per display is taken.
    bus().setFeatureReport(m_nHID, BulkDisplayImplementation::s_nColourReportId, {1, 2, 3, 4, 5});
    // Five bytes are one short of the six for two displays, and the stored 0.5 stays.
    EXPECT_FALSE(bulk.retrieveDisplayContrasts());
    EXPECT_FLOAT_EQ(bulk.getDisplayContrast(65), 0.5f);
    bus().setFeatureReport(m_nHID, BulkDisplayImplementation::s_nColourReportId, {90, 80, 70, 60, 50, 240});
    EXPECT_TRUE(bulk.retrieveDisplayContrasts());
    EXPECT_FLOAT_EQ(bulk.getDisplayContrast(64), 0.9f);
    // The device answered 240 for this level, beyond the scale of 100, and it reads as 1.0.
    EXPECT_FLOAT_EQ(bulk.getDisplayContrast(130), 1.0f);

    bulk.resetDisplayContrasts();
    for (std::uint32_t id : {64u, 65u, 66u, 128u, 129u, 130u})
        EXPECT_FLOAT_EQ(bulk.getDisplayContrast(id), 1.0f);
    unsigned char levels[6] = {};
    ASSERT_TRUE(bulk.getDisplayContrastData(levels, sizeof(levels)));
    // A reset leaves 0xFF in the raw levels, not 100. Both read as 1.0 through getDisplayContrast,
    // so the raw bytes are compared as well.
    EXPECT_EQ(Bytes(std::begin(levels), std::end(levels)), Bytes(6, 0xFF));
}

TEST_F(DisplayImplementationTest, BulkUpdatesOfTheClientGoToThePipeUnchanged)
{
    start(kHalvarDisplays, true);
    ASSERT_TRUE(m_pController->isConnected());
    const Bytes update{0x84, 0, 1, 96, 0, 0, 0, 0, 0, 2, 0, 4, 0, 2, 0, 1, 0, 0, 0, 1, 0x40, 0, 1, 0};
    EXPECT_TRUE(sendDraw(1, {2, 4, 4, 5}, update));
    // Display words beyond the displays, data beyond the message and an empty payload send nothing.
    EXPECT_TRUE(sendDraw(2, {2, 4, 4, 5}, update));
    // Handed over directly, because the request path would refuse the claim of 4096 before it
    // reached the implementation.
    EXPECT_TRUE(drawDirectly(0, {2, 4, 4, 5}, update, 4096));
    EXPECT_TRUE(sendDraw(0, {2, 4, 4, 5}, Bytes()));
    const auto transfers = writesOf(m_nUSB, tVirtualWrite::eBulkTransfer);
    // Four draws were answered with success, but just the first, for display 1, became a transfer.
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].nTarget, kBulkOut);
    EXPECT_EQ(transfers[0].collBytes, update);

    // The service's own drawing: a whole white frame in one transfer on display 1.
    VX::UIA::Picture picture;
    picture.setSize(480, 272);
    picture.clear(0xFFFFFFFF);
    EXPECT_TRUE(display().drawDisplayEx(1, picture, nullptr, nullptr));
    EXPECT_FALSE(display().drawDisplayEx(2, picture, nullptr, nullptr));
    // The count includes the client's transfer from above, so the service's frame added exactly
    // one, and the refused display 2 none.
    EXPECT_EQ(writesOf(m_nUSB, tVirtualWrite::eBulkTransfer).size(), 2u);
    EXPECT_TRUE(writesOf(m_nHID, tVirtualWrite::eOutputReport).empty());

    // Disconnecting runs preDisconnect(), where the model closes the bulk interface.
    m_pController->disconnect();
    EXPECT_FALSE(bus().isOpen(m_nUSB));
}

TEST_F(DisplayImplementationTest, ABulkDrawWithoutTheBulkInterfaceIsAnsweredWithSuccessAndSendsNothing)
{
    // A bulk model without its pipe: start() still has to connect through the HID device, and just
    // the drawing has nowhere to go.
    start(kHalvarDisplays);
    EXPECT_TRUE(sendDraw(0, {0, 0, 2, 1}, Bytes(24, 0x11)));
    EXPECT_TRUE(bus().getWrites(m_nHID).empty());
}

} // namespace DisplayImplementationTests
