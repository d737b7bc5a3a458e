/*
 * Tests the handlers of the V3, R6 and R9 models together with the thread that draws their
 * screens. A fixture makes the handler on a fake controller with 320 LEDs and fake displays, with
 * updates set to run synchronously, so results can be read right after a call. Input goes in as
 * switch, encoder, poti or property events; the checks look at LED levels, at properties written
 * to the device and at pixels. Pixels are rebuilt by replaying the recorded draws, and text is
 * checked by rendering the expected string with the same font and cropper. Resources and the
 * controller must exist before the handler is made, and the handler must be gone before they are.
 */
#include "ConfigTestSupport.h"

#include "vx/gp/FourCC.h"
#include "vx/gp/ResourceBundle.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/LEDInfo.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/MappingDisplayState.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/maps/Deckora/DisplayStatics.h"
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/models/Deckora/TrelkinR9.h"
#include "vx/hwl2/models/Deckora/TrelkinV3.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/SynchronousUpdates.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/FreeType.h"
#include "vx/uia/Picture.h"
#include "vx/uia/StringCropper.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace DeckoraScreenModelsTests
{
namespace
{

using namespace VX::HWL2;
using VX::GP::makeFourCC;
using VX::HWL2::Testing::ConfigFolderTest;
using VX::HWL2::TESTING::FakeController;
using VX::HWL2::TESTING::FakeLCDDisplay;
using VX::UIA::Picture;
using VX::UIA::Testing::checkFilled;
using VX::UIA::Testing::checkPixels;
using VX::UIA::Testing::countPixels;
using VX::UIA::Testing::pixelAt;
using Thread = MapHandlerUpdateThread;
using Deckora::DETAIL::ScreenThread;

// Colours are packed as alpha, red, green and blue from the top byte down, so 0xFF000080 further
// below is an opaque dark blue.
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kCell = 0xFF101010;
constexpr std::uint32_t kStoreSettings = makeFourCC("FUsr");
// The three LED levels the models use: lit, idle but available, and off. The difference between
// kUnlit and kDark matters, as a control of a deck that is not shown is off and not merely unlit.
constexpr std::uint8_t kLit = 228;
constexpr std::uint8_t kUnlit = 128;
constexpr std::uint8_t kDark = 0;

/// A handler of a model whose device is present and focused.
template <class TBase>
class Handler : public TBase
{
public:
    template <class... TArgs>
    explicit Handler(TArgs&&... args) : TBase(std::forward<TArgs>(args)...)
    {
        // The base class depends on a template parameter, so its members are reached through
        // this-> here and in the methods below.
        this->m_bDevicePresent = true;
        this->m_bHasFocus = true;
    }
    // Dereferences the current map without a check, so a template must exist. It takes no lock
    // either, and the methods below that change the map take one themselves.
    ControllerMap& map() { return *this->getCurMapUnlocked(); }
    void refresh()
    {
        // The update runs under the write lock. This full refresh is the yardstick for the event
        // tests, which compare its result with what a single event left behind.
        typename TBase::tAutoLock lock(*this, TBase::eLockWrite);
        this->updateController(typename TBase::tUpdateData(TBase::eUpdateConnection));
    }
    Assignment& button(unsigned s)
    {
        // The lookup result is dereferenced at once, so this may be used just for switches that
        // have an assignment.
        return *map().getAssignmentByID(makeControlId(ControlIdType::Switch, s));
    }
    void selectDeckPage(unsigned section, unsigned long page)
    {
        {
            // The inner block ends the lock before refresh, which takes the write lock on its own.
            typename TBase::tAutoLock lock(*this, TBase::eLockWrite);
            map().selectPage(0, section, page);
        }
        refresh();
    }
    void setWrapMode(unsigned value)
    {
        // The property belongs to a template and not to the handler, so it is set on each of them.
        // The mode then holds whichever template a test selects next.
        for (unsigned long t = 0; t < this->getNumTemplates(); ++t)
        {
            typename TBase::tAutoLock lock(*this, TBase::eLockWrite);
            this->m_vecMaps[t]->setTemplateIntegerProperty(kMapPropWrapMode, value, 0);
        }
        refresh();
    }
};

using V3Handler = Handler<Deckora::TrelkinV3::MapHandler>;
using R6Handler = Handler<Deckora::TrelkinR6::MapHandler>;
using R9Handler = Handler<Deckora::TrelkinR9::MapHandler>;

/// What a fake display shows: every draw applied in order over black.
std::unique_ptr<Picture> shownPicture(const FakeLCDDisplay& lcd, unsigned display)
{
    auto picture = std::make_unique<Picture>();
    Picture& shown = *picture;
    shown.setSize(480, 272);
    shown.clear(kBlack);
    for (const auto& draw : lcd.getDraws())
    {
        // One log holds the draws for all displays of the device, so those for the other display
        // are skipped.
        if (draw.m_nDisplay != display)
            continue;
        // A draw without a rectangle replaces the full picture.
        const VX::GP::Rect rect =
            draw.m_bHasRect ? draw.m_aRect : VX::GP::Rect{0, 0, draw.m_nWidth, draw.m_nHeight};
        // The pixels are addressed with the full width of the draw even when it has a rectangle:
        // for a width of 480, pixel (3, 2) is entry 2 * 480 + 3 = 963. The rectangle selects what
        // is copied; it is not the origin of the data.
        for (int y = rect.y1; y < rect.y2; ++y)
            for (int x = rect.x1; x < rect.x2; ++x)
                shown.setPixelUC(
                    x, y, draw.m_vecPixels[std::size_t(y) * std::size_t(draw.m_nWidth) + std::size_t(x)]);
    }
    return picture;
}

/// Text as the screens draw it, for comparing boxes: the build's font 18 on a library of the test's own.
class ReferenceText
{
public:
    ReferenceText() { m_aLibrary.init(); }
    ~ReferenceText()
    {
        // The fonts were made from the library, so they are destroyed before it is shut down.
        for (auto& font : m_vecFonts)
            font->destroy();
        m_aLibrary.deInit();
    }
    /// The box of `picture` as `text` cropped to the box in `size` over a plain `background` shows it.
    /// Compares the `compared` part of the box.
    std::string check(const Picture& picture, const VX::GP::Rect& box, const VX::GP::Rect& compared,
                      const std::string& text, int size, std::uint32_t colour,
                      VX::UIA::Font::eAlignment alignment, std::uint32_t background)
    {
        VX::UIA::Font& font = fontOf(size);
        Picture expected;
        expected.setSize(picture.getWidth(), picture.getHeight());
        expected.clear(background);
        // The text is cropped with the cropper that belongs to the model, to the width of the full
        // box and not of the compared part. Expected and drawn text are thus shortened at the same
        // place.
        const std::string cropped =
            Deckora::TrelkinV3::s_stringCropper.cropString(text, font, box.getWidth());
        font.renderText(expected, box, cropped.c_str(), colour, alignment);
        // Compares exact colours, row by row, and reports the first pixel that differs. The
        // compared area can be smaller than the box, which lets a test leave out rows or columns
        // where something else is drawn.
        for (int y = compared.y1; y < compared.y2; ++y)
            for (int x = compared.x1; x < compared.x2; ++x)
                if (expected.getPixelUC(x, y) != picture.getPixelUC(x, y))
                    return "\"" + text + "\" differs at (" + std::to_string(x) + ", " + std::to_string(y) +
                           ")";
        // An empty string means that the areas match, so a failed expectation prints the text and
        // the position.
        return "";
    }
    VX::UIA::Font& fontOf(int size)
    {
        // Fonts are made on first request and kept by size, so repeated checks in one test share a
        // font.
        for (std::size_t k = 0; k < m_vecSizes.size(); ++k)
            if (m_vecSizes[k] == size)
                return *m_vecFonts[k];
        VX::UIA::Font::CreateData data;
        data.resourceId = 18;
        data.size = size;
        data.freeType = &m_aLibrary;
        m_vecFonts.push_back(std::make_unique<VX::UIA::Font>());
        m_vecFonts.back()->create(data);
        m_vecSizes.push_back(size);
        return *m_vecFonts.back();
    }

private:
    VX::UIA::DETAIL::FreeType m_aLibrary;
    // Entry k goes with entry k of m_vecSizes, so both have to grow together. The fonts are held
    // by pointer so that references returned by fontOf stay valid when the vector grows.
    std::vector<std::unique_ptr<VX::UIA::Font>> m_vecFonts;
    std::vector<int> m_vecSizes;
};

/// A model's handler on a fake controller with its displays, run synchronously, the device focused.
template <class THandler>
class ScreenModelTest : public ConfigFolderTest
{
protected:
    // The number under which the last test of the file loads the settings background. Here it is
    // given a generated picture, so pixel checks can compare with one known colour.
    static constexpr std::uint32_t kBackground = 13013;

    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        // Font and picture are registered before start makes the handler, whose screens are drawn
        // with them.
        ASSERT_TRUE(m_aResources.addFont(18));
        m_aResources.addPNG(kBackground, 480, 272);
    }
    void TearDown() override
    {
        // The handler goes before the base class tears down its part and while the fake controller
        // is still alive.
        m_pHandler.reset();
        ConfigFolderTest::TearDown();
    }
    template <class... TArgs>
    void start(unsigned displays, TArgs&&... args)
    {
        // The displays are set up before the handler is made and the connection is reported, so it
        // meets the fake device with the right number of displays.
        m_aController.setLCDDisplayCount(displays, VX::HWL2::Display::eDataFormat(0));
        m_pHandler = VX::HWL2::MapHandler::make<THandler>(&m_aController, std::forward<TArgs>(args)...);
        m_pHandler->onConnectionStateChanged(true, true);
    }
    THandler& handler() { return *m_pHandler; }
    ScreenThread& thread() { return m_pHandler->getScreenThread(); }
    FakeLCDDisplay& lcd() { return *m_aController.getFakeLCDDisplay(); }
    std::uint8_t ledLevel(unsigned index) const { return m_aController.getLEDLevel(index); }
    std::unique_ptr<Picture> shown(unsigned display) { return shownPicture(lcd(), display); }
    void press(unsigned s)
    {
        // A full press and release. Tests that care about what happens between the two call
        // handleNavigationSwitch themselves.
        handler().handleNavigationSwitch(s, true);
        handler().handleNavigationSwitch(s, false);
    }
    unsigned storeCount() const
    {
        unsigned count = 0;
        // Counts the requests with value 1 in the property log, so clearing the log also restarts
        // this count.
        for (const auto& set : m_aController.getPropertySets())
            count += set.m_nId == kStoreSettings && set.m_nValue == 1 ? 1 : 0;
        return count;
    }
    /// Gives the RGB LED of switch `s` (the model's `lookup`) its layout on the fake; its red LED.
    unsigned rgbLED(bool (*lookup)(std::uint32_t, std::uint32_t, std::uint32_t&), unsigned s)
    {
        // The lookup yields the index of the red component. Green and blue follow directly after
        // it, so the loop describes led, led + 1 and led + 2 as components 0, 1 and 2.
        std::uint32_t led = 0;
        EXPECT_TRUE(lookup(s, 0, led));
        for (std::uint8_t c = 0; c < 3; ++c)
        {
            LEDInfo info;
            info.index = led + c;
            info.colorType = LEDInfo::eColorTypeRGB;
            info.colorComponent = c;
            m_aController.setLEDLayout(info);
        }
        return led;
    }
    /// A knob or fader event sets only what it changed: after each of its values, the LEDs and the
    /// mapping screen's knob and fader cells stand as a full refresh leaves them.
    void expectEventsLeaveWhatARefreshLeaves(unsigned poti)
    {
        // Both ends and a value in between. Each differs from the one before, so each event brings
        // a real change.
        for (const float value : {1.0f, 0.0f, 0.6f})
        {
            ControlEventsRecord<MsgPotisChanged> record{Timestamp()};
            record.addEntry(ValueEvent{poti, value});
            handler().onPotiEvents(record);
            // LEDs and cells are copied before the refresh, because the refresh overwrites both.
            std::vector<std::uint8_t> leds;
            for (unsigned l = 0; l < 320; ++l)
                leds.push_back(ledLevel(l));
            // Eight knobs first and the faders after them, so fader c is found at cells[8 + c] in
            // the comparison below.
            std::vector<Mapping::KnobState> cells(std::begin(thread().m_aKnobs), std::end(thread().m_aKnobs));
            cells.insert(cells.end(), std::begin(thread().m_arrScreenFaders),
                         std::end(thread().m_arrScreenFaders));

            // If the event forgot a cell or an LED, the refresh corrects it, and the difference
            // from the copy shows up below.
            handler().refresh();
            for (unsigned l = 0; l < 320; ++l)
                EXPECT_EQ(ledLevel(l), leds[l]) << "poti " << poti << " at " << value << ", LED " << l;
            for (std::size_t c = 0; c < 8; ++c)
            {
                EXPECT_TRUE(Mapping::sameValues(thread().m_aKnobs[c], cells[c])) << poti << " knob " << c;
                EXPECT_TRUE(Mapping::sameValues(thread().m_arrScreenFaders[c], cells[8 + c]))
                    << poti << " fader " << c;
            }
        }
    }
    /// A button event sets only what it changed: after each press and release of every switch the model
    /// scans, the LEDs and the mapping screen's button and pad cells stand as a full refresh leaves them.
    void expectButtonEventsLeaveWhatARefreshLeaves(unsigned switches)
    {
        const auto snapshot = [this]()
        {
            std::vector<std::uint8_t> leds;
            for (unsigned l = 0; l < 320; ++l)
                leds.push_back(ledLevel(l));
            return leds;
        };
        // Writes each cell out as text, so that one comparison covers label, flags, value and
        // level, and a failure prints something readable. The pad colours of the same index are
        // added to both the button and the pad entry.
        const auto cells = [this]()
        {
            std::vector<std::string> texts;
            for (std::size_t c = 0; c < std::size(thread().m_arrScreenButtons); ++c)
                for (const Mapping::ButtonState* cell :
                     {&thread().m_arrScreenButtons[c], &thread().m_arrScreenPads[c]})
                    texts.push_back(std::string(cell->m_strLabel) + " " + std::to_string(cell->m_nFlags) +
                                    " " + std::to_string(cell->m_nValue) + " " +
                                    std::to_string(cell->m_fLevel) + " " +
                                    std::to_string(thread().m_arrPadLitColors[c]) + " " +
                                    std::to_string(thread().m_arrPadUnlitColors[c]));
            return texts;
        };
        // State is carried from one switch to the next without a reset, so a switch that changes
        // the page or the screen affects those that follow. Release follows press directly, so no
        // switch stays held.
        for (unsigned s = 0; s < switches; ++s)
            for (const bool pressed : {true, false})
            {
                ControlEventsRecord<MsgSwitchesChanged> record{Timestamp()};
                record.addEntry(SwitchEvent{s, pressed ? 1u : 0u});
                handler().onSwitchEvents(record);
                // Taken before the refresh: these are the results of the event alone, which the
                // refresh must not change.
                const std::vector<std::uint8_t> leds = snapshot();
                const std::vector<std::string> shown = cells();
                handler().refresh();
                EXPECT_EQ(snapshot(), leds) << "switch " << s << (pressed ? " pressed" : " released");
                EXPECT_EQ(cells(), shown) << "switch " << s << (pressed ? " pressed" : " released");
            }
    }
    /// Colour of the background picture the test resources made.
    static std::uint32_t background() { return VX::HWL2::TESTING::TestResources::frameColour(0); }

    // The order of these members counts: resources, synchronous mode and controller are made
    // before the handler and destroyed after it. The pointer is empty until start is called.
    VX::HWL2::TESTING::TestResources m_aResources;
    VX::HWL2::TESTING::ScopedSynchronousUpdates m_aSynchronous;
    FakeController m_aController{320};
    VX::HWL2::MapHandler::tHandle<THandler> m_pHandler;
};

// ---------------------------------------------------------------------------------------------------
// Settings button

/// One model's settings switch (left display), its arrow LEDs and their level on the settings screen, and
/// one of its touch switches.
struct V3Settings
{
    using tHandler = V3Handler;
    static constexpr unsigned kDisplays = 1, kSettings = 5, kNextLED = 36, kPreviousLED = 32, kTouch = 57;
    static constexpr std::uint8_t kArrowsOnSettings = kDark;
};
struct R6Settings
{
    using tHandler = R6Handler;
    // Unlike the other two models, this one keeps its arrows lit on the settings screen, hence the
    // different level below.
    static constexpr unsigned kDisplays = 2, kSettings = 38, kNextLED = 35, kPreviousLED = 31, kTouch = 85;
    // The R6's arrows step the selected setting there.
    static constexpr std::uint8_t kArrowsOnSettings = kLit;
};
struct R9Settings
{
    using tHandler = R9Handler;
    static constexpr unsigned kDisplays = 2, kSettings = 5, kNextLED = 36, kPreviousLED = 32, kTouch = 49;
    static constexpr std::uint8_t kArrowsOnSettings = kDark;
};

template <class TSettings>
class SettingsButtonTest : public ScreenModelTest<typename TSettings::tHandler>
{
protected:
    using tBase = ScreenModelTest<typename TSettings::tHandler>;
    void startAt(std::uint64_t ticks)
    {
        // The ticks are nanoseconds. The test clock is installed before the handler is made, so
        // the time since the start that the settings button looks at is counted on this clock.
        m_pClock = std::make_unique<VX::GP::Testing::ScopedTestClock>(ticks);
        // The V3 handler takes one more constructor argument than the handlers of the other two
        // models.
        if constexpr (std::is_same_v<TSettings, V3Settings>)
            this->start(TSettings::kDisplays, 0u);
        else
            this->start(TSettings::kDisplays);
    }
    void TearDown() override
    {
        // The handler is destroyed first, while the test clock is still installed.
        tBase::TearDown();
        m_pClock.reset();
    }
    std::unique_ptr<VX::GP::Testing::ScopedTestClock> m_pClock;
};

using SettingsModels = ::testing::Types<V3Settings, R6Settings, R9Settings>;
TYPED_TEST_SUITE(SettingsButtonTest, SettingsModels);

TYPED_TEST(SettingsButtonTest, APressWithin800msOpensQuickSettingsAndTheNextLeavesMidiMode)
{
    // Late in a 32-bit millisecond clock's life: the whole clock counts, nothing wraps.
    this->startAt((std::uint64_t(0xFFFFFF00u) + 5) * 1000000u);
    // One millisecond under the limit of 800. The start lies 251 ms before a 32-bit millisecond
    // count would wrap, so these 799 ms cross that point; a truncated clock would show up here.
    this->m_pClock->advance(std::chrono::milliseconds(799));
    this->handler().handleNavigationSwitch(TypeParam::kSettings, true);
    EXPECT_EQ(this->handler().getScreen(), Thread::eSettings);
    // The release is consumed as well, and it does not count as the next press: the screen stays
    // and no device mode has been sent.
    EXPECT_TRUE(this->handler().handleNavigationSwitch(TypeParam::kSettings, false));
    EXPECT_EQ(this->handler().getScreen(), Thread::eSettings);
    EXPECT_TRUE(this->m_aController.getDeviceModes().empty());
    // The second press acts on the way down. It hands the device over with a mode request, and the
    // drawing thread is stopped afterwards.
    this->handler().handleNavigationSwitch(TypeParam::kSettings, true);
    EXPECT_EQ(this->m_aController.getDeviceModes(), std::vector<std::uint32_t>{makeFourCC("APP ")});
    EXPECT_FALSE(this->thread().isStarted());
}

TYPED_TEST(SettingsButtonTest, LatePressesToggleMappingAndSettings)
{
    this->startAt(1000000000u);
    // Exactly 800 ms is already too late for the quick way in, so the presses below just toggle
    // between the two screens.
    this->m_pClock->advance(std::chrono::milliseconds(800));
    this->handler().changeScreen(Thread::eSettings, true);
    this->press(TypeParam::kSettings); // first press, not quick: the mapping screen
    EXPECT_EQ(this->handler().getScreen(), Thread::eMapping);
    this->press(TypeParam::kSettings);
    EXPECT_EQ(this->handler().getScreen(), Thread::eSettings);
    this->press(TypeParam::kSettings);
    EXPECT_EQ(this->handler().getScreen(), Thread::eMapping);
    // However many late presses follow, none of them leaves MIDI mode.
    EXPECT_TRUE(this->m_aController.getDeviceModes().empty());
}

TYPED_TEST(SettingsButtonTest, ALateFirstPressOnTheMappingScreenShowsSettings)
{
    this->startAt(1000000000u);
    this->m_pClock->advance(std::chrono::milliseconds(800));
    // The toggle depends on the screen shown and not on a count of presses: here the mapping
    // screen is up, so the first press goes to the settings.
    this->press(TypeParam::kSettings);
    EXPECT_EQ(this->handler().getScreen(), Thread::eSettings);
    this->press(TypeParam::kSettings);
    EXPECT_EQ(this->handler().getScreen(), Thread::eMapping);
}

TYPED_TEST(SettingsButtonTest, TheSettingsScreenSetsItsArrowsAndTakesTheTouches)
{
    this->startAt(1000000000u);
    this->handler().changeScreen(Thread::eSettings, true);
    // The expected level comes from the model's constants, since the arrows are dark on two models
    // and lit on the R6.
    EXPECT_EQ(this->ledLevel(TypeParam::kNextLED), TypeParam::kArrowsOnSettings);
    EXPECT_EQ(this->ledLevel(TypeParam::kPreviousLED), TypeParam::kArrowsOnSettings);
    // A touch feeds the settings screen and sends no MIDI (consumed); on the mapping screen it plays.
    EXPECT_TRUE(this->handler().handleNavigationSwitch(TypeParam::kTouch, true));
    EXPECT_TRUE(this->handler().handleNavigationSwitch(TypeParam::kTouch, false));
    this->handler().changeScreen(Thread::eMapping, true);
    EXPECT_FALSE(this->handler().handleNavigationSwitch(TypeParam::kTouch, true));
}

TYPED_TEST(SettingsButtonTest, ScreensOfADrawerThatMakesItsResourcesOnFirstUseLookTheSame)
{
    // Each screen as a drawer made as usual shows it, then as one whose fonts and pictures wait for the
    // first screen: that one is drawn under the model's font lock, which making the fonts takes as well.
    std::vector<std::unique_ptr<Picture>> expected;
    // The usual way has to run first, because it fills the list of pictures that the second round
    // is compared with.
    for (const bool onFirstUse : {false, true})
    {
        // The switch is shared by all drawers, so it is on just while this handler is made and is
        // put back right after.
        VX::HWL2::Display::DataDefs::setResourcesOnFirstUse(onFirstUse);
        this->startAt(1000000000u);
        VX::HWL2::Display::DataDefs::setResourcesOnFirstUse(false);
        for (const Thread::eScreen screen : {Thread::eMapping, Thread::eSettings})
        {
            this->handler().changeScreen(screen, true);
            for (unsigned display = 0; display < TypeParam::kDisplays; ++display)
            {
                std::unique_ptr<Picture> shown = this->shown(display);
                ASSERT_NE(shown, nullptr) << onFirstUse << " " << screen << " " << display;
                if (!onFirstUse)
                {
                    expected.push_back(std::move(shown));
                    continue;
                }
                // The list holds the mapping displays first and then the settings displays. With
                // two displays, the second display of the settings screen is entry 2 + 1 = 3.
                const Picture& before =
                    *expected.at((screen == Thread::eMapping ? 0 : TypeParam::kDisplays) + display);
                // Counting the pixels gives one failure with a number instead of one for each
                // pixel.
                int differing = 0;
                for (int y = 0; y < before.getHeight(); ++y)
                    for (int x = 0; x < before.getWidth(); ++x)
                        differing += before.getPixelUC(x, y) != shown->getPixelUC(x, y) ? 1 : 0;
                EXPECT_EQ(differing, 0) << "screen " << screen << ", display " << display;
            }
        }
        // Handler and clock are dropped inside the loop, since startAt makes new ones for the
        // second round.
        this->m_pHandler.reset();
        this->m_pClock.reset();
    }
}

// ---------------------------------------------------------------------------------------------------
// LEDs of the V3

class TrelkinV3LEDTest : public ScreenModelTest<V3Handler>
{
protected:
    void SetUp() override
    {
        ScreenModelTest::SetUp();
        start(1, 0u);
    }
    std::uint32_t rgbOf(unsigned led) const
    {
        // Packs three neighbouring LEDs, red first, into the layout of the palette colours, so
        // they can be compared as one number.
        return 0xFF000000u | std::uint32_t(ledLevel(led)) << 16 | std::uint32_t(ledLevel(led + 1)) << 8 |
               ledLevel(led + 2);
    }
};

TEST_F(TrelkinV3LEDTest, TwoLEDSwitchesFollowTheDeckOfTheirSection)
{
    handler().refresh();
    // Switches of a deck section have one LED for each of its two decks. With deck A shown, 45 is
    // unlit and 44 is dark; after the change to deck C below, the two swap roles.
    EXPECT_EQ(ledLevel(45), kUnlit); // hotcue, deck A
    EXPECT_EQ(ledLevel(44), kDark);
    EXPECT_EQ(ledLevel(57), kUnlit); // sync
    EXPECT_EQ(ledLevel(56), kDark);
    for (unsigned l = 64; l <= 67; ++l)
        EXPECT_EQ(ledLevel(l), kUnlit) << l;
    EXPECT_EQ(ledLevel(54), kLit); // deck A indicator
    EXPECT_EQ(ledLevel(55), kUnlit);

    // The host lights both buttons.
    handler().button(51).setExternalMidiValue(127);
    handler().button(54).setExternalMidiValue(127);
    handler().refresh();
    EXPECT_EQ(ledLevel(45), kLit);
    EXPECT_EQ(ledLevel(57), kLit);
    EXPECT_EQ(ledLevel(56), kDark);
    // The values go back to 0 before the page changes, so that the levels expected for deck C come
    // from the page and not from the host.
    handler().button(51).setExternalMidiValue(0);
    handler().button(54).setExternalMidiValue(0);

    handler().selectDeckPage(0, 3); // deck C, shift page
    EXPECT_EQ(ledLevel(45), kDark);
    EXPECT_EQ(ledLevel(44), kUnlit);
    EXPECT_EQ(ledLevel(56), kDark);
    for (unsigned l = 60; l <= 63; ++l)
        EXPECT_EQ(ledLevel(l), kUnlit) << l;
    // The group 64 to 67 goes dark at the moment its counterpart 60 to 63 becomes available, so
    // one of the two groups is in use at a time.
    for (unsigned l = 64; l <= 67; ++l)
        EXPECT_EQ(ledLevel(l), kDark) << l;
    // 53 is lit for deck C as 54 was for deck A, and 55 has changed from unlit to lit along with
    // the shift page.
    EXPECT_EQ(ledLevel(53), kLit);
    EXPECT_EQ(ledLevel(55), kLit);
}

TEST_F(TrelkinV3LEDTest, ButtonEventsLeaveLEDsAndScreenCellsAsAFullRefreshDoes)
{
    // Runs through switch numbers 0 to 127, those without an assignment included.
    expectButtonEventsLeaveWhatARefreshLeaves(128);
}

TEST_F(TrelkinV3LEDTest, ArrowLEDsShowWhereTheTemplatesGo)
{
    // With a single template there is nowhere to go, so both arrows are unlit, though not dark.
    EXPECT_EQ(ledLevel(32), kUnlit);
    EXPECT_EQ(ledLevel(36), kUnlit);
    EXPECT_EQ(ledLevel(29), kLit);
    handler().addTemplate("Second", false);
    handler().addTemplate("Third", false);
    // With value 0 both arrows are lit on the first template, so stepping back from it leads
    // somewhere. With value 1 the list ends there and the previous arrow goes out.
    handler().setWrapMode(0);
    EXPECT_EQ(ledLevel(32), kLit);
    EXPECT_EQ(ledLevel(36), kLit);
    handler().setWrapMode(1);
    EXPECT_EQ(ledLevel(32), kUnlit);
    EXPECT_EQ(ledLevel(36), kLit);
    // Index 2 is the last of the three templates, so the arrows swap: previous is lit, and next
    // has no target.
    handler().selectTemplate(2, true);
    EXPECT_EQ(ledLevel(32), kLit);
    EXPECT_EQ(ledLevel(36), kUnlit);
    handler().changeScreen(Thread::eSettings, true);
    EXPECT_EQ(ledLevel(32), kDark);
    EXPECT_EQ(ledLevel(36), kDark);
    EXPECT_EQ(ledLevel(30), kDark);
}

TEST_F(TrelkinV3LEDTest, ColourButtonsShowPaletteSixOrTheHostColour)
{
    const unsigned s = 43; // pad 1
    const unsigned led = rgbLED(&Deckora::TrelkinV3::getRGBLEDForButton, s);
    Assignment& pad = handler().button(s);
    // The colour update of this model needs three children, which the end of this test relies on.
    ASSERT_EQ(pad.getChildren().size(), 3u);
    Assignment& first = *pad.getChildren()[0];
    const ColorPalette& palette6 = ColorDB::s_arrDeviceToColors[6];

    first.setLEDColorMode(ILEDProperties::eSingle);
    first.setLEDOnColorIndex(25); // beyond the palette: white
    handler().refresh();
    // The host value is still 0, so the dimmed form of the colour is expected. The mask drops the
    // alpha byte, which the LEDs do not carry.
    EXPECT_EQ(rgbOf(led) & 0xFFFFFFu, palette6[18].m_nDimmed & 0xFFFFFFu);

    first.setLEDColorMode(ILEDProperties::eIndexed);
    // In indexed mode the host value holds both colour and state: 127 is 31 * 4 + 3, so the colour
    // is 31 and the low two bits give state 3.
    pad.setExternalMidiValue(127);
    handler().refresh();
    const ColorPalette& devicePalette = *m_aController.getColorPalette();
    EXPECT_EQ(rgbOf(led) & 0xFFFFFFu, devicePalette[18].m_nLit & 0xFFFFFFu); // colour 31: white, state 3

    // Without all three children the LED keeps what it shows.
    const std::uint32_t before = rgbOf(led);
    first.setLEDColorMode(ILEDProperties::eSingle);
    const std::vector<Assignment*> children = pad.getChildren();
    pad.setChildren({children[0], children[1]});
    // A different colour is chosen on purpose: if the LED were updated with two children, its
    // value would change and the comparison would fail.
    first.setLEDOnColorIndex(3);
    handler().refresh();
    EXPECT_EQ(rgbOf(led), before);
    // Restores the full list, so the map is torn down with the children it had before.
    pad.setChildren(children);
}

// ---------------------------------------------------------------------------------------------------
// R9 and R6 specifics

class TrelkinR9Test : public ScreenModelTest<R9Handler>
{
protected:
    void SetUp() override
    {
        ScreenModelTest::SetUp();
        start(2);
    }
};

TEST_F(TrelkinR9Test, HostColourUsesTheLowBitsUpToColour18)
{
    const unsigned s = 35; // left pad 1
    const unsigned led = rgbLED(&Deckora::TrelkinR9::getRGBLEDForButton, s);
    Assignment& pad = handler().button(s);
    // One child is enough here, whereas the V3 test above requires three.
    ASSERT_GE(pad.getChildren().size(), 1u);
    pad.getChildren()[0]->setLEDColorMode(ILEDProperties::eIndexed);
    pad.setExternalMidiValue(127);
    handler().refresh();
    // Colour number 18 is the palette's grey (colours count from 1), state 3 its half value.
    const std::uint32_t grey = (*m_aController.getColorPalette())[17].m_nLit;
    // The same host value of 127 that gives palette entry 18 on the V3 ends at entry 17 on this
    // model.
    EXPECT_EQ(ledLevel(led), (grey >> 16) & 0xFF);
    EXPECT_EQ(ledLevel(led + 2), grey & 0xFF);
    // The mixer switches without assignment are dark.
    for (unsigned l = 298; l <= 307; ++l)
        EXPECT_EQ(ledLevel(l), kDark) << l;
}

// Knob 1 and fader 1 (poti 9) show on the screen only.
TEST_F(TrelkinR9Test, KnobAndFaderEventsLeaveLEDsAndScreenCellsAsAFullRefreshDoes)
{
    for (const unsigned poti : {0u, 1u, 9u})
        expectEventsLeaveWhatARefreshLeaves(poti);
}

TEST_F(TrelkinR9Test, ButtonEventsLeaveLEDsAndScreenCellsAsAFullRefreshDoes)
{
    expectButtonEventsLeaveWhatARefreshLeaves(128);
}

TEST_F(TrelkinR9Test, SettingsScreenArrowsAreDarkAndTouchesNeverSendMidi)
{
    handler().changeScreen(Thread::eSettings, true);
    EXPECT_EQ(ledLevel(32), kDark);
    EXPECT_EQ(ledLevel(154), kDark);
    EXPECT_TRUE(handler().handleNavigationSwitch(49, true));
    EXPECT_TRUE(handler().handleNavigationSwitch(49, false));
    // The switch is consumed even though there is no template to go to, so it does not reach the
    // host as MIDI, and the index stays 0.
    EXPECT_TRUE(handler().handleNavigationSwitch(14, true)); // next: no template there
    EXPECT_EQ(handler().getCurrentTemplateIndex(), 0u);
    handler().changeScreen(Thread::eMapping, true);
    EXPECT_FALSE(handler().handleNavigationSwitch(49, true));
}

TEST_F(TrelkinR9Test, ScreenshotSwitchSavesBothDisplaysAndStillSendsMidi)
{
    const std::string folder = m_aTemp.path() + "/shots";
    // The folder is created up front, before a screenshot is requested.
    std::filesystem::create_directories(folder);
    // These options are shared state outside the handler. They are on for one press and are reset
    // before the assertion, so a failing check cannot leave them on for later tests.
    Display::DataDefs::applyScreenshotOptions(true, folder);
    EXPECT_FALSE(handler().handleNavigationSwitch(6, true));
    Display::DataDefs::applyScreenshotOptions(false, "");
    ASSERT_TRUE(VX::GP::Testing::exists(folder + "/screenshot.tga"));
}

class TrelkinR6Test : public ScreenModelTest<R6Handler>
{
protected:
    void SetUp() override
    {
        ScreenModelTest::SetUp();
        start(2);
    }
};

TEST_F(TrelkinR6Test, ArrowsStepTheSelectedColourSettingOnTheSettingsScreen)
{
    handler().changeScreen(Thread::eSettings, true);
    EXPECT_EQ(ledLevel(31), kLit);
    EXPECT_EQ(ledLevel(139), kLit);
    std::vector<std::uint32_t> forward;
    // Four steps through four settings run 1, 2, 3 and back to 0. The three steps back then start
    // at 0, wrap to 3 and end at 1.
    for (int k = 0; k < 4; ++k)
    {
        press(26);
        forward.push_back(thread().m_arrSelectedRGBParam[0]);
    }
    EXPECT_EQ(forward, (std::vector<std::uint32_t>{1, 2, 3, 0}));
    std::vector<std::uint32_t> back;
    for (int k = 0; k < 3; ++k)
    {
        press(32);
        back.push_back(thread().m_arrSelectedRGBParam[0]);
    }
    EXPECT_EQ(back, (std::vector<std::uint32_t>{3, 2, 1}));
    // The arrows pressed belong to the left display, so the selection of the right one must not
    // move.
    EXPECT_EQ(thread().m_arrSelectedRGBParam[1], 0u);
    // The left loop encoder changes the selected setting of the left display: the green gain.
    const float before = lcd().getDisplayContrast(65);
    EXPECT_TRUE(handler().handleNavigationEncoder(1, -1));
    EXPECT_NEAR(lcd().getDisplayContrast(65), before - 0.01f, 1e-6f);
}

TEST_F(TrelkinR6Test, ButtonEventsLeaveLEDsAndScreenCellsAsAFullRefreshDoes)
{
    expectButtonEventsLeaveWhatARefreshLeaves(128);
}

TEST_F(TrelkinR6Test, TheBandWithoutFadersStaysBlack)
{
    for (unsigned d = 0; d < 2; ++d)
    {
        const std::unique_ptr<Picture> shownOne = shown(d);
        const Picture& picture = *shownOne;
        EXPECT_EQ(checkFilled(picture, {0, 55, 480, 113}, kBlack), "") << d;
        // The band below must hold something other than black. Without this check, a screen that
        // was not drawn at all would pass the test.
        EXPECT_NE(checkFilled(picture, {0, 116, 480, 152}, kBlack), "") << d;
    }
}

// ---------------------------------------------------------------------------------------------------
// Settings of the screen thread

class TrelkinV3SettingsTest : public ScreenModelTest<V3Handler>
{
protected:
    void SetUp() override
    {
        ScreenModelTest::SetUp();
        start(1, 0u);
        handler().changeScreen(Thread::eSettings, true);
    }
};

TEST_F(TrelkinV3SettingsTest, TouchPropertyValuesGiveSensitivities)
{
    const struct
    {
        // Three levels spread over 0 to 1, so the sensitivity is half the value. Larger values
        // stop at the top: 5 gives 1.0 and not 2.5.
        unsigned nValue;
        float fSensitivity;
    } cases[] = {{0, 0.0f}, {1, 0.5f}, {2, 1.0f}, {5, 1.0f}};
    // Counted after the setup, which may write properties of its own.
    const std::size_t written = m_aController.getPropertySets().size();
    for (const auto& c : cases)
    {
        handler().onUIntPropertyChanged(makeFourCC("ET0t"), c.nValue);
        EXPECT_EQ(thread().getTouchSensitivity(1), c.fSensitivity) << c.nValue;
    }
    // A level the unit reported (or the editor has just written) is not written back.
    EXPECT_EQ(m_aController.getPropertySets().size(), written);
}

TEST_F(TrelkinV3SettingsTest, TouchLevelsRoundHalvesToEvenAndSameLevelsKeepTheValue)
{
    // The level is twice the sensitivity, rounded: 0.75 gives 1.5 and goes up to 2, while 0.25
    // gives 0.5 and goes down to 0. Rounding halves upwards would turn the second into 1.
    thread().applyTouchCalibrationValueForGroup(0, 0.75f);
    EXPECT_EQ(m_aController.getPropertySets().back().m_nValue, 2u);
    thread().applyTouchCalibrationValueForGroup(0, 0.25f);
    EXPECT_EQ(m_aController.getPropertySets().back().m_nId, makeFourCC("NT0t"));
    EXPECT_EQ(m_aController.getPropertySets().back().m_nValue, 0u);
    thread().applyTouchCalibrationValueForGroup(2, 1.0f);
    // 0.6 gives 1.2 and so level 1, a change from level 2, and the value is taken. 0.55 gives 1.1,
    // again level 1, so it is dropped and 0.6 stays.
    thread().applyTouchCalibrationValueForGroup(2, 0.6f);
    thread().applyTouchCalibrationValueForGroup(2, 0.55f);
    EXPECT_EQ(thread().getTouchSensitivity(2), 0.6f);
}

TEST_F(TrelkinV3SettingsTest, BacklightAndGainsChangeTheDeviceOnlyWhenTheirLevelMoves)
{
    // Far below the range on purpose: the backlight stops at 1 and does not go to 0, which would
    // leave the screen dark.
    thread().incDisplayBacklight(0, -5.0f);
    EXPECT_EQ(lcd().getDisplayBacklight(0), 1u);
    thread().incDisplayColor(0, 0, 0.5f);
    const float start = lcd().getDisplayContrast(64);
    // Too small to move the level, so the device keeps its value, but the step is remembered. The
    // second one brings the sum to -0.008, and the contrast then moves by the whole sum and not by
    // the last step alone.
    thread().incDisplayColor(0, 0, -0.004f);
    EXPECT_EQ(lcd().getDisplayContrast(64), start);
    thread().incDisplayColor(0, 0, -0.004f);
    EXPECT_NEAR(lcd().getDisplayContrast(64), start - 0.008f, 1e-6f);
    // The fourth knob steps the backlight on the settings screen.
    EXPECT_TRUE(handler().handleNavigationPoti(3, 0.5f));
    // Half the range on top of the 1 left from above gives 51. This works because the stored value
    // had stopped at the lower bound too, and had not kept the full -5.
    EXPECT_EQ(lcd().getDisplayBacklight(0), 51u);
}

TEST_F(TrelkinV3SettingsTest, ResetSetsFullGainsAndBacklight80AndUndoAfterItWritesNothing)
{
    // One gain and the backlight are moved first, so that the reset has something to change back.
    thread().incDisplayColor(0, 1, -0.3f);
    thread().incDisplayBacklight(0, 0.3f);
    EXPECT_TRUE(handler().handleNavigationSwitch(3, true)); // Reset is selected
    EXPECT_TRUE(handler().handleNavigationSwitch(3, false));
    EXPECT_EQ(lcd().getDisplayContrast(65), 1.0f);
    EXPECT_EQ(lcd().getDisplayBacklight(0), 80u);
    // Turning the encoder moves the selection from Reset to Undo, which is kept as a property of
    // the template. The switch then triggers whichever is selected.
    EXPECT_TRUE(handler().handleNavigationEncoder(1, 1)); // Undo
    EXPECT_EQ(handler().map().getTemplateIntegerProperty(kMapPropResetUndoSelection, 0), 1u);
    // Clears the log after the reset has written its values, so an empty log at the end speaks for
    // the undo alone.
    m_aController.clearLog();
    const std::size_t draws = lcd().getDraws().size();
    handler().handleNavigationSwitch(3, true);
    EXPECT_TRUE(m_aController.getPropertySets().empty());
    EXPECT_EQ(lcd().getDraws().size(), draws);
}

TEST_F(TrelkinV3SettingsTest, LeavingTheSettingsScreenAfterAChangeStoresOnce)
{
    thread().incDisplayBacklight(0, 0.1f);
    handler().changeScreen(Thread::eMapping, true);
    EXPECT_EQ(storeCount(), 1u);
    // A visit without a change must not store again, so the count stays at 1 after leaving.
    handler().changeScreen(Thread::eSettings, true);
    handler().changeScreen(Thread::eMapping, true);
    EXPECT_EQ(storeCount(), 1u);
    handler().changeScreen(Thread::eSettings, true);
    thread().incDisplayColor(0, 2, -0.1f);
    // A change that has not been stored yet is also saved when the connection state changes while
    // the settings screen is still open.
    handler().onConnectionStateChanged(true, false); // the controller goes
    EXPECT_EQ(storeCount(), 2u);
}

TEST(DeckoraTouchActivityTest, AGroupStaysActiveWhileAnyOfItsTouchesIsHeld)
{
    ScreenThread::TouchActivityMonitor monitor;
    int calls = 0;
    monitor.setCallback([&calls] { ++calls; });
    // The callback reports a change of the group and not of a single touch: it comes with the
    // first finger down and the last one up, which makes two calls for four events.
    monitor.onTouchEvent(3, 64, true);
    monitor.onTouchEvent(3, 65, true);
    EXPECT_EQ(calls, 1);
    monitor.onTouchEvent(3, 64, false);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(monitor.isGroupActive(3));
    monitor.onTouchEvent(3, 65, false);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(monitor.isGroupActive(3));
    EXPECT_FALSE(monitor.isGroupActive(1));
}

// ---------------------------------------------------------------------------------------------------
// Drawing

TEST_F(TrelkinV3SettingsTest, ColourPageShowsTitlesAndTruncatedPercentages)
{
    // 0.999 is 99.9 percent and must show as "99%", so the text is cut off and not rounded to
    // "100%".
    const float gains[2][3] = {{0.999f, 0.8f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    thread().applyRGBCalibrationValues(gains, 0.8f);
    const std::unique_ptr<Picture> shownOne = shown(0);
    const Picture& picture = *shownOne;
    const std::uint32_t field = background();
    ReferenceText text;
    using A = VX::UIA::Font;
    EXPECT_EQ(text.check(picture, {0, 192, 480, 214}, {0, 192, 480, 214}, "RGB", 12, kWhite, A::eAlignCenter,
                         field),
              "");
    const char* const titles[4] = {"RED", "GREEN", "BLUE", "BRIGHTNESS"};
    const char* const values[4] = {"99%", "80%", "100%", "80%"};
    for (int i = 0; i < 4; ++i)
    {
        // Four columns of 120 pixels each, so column 3 starts at 360.
        const int x0 = 120 * i;
        // The title of the second column sits one pixel further right than the others relative to
        // its column.
        const VX::GP::Rect title =
            i == 1 ? VX::GP::Rect{x0 + 9, 214, x0 + 111, 226} : VX::GP::Rect{x0 + 8, 214, x0 + 110, 226};
        // The comparison stops at row 224, although the title box runs to 226, because the box of
        // the value starts there and shares those rows.
        EXPECT_EQ(text.check(picture, title, {title.x1, 214, title.x2, 224}, titles[i], 12, 0xFF505050,
                             A::eAlignLeft, field),
                  "");
        const VX::GP::Rect value{title.x1, 224, title.x2, 262};
        // Skips the top three rows of the value box, which touch the end of the title, and its
        // last two rows.
        EXPECT_EQ(text.check(picture, value, {value.x1, 227, value.x2, 260}, values[i], 20, kWhite,
                             A::eAlignLeft, field),
                  "");
    }
    // The backlight meter: 0.8 of a 102-pixel bar, white end lines.
    EXPECT_EQ(checkPixels(picture, {{369, 264, 0xFF484848},
                                    {369 + 79, 264, kWhite},
                                    {369 + 80, 264, kWhite},
                                    {369 + 81, 264, 0xFF202020}}),
              "");
}

/// Shows the touch page of the settings screen (nothing in the device switches it on).
void showTouchPage(ScreenThread& thread)
{
    {
        // The flag belongs to the data the screens are drawn from, so it is set under that data's
        // mutex. The lock ends before the redraw is requested.
        std::lock_guard<std::recursive_mutex> lock(thread.getDisplayDataMutex());
        thread.m_bTouchPage = true;
    }
    // Marks the display as outdated; the next call does the drawing at once, so the caller can
    // look at the pixels afterwards.
    thread.invalidateDisplays(0);
    thread.performPendingUpdates();
}

TEST_F(TrelkinV3SettingsTest, TouchPageShowsEachGroupsLevelWhetherItIsTouchedAndItsMeter)
{
    // Twice these values gives the levels 0, 1, 2 and 1, which appear below as "LOW", "MED",
    // "HIGH" and "MED".
    const float sensitivities[4] = {0.0f, 0.5f, 1.0f, 0.5f};
    for (unsigned group = 0; group < 4; ++group)
        thread().applyTouchCalibrationValueForGroup(group, sensitivities[group]);
    thread().getTouchActivityMonitor().onTouchEvent(2, 62, true);
    showTouchPage(thread());
    const std::unique_ptr<Picture> shownOne = shown(0);
    const Picture& picture = *shownOne;
    // The touch page has a plain fill here, not the background picture that the colour page shows.
    constexpr std::uint32_t field = 0xFF101010;
    ReferenceText text;
    using A = VX::UIA::Font;
    EXPECT_EQ(text.check(picture, {0, 192, 480, 214}, {0, 192, 480, 214}, "TOUCH", 12, kWhite,
                         A::eAlignCenter, field),
              "");
    const char* const titles[4] = {"ENCODERS", "ENDLESS KNOBS", "KNOBS", "FADERS"};
    const char* const levels[4] = {"LOW", "MED", "HIGH", "MED"};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const int x0 = 120 * i, x1 = x0 + 120;
        EXPECT_EQ(text.check(picture, {x0 + 8, 214, x1 - 8, 226}, {x0 + 8, 216, x1 - 8, 226}, titles[i], 12,
                             0xFF505050, A::eAlignLeft, field),
                  "");
        // The compared part ends 52 pixels before the column's right edge to leave out the
        // indicator, which is probed at 45 pixels from that edge.
        EXPECT_EQ(text.check(picture, {x0 + 8, 231, x1 - 8, 269}, {x0 + 8, 231, x1 - 52, 258}, levels[i], 20,
                             kWhite, A::eAlignment(A::eAlignLeft | A::eAlignTop), field),
                  "");
        // The indicator: white while the group is touched; its top row under the text.
        EXPECT_EQ(pixelAt(picture, x1 - 45, 234), i == 2 ? kWhite : kBlack);
        // Three steps of 33 pixels from x0 + 9: lit up to the group's level.
        const int level = i == 0 ? 0 : (i == 2 ? 2 : 1);
        // The steps start 35 pixels apart: 33 for the step and 2 for the gap. That is why the
        // pixel at offset 33 shows the plain fill. The first step is lit even at the lowest level.
        EXPECT_EQ(checkPixels(picture, {{x0 + 9, 264, 0xFF484848},
                                        {x0 + 9 + 35, 264, level >= 1 ? 0xFF484848 : 0xFF202020},
                                        {x0 + 9 + 70, 264, level == 2 ? 0xFF484848 : 0xFF202020},
                                        {x0 + 9 + 33, 264, field}}),
                  "");
    }
    // "Reset" and "Undo" sit lower on the touch page.
    EXPECT_EQ(pixelAt(picture, 110, 81), kWhite);
    EXPECT_EQ(pixelAt(picture, 110, 37), background());

    // Released: the indicator goes dark with the next redraw.
    thread().getTouchActivityMonitor().onTouchEvent(2, 62, false);
    // The release alone changes no pixel; it leaves a pending redraw that is carried out here.
    thread().performPendingUpdates();
    EXPECT_EQ(pixelAt(*shown(0), 240 + 75, 234), kBlack);
}

TEST_F(TrelkinR6Test, OnTheTouchPageTheArrowsChooseAGroupAndOnlyTheLeftEncoderStepsIt)
{
    handler().changeScreen(Thread::eSettings, true);
    // Puts the group at the middle level, so there is exactly one level left above it for the
    // steps below.
    thread().applyTouchCalibrationValueForGroup(1, 0.5f);
    showTouchPage(thread());
    press(26);
    EXPECT_EQ(thread().m_arrSelectedTouchGroup[0], 1u);
    EXPECT_EQ(thread().m_arrSelectedRGBParam[0], 0u) << "the colour page keeps its selection";
    m_aController.clearLog();
    // Index 1 is the right display. The log was cleared just before, so it stays empty if these
    // calls have no effect on the touch settings.
    for (int k = 0; k < 5; ++k)
        thread().changeSelectedParameterValue(1, true);
    EXPECT_TRUE(m_aController.getPropertySets().empty()) << "the right display changes no touch setting";
    // Many small steps, but one change of level, from 1 to 2. Further steps stay at the top and
    // send nothing, so the log holds a single pair of writes, one for each side.
    for (int k = 0; k < 30; ++k)
        thread().changeSelectedParameterValue(0, true);
    const auto sets = m_aController.getPropertySets();
    ASSERT_EQ(sets.size(), 2u) << "one step of the level, for both decks";
    EXPECT_EQ(sets[0].m_nId, makeFourCC("PT0l"));
    EXPECT_EQ(sets[1].m_nId, makeFourCC("PT0r"));
    EXPECT_EQ(sets[1].m_nValue, 2u);
    // Two groups, the selected one underlined.
    const std::unique_ptr<Picture> shownOne = shown(0);
    ReferenceText text;
    // Column 1's title box {128, 214, 232, 226}, its text moved by (-1, +4), the underline below the box's
    // top.
    const int underline = 214 + text.fontOf(12).getCharHeight();
    EXPECT_EQ(text.check(*shownOne, {127, 218, 231, 230}, {127, 218, 231, underline}, "KNOBS", 12, 0xFF505050,
                         VX::UIA::Font::eAlignLeft, 0xFF101010),
              "");
    EXPECT_EQ(pixelAt(*shownOne, 128, underline), 0xFF505050u);
    EXPECT_EQ(pixelAt(*shownOne, 8, underline), 0xFF101010u) << "group 0 is not selected";
    EXPECT_EQ(checkFilled(*shownOne, {240, 216, 480, 272}, 0xFF101010), "") << "no third column";
    // The page has two groups on this model, so a second step wraps from 1 back to 0.
    press(26);
    EXPECT_EQ(thread().m_arrSelectedTouchGroup[0], 0u);
}

class TrelkinV3MappingTest : public ScreenModelTest<V3Handler>
{
protected:
    void SetUp() override
    {
        ScreenModelTest::SetUp();
        start(1, 0u);
    }
    void renameTemplate(const std::string& name)
    {
        // The new name reaches the screen with the refresh, so the pixels can be checked right
        // after this call.
        handler().setTemplateName(0, name);
        handler().refresh();
    }
};

TEST_F(TrelkinV3MappingTest, TemplateBarShowsTheNameInUpperCaseCroppedToItsWidth)
{
    ReferenceText text;
    const VX::GP::Rect box{18, 204, 456, 232};
    // One row shorter than the text box, so the bottom row is left out of the comparison.
    const VX::GP::Rect inBar{18, 204, 456, 231};
    renameTemplate("");
    EXPECT_EQ(
        text.check(*shown(0), box, inBar, "<UNNAMED>", 12, kWhite, VX::UIA::Font::eAlignCenter, 0xFF404040),
        "");
    // Far too long for the bar and in lower case, so one name tests both the change to capitals
    // and the cropping.
    const std::string longName(80, 'w');
    renameTemplate(longName);
    const std::string upper(80, 'W');
    // 438 is the width of the box, 456 - 18. The result has to fit that width and end in a dot,
    // which shows that the name was really shortened.
    const std::string cropped = Deckora::TrelkinV3::s_stringCropper.cropString(upper, text.fontOf(12), 438);
    EXPECT_EQ(cropped.back(), '.');
    EXPECT_LE(text.fontOf(12).getStringWidth(cropped.c_str()), 438);
    EXPECT_EQ(text.check(*shown(0), box, inBar, upper, 12, kWhite, VX::UIA::Font::eAlignCenter, 0xFF404040),
              "");
    // One template: both arrows grey.
    EXPECT_EQ(checkPixels(*shown(0), {{13, 213, 0xFF989898}, {466, 213, 0xFF989898}}), "");
}

TEST_F(TrelkinV3MappingTest, RedrawsSendOnlyWhatChangedAndRepeatAFailedSend)
{
    const std::size_t draws = lcd().getDraws().size();
    ASSERT_GT(draws, 0u);
    // Asks for a redraw although nothing has changed. The new picture equals the last one sent, so
    // no draw may reach the display.
    thread().invalidateDisplays(0);
    thread().performPendingUpdates();
    EXPECT_EQ(lcd().getDraws().size(), draws);

    handler().button(7).setLabel("Renamed"); // button cell 0
    handler().refresh();
    ASSERT_EQ(lcd().getDraws().size(), draws + 1);
    const auto draw = lcd().getDraws().back();
    EXPECT_TRUE(draw.m_bHasRect);
    EXPECT_FALSE(draw.m_aRect.isEmpty());
    // The draw must stay within the area of button cell 0, so changing one label does not send the
    // rest of the screen again.
    EXPECT_TRUE((VX::GP::Rect{3, 3, 118, 25}).containsRect(draw.m_aRect));
    ReferenceText text;
    EXPECT_EQ(text.check(*shown(0), {3, 4, 118, 25}, {5, 5, 116, 24}, "Renamed", 12, kWhite,
                         VX::UIA::Font::eAlignCenter, kCell),
              "");

    // A display that refuses a draw gets the same rectangle again with the next redraw.
    class RefusingDisplay : public FakeLCDDisplay
    {
    public:
        RefusingDisplay() : FakeLCDDisplay(1, VX::HWL2::Display::eDataFormat(0)) {}
        bool drawDisplayEx(std::uint32_t display, const Picture& picture, const VX::GP::Rect* rect,
                           const Picture* previous) override
        {
            // Returns before the base class records the draw, so a refused draw leaves no trace in
            // the list that is counted below.
            if (m_bRefuse)
                return false;
            return FakeLCDDisplay::drawDisplayEx(display, picture, rect, previous);
        }
        bool m_bRefuse = true;
    } refusing;
    // The test changes the cells and calls the drawing steps itself, so it holds the mutex that
    // guards the display data.
    std::lock_guard<std::recursive_mutex> lock(thread().getDisplayDataMutex());
    thread().m_arrScreenButtons[1].m_nFlags |= Mapping::eFlagEnabled;
    thread().m_arrScreenButtons[1].m_nValue = 1;
    // Renders into the thread's own picture. Sending is a separate step, so the same picture can
    // be offered to the refusing display twice.
    thread().drawMapping();
    thread().drawTo(&refusing, false);
    refusing.m_bRefuse = false;
    // Nothing is drawn in between, so the rectangle must still be pending from the refused
    // attempt. It is the area of button cell 1, the one that was changed.
    thread().drawTo(&refusing, false);
    ASSERT_EQ(refusing.getDraws().size(), 1u);
    EXPECT_EQ(refusing.getDraws()[0].m_aRect, (VX::GP::Rect{121, 3, 238, 24}));
}

TEST_F(TrelkinV3MappingTest, PadTextContrastsWithItsLitColour)
{
    std::lock_guard<std::recursive_mutex> lock(thread().getDisplayDataMutex());
    // The two pads differ in nothing but their lit colour, so a different text colour must come
    // from it.
    for (unsigned k : {0u, 1u})
    {
        Mapping::ButtonState& pad = thread().m_arrScreenPads[k];
        VX::HWL2::Display::DataDefs::copyText(pad.m_strLabel, "Pad");
        pad.m_nFlags = Mapping::eFlagEnabled;
        pad.m_nValue = 1;
    }
    thread().m_arrPadLitColors[0] = 0xFF000080; // dark blue still counts as bright
    thread().m_arrPadLitColors[1] = kBlack;
    thread().drawMapping();
    // Reads the picture of the thread directly, since nothing was sent to the display after
    // drawMapping.
    const Picture& picture = thread().getScreenPicture(0);
    ReferenceText text;
    EXPECT_EQ(text.check(picture, {3, 117, 118, 153}, {5, 118, 116, 152}, "Pad", 12, kCell,
                         VX::UIA::Font::eAlignCenter, 0xFF000080),
              "");
    EXPECT_EQ(text.check(picture, {121, 117, 238, 153}, {123, 118, 236, 152}, "Pad", 12, kWhite,
                         VX::UIA::Font::eAlignCenter, kBlack),
              "");
    EXPECT_EQ(pixelAt(picture, 10, 120), 0xFF000080u);
}

TEST_F(TrelkinV3MappingTest, BarsAndFadersSitWhereTheirValuesSay)
{
    // One picture serves all the calls without being cleared in between, so each call has to
    // repaint the bar. Pixel 9 is white after the first call and must be back to 0xFF202020 after
    // the second.
    Picture picture;
    picture.setSize(480, 272);
    picture.clear(kBlack);
    const VX::GP::Rect knob{8, 246, 110, 274};
    thread().renderMidiERP(picture, knob, "", false, 0.0f, 0);
    EXPECT_EQ(checkPixels(picture, {{8, 265, kWhite}, {9, 265, kWhite}, {10, 265, 0xFF202020}}), "");
    // With the flag set, the bar counts from its centre: 0.5 puts the marker in the middle at 59
    // and 60, and 1.0 moves it to the right end with the fill starting beside the centre. Without
    // the flag, 0.0 sits at the left end.
    thread().renderMidiERP(picture, knob, "", true, 0.5f, 0);
    EXPECT_EQ(checkPixels(picture, {{58, 265, 0xFF202020},
                                    {59, 265, kWhite},
                                    {60, 265, kWhite},
                                    {61, 265, 0xFF202020},
                                    {9, 265, 0xFF202020}}),
              "");
    thread().renderMidiERP(picture, knob, "", true, 1.0f, 0);
    EXPECT_EQ(checkPixels(picture, {{61, 265, 0xFF484848}, {110, 265, kWhite}, {111, 265, kWhite}}), "");

    thread().renderMidiFader(picture, {3, 55, 118, 113}, "", 0.5f, 0);
    // At row 80 the handle spans columns 74 to 97, four more on either side than the track columns
    // 78 and 93. At row 63, above the handle, the track is seen alone.
    EXPECT_EQ(checkPixels(picture, {{78, 63, 0xFF2B2B2B},
                                    {77, 63, kCell},
                                    {93, 63, 0xFF2B2B2B},
                                    {74, 80, 0xFF6B6B6B},
                                    {97, 80, 0xFF6B6B6B},
                                    {73, 80, kCell},
                                    {98, 80, kCell},
                                    {78, 84, 0xFF6B6B6B}}),
              "");
}

class BundleModule : public VX::UIA::AppModule
{
public:
    // Does no work of its own; the module is needed just to carry the resource bundle for the test
    // below.
    bool init() override { return true; }
    void deInit(bool) override {}
};

TEST(DeckoraScreenResourcesTest, TheShippedSettingsBackgroundIsAFullScreenPicture)
{
    // Declared before the module, which is given its address, so it is destroyed after it.
    VX::GP::ResourceBundle bundle(VX_HWL2_TEST_RESOURCE_DIR);
    BundleModule module;
    module.setOSInstance(&bundle);
    Picture picture;
    // Loads the picture from the resource folder, under the number that the fixtures above fill
    // with a generated one. It must have the full 480 by 272 pixels of a display.
    ASSERT_TRUE(Display::DataDefs::loadPNG(picture, 13013));
    EXPECT_EQ(picture.getWidth(), 480);
    EXPECT_EQ(picture.getHeight(), 272);
}

} // namespace
} // namespace DeckoraScreenModelsTests
