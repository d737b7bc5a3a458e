/*
 * Runs one set of tests over two controller models, each described by a small struct that supplies
 * its classes and numbers as compile-time members. Some tests work on a bare map: they write it as
 * text, change the text and read it back. Others go through a handler on a fake controller, where
 * switch presses and host MIDI go in and the current page, the LED levels and the loaded files are
 * read back. The last two tests guard the button defaults that assignments pick up while being
 * built, across threads and across an exception.
 */
#include "ConfigTestSupport.h"
#include "DeckoraMapTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinP4Map.h"
#include "vx/hwl2/models/Deckora/TrelkinK2.h"
#include "vx/hwl2/models/Deckora/TrelkinP4.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace DeckoraDJMapTests
{

namespace
{

using namespace VX::HWL2;
using namespace VX::HWL2::DJTEST;
namespace P4 = VX::HWL2::Deckora::TrelkinP4;
namespace K2 = VX::HWL2::Deckora::TrelkinK2;

/// What the shared tests need of a model: its classes, its shift switch, one button with an LED and the
/// numbers of that button on "Basic" and "Shift", and the factory channel of a unit.
struct tP4
{
    using Handler = P4::MapHandler;
    using Map = P4::Map;
    static constexpr unsigned kLEDCount = 80;
    static constexpr unsigned kShiftSwitch = P4::kShiftSwitch;
    static constexpr const char* kButton = "Sync";
    static constexpr unsigned kButtonSwitch = 27;
    static constexpr unsigned char kBasicNumber = 12;
    static constexpr unsigned char kShiftNumber = 51;
    // Units 0 to 3 land on channels 12 to 15, the last four of MIDI's sixteen. The other model
    // starts at channel 0, so the tests ask for the channel here and never write it out.
    static unsigned char channelOfUnit(unsigned unit) { return static_cast<unsigned char>(12 + unit); }
    // The two models' lookups take different arguments, so each struct wraps its own under one
    // name. The LED number comes back through the reference argument.
    static std::uint32_t buttonLED()
    {
        std::uint32_t led = 0;
        P4::getLEDForButton(kButtonSwitch, led, false);
        return led;
    }
};

// Must offer the same member names as the struct above, because the typed tests reach them through
// TypeParam and would not compile otherwise.
struct tK2
{
    using Handler = K2::MapHandler;
    using Map = K2::Map;
    static constexpr unsigned kLEDCount = 30;
    static constexpr unsigned kShiftSwitch = K2::kShiftSwitch;
    static constexpr const char* kButton = "Left Play";
    static constexpr unsigned kButtonSwitch = 0;
    static constexpr unsigned char kBasicNumber = 40;
    static constexpr unsigned char kShiftNumber = 84;
    static unsigned char channelOfUnit(unsigned unit) { return static_cast<unsigned char>(unit); }
    static std::uint32_t buttonLED()
    {
        std::uint32_t led = 0;
        K2::getLEDForButton(kButtonSwitch, led);
        return led;
    }
};

/// A handler of the model bound to a fake controller, attached and focused, its configuration folder a
/// fresh one.
template <class TModel>
class DeckoraDJMapTest : public VX::HWL2::Testing::ConfigFolderTest
{
protected:
    // The base class goes first so that its set-up is in place when the handler is made. TearDown
    // runs the other way round and releases the handler before the base class cleans up.
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        m_pHandler = VX::HWL2::MapHandler::make<Probe<typename TModel::Handler>>(&m_aController, 0);
        m_pHandler->setActive(true, true);
    }
    void TearDown() override
    {
        m_pHandler.reset();
        ConfigFolderTest::TearDown();
    }
    Probe<typename TModel::Handler>& handler() { return *m_pHandler; }
    // Asks the handler's map for page set 0 of section 0 at each call, so tests see the page that
    // is current at that moment.
    const AssignmentMapCollBase& pages() { return *handler().map().getPages(0, 0); }
    /// The factory template's text without its page set.
    static std::string textWithoutPages()
    {
        // Cuts from the opening tag through the closing one; 8 is the length of "</pages>". Were
        // the opening tag missing, erase would throw std::out_of_range, as from would then be
        // npos.
        std::string text = templateText(typename TModel::Map(0));
        const auto from = text.find("<pages>");
        const auto to = text.find("</pages>");
        EXPECT_NE(from, std::string::npos);
        return text.erase(from, to + 8 - from);
    }

    // Declared before the handle, so it is destroyed after it: the handler was given a pointer to
    // this controller.
    TESTING::FakeController m_aController{TModel::kLEDCount};
    VX::HWL2::MapHandler::tHandle<Probe<typename TModel::Handler>> m_pHandler;
};

using Models = ::testing::Types<tP4, tK2>;
// Instantiates each typed test below once per model. The fixture is a template there, so its
// members have to be reached through "this->".
TYPED_TEST_SUITE(DeckoraDJMapTest, Models);

TYPED_TEST(DeckoraDJMapTest, FileWithoutPagesLeavesOnlyGlobals)
{
    typename TypeParam::Map map(0);
    // A control outside the pages, on a switch that neither model uses for its test button (27 and
    // 0). It shows that reading clears the pages but leaves the rest of the map alone.
    map.addAssignment(new Assignment(IAssignment::eButton, "GlobalButton"),
                      makeControlId(ControlIdType::Switch, 99), 0, true);
    ASSERT_TRUE(readTemplateText(map, this->textWithoutPages()));
    EXPECT_EQ(map.getPages(0, 0)->getPageCount(), 0u);
    EXPECT_NE(map.getAssignmentByName("GlobalButton"), nullptr);
    EXPECT_EQ(map.getAssignmentByName(TypeParam::kButton), nullptr);
    EXPECT_EQ(map.getAssignmentByID(makeControlId(ControlIdType::Switch, TypeParam::kButtonSwitch)), nullptr);
    // Written again, the map still has a page set element, now with index 0 and no page.
    EXPECT_NE(templateText(map).find("<pages>\n    <current_index>0</current_index>\n  </pages>"),
              std::string::npos)
        << templateText(map);
}

TYPED_TEST(DeckoraDJMapTest, CurrentIndexBeyondThePagesLeavesTheFirstCurrent)
{
    typename TypeParam::Map written(0);
    // The second page must be current, or the text would not contain the index that is replaced
    // below.
    written.selectPage(0, 0, 1);
    std::string text = templateText(written);
    const std::string index = "<current_index>1</current_index>";
    const auto at = text.find(index);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, index.size(), "<current_index>7</current_index>");
    typename TypeParam::Map read(0);
    // Starts the reading map on page 1 as well. Ending on page 0 then proves that the bad index 7
    // reset it, and not that it had never moved.
    read.selectPage(0, 0, 1);
    ASSERT_TRUE(readTemplateText(read, text));
    EXPECT_EQ(read.getPages(0, 0)->getPageCount(), 2u);
    EXPECT_EQ(read.getCurrentPageIndex(0, 0), 0u);
}

TYPED_TEST(DeckoraDJMapTest, HostMidiForAHiddenPageCountsNotButIsKept)
{
    typename TypeParam::Map map(0);
    const unsigned char channel = TypeParam::channelOfUnit(0);
    // The return value tells whether the message hit the current page. The shift number belongs to
    // the hidden page and gives false, yet its value 127 is stored there and turns up once that
    // page is selected.
    EXPECT_FALSE(map.onMIDIEvents({controlChange(channel, TypeParam::kShiftNumber, 127)}, false));
    EXPECT_TRUE(map.onMIDIEvents({controlChange(channel, TypeParam::kBasicNumber, 127)}, false));
    map.selectPage(0, 0, 1);
    // A lookup by name through the map finds the button of the current page, which is why it now
    // has the shift number.
    const Assignment* shifted = map.getAssignmentByName(TypeParam::kButton);
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(shifted->getMidiID(), TypeParam::kShiftNumber);
    EXPECT_EQ(shifted->getExternalMidiValue(), 127);
    EXPECT_TRUE(shifted->isButtonLEDOn());
}

TYPED_TEST(DeckoraDJMapTest, FocusLossReleasesTheCurrentPageOnly)
{
    typename TypeParam::Map map(0);
    std::vector<MIDI::Event> out;
    // The button on the hidden page has to be fetched through its page, since the map's own lookup
    // would give the one on the current page. Both are held down when the focus goes.
    map.getPages(0, 0)->getPageAtIndex(1)->getAssignmentByName(TypeParam::kButton)->onButtonDown(out);
    map.getAssignmentByName(TypeParam::kButton)->onButtonDown(out);
    // Drops the events of the two presses, so that just the release remains to be counted.
    out.clear();
    map.onFocusLost(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].data1, TypeParam::kBasicNumber);
    EXPECT_EQ(out[0].data2, 0);
}

TYPED_TEST(DeckoraDJMapTest, ButtonLEDLevelsByStateAndUntouchedWithoutAssignment)
{
    // Levels of a button's LED: 128 when off, 228 when on and 0 when disabled. Without an
    // assignment the LED is not written at all.
    const std::uint32_t led = TypeParam::buttonLED();
    this->handler().update(IMapControllerSupport::eUpdateConnection);
    EXPECT_EQ(this->m_aController.getLEDLevel(led), 128);
    // The level is read with no update in between, so host MIDI must lead to a redraw by itself.
    // The disabled state further down is given a redraw first.
    this->handler().hostMidi({controlChange(TypeParam::channelOfUnit(0), TypeParam::kBasicNumber, 127)});
    EXPECT_EQ(this->m_aController.getLEDLevel(led), 228);
    this->handler().map().getAssignmentByName(TypeParam::kButton)->setEnabled(false);
    this->handler().update(IMapControllerSupport::eUpdateRedraw);
    EXPECT_EQ(this->m_aController.getLEDLevel(led), 0);

    ASSERT_TRUE(readTemplateText(this->handler().map(), this->textWithoutPages()));
    // 77 is none of the three levels a button can show, so any write by the redraw would be
    // noticed.
    this->m_aController.setLEDLevelByte(led, 77);
    this->handler().update(IMapControllerSupport::eUpdateRedraw);
    EXPECT_EQ(this->m_aController.getLEDLevel(led), 77);
}

TYPED_TEST(DeckoraDJMapTest, NoLEDsWhileDetachedOrDisconnectingButTheCauseIsRecorded)
{
    // A page change while detached draws nothing but still marks the map for saving, so the change
    // is not lost.
    this->handler().setActive(false, true);
    this->handler().update(IMapControllerSupport::eUpdatePage);
    EXPECT_TRUE(this->m_aController.getLEDWrites().empty());
    EXPECT_TRUE(this->handler().needsMapSaving());
    EXPECT_TRUE(this->handler().checkAndResetMapModificationState());

    this->handler().setActive(true, true);
    // Active again, so the disconnecting state alone has to hold back the LEDs here.
    this->handler().setDisconnecting(true);
    this->handler().update(IMapControllerSupport::eUpdateConnection);
    // Nothing in this test clears the list of writes, so it also shows that becoming active again
    // wrote no LED.
    EXPECT_TRUE(this->m_aController.getLEDWrites().empty());
    // A connection update, unlike the page update above, does not ask for the map to be saved.
    EXPECT_FALSE(this->handler().needsMapSaving());
}

TYPED_TEST(DeckoraDJMapTest, NewUnitLoadsItsOwnFileOnceAndBuildsOnItsChannel)
{
    // Changing from unit 0 to 1 loads one file named after the type and the unit. The button then
    // sits on channel 13 for the first model and on channel 1 for the second.
    this->handler().setDeviceID(1);
    ASSERT_EQ(this->handler().m_vecLoadedFiles.size(), 1u);
    EXPECT_EQ(this->handler().m_vecLoadedFiles[0], this->handler().getTypeName() + "-1.mws");
    EXPECT_EQ(this->handler().getDeviceID(), 1u);
    EXPECT_EQ(this->handler().map().getAssignmentByName(TypeParam::kButton)->getChannel(),
              TypeParam::channelOfUnit(1));
    // The same unit again must not load the file a second time, or changes made since would be
    // overwritten.
    this->handler().setDeviceID(1);
    EXPECT_EQ(this->handler().m_vecLoadedFiles.size(), 1u);
    // The new item comes as a raw pointer that the caller has to delete. It is built for the
    // handler's present unit, not for unit 0.
    std::unique_ptr<ControllerMap> fresh(this->handler().createNewItem());
    EXPECT_EQ(fresh->getAssignmentByName(TypeParam::kButton)->getChannel(), TypeParam::channelOfUnit(1));
}

TYPED_TEST(DeckoraDJMapTest, ShiftIsMomentaryByDefaultAndTogglesWithShiftMode1)
{
    // By default the second page lasts as long as the switch is held: the press goes to page 1 and
    // the release back to page 0.
    this->handler().press(TypeParam::kShiftSwitch, true);
    EXPECT_EQ(this->pages().getCurrentPageIndex(), 1u);
    EXPECT_EQ(this->pages().getCurrentPage()->getPageName(), "Shift");
    this->handler().press(TypeParam::kShiftSwitch, false);
    EXPECT_EQ(this->pages().getCurrentPageIndex(), 0u);

    // In mode 1 the release does nothing and each press changes the page: the first press and
    // release stay on "Shift", the next press returns to "Basic".
    this->handler().map().setTemplateIntegerProperty(kMapPropShiftMode, 1, 1);
    this->handler().press(TypeParam::kShiftSwitch, true);
    this->handler().press(TypeParam::kShiftSwitch, false);
    EXPECT_EQ(this->pages().getCurrentPage()->getPageName(), "Shift");
    this->handler().press(TypeParam::kShiftSwitch, true);
    EXPECT_EQ(this->pages().getCurrentPage()->getPageName(), "Basic");
}

TYPED_TEST(DeckoraDJMapTest, FactoryTemplatesWriteReadAndWriteTheSameBytes)
{
    for (bool live : {false, true})
    {
        // Written from unit 3 and read into a map of unit 0. The two differ in their channels, for
        // instance 15 and 12 on the first model, so equal bytes mean that the channels came from
        // the text. The live flag must be the same for writing and reading.
        const std::string first = templateText(typename TypeParam::Map(3), live);
        typename TypeParam::Map read(0);
        ASSERT_TRUE(readTemplateText(read, first, live));
        EXPECT_EQ(templateText(read, live), first) << live;
    }
}

TYPED_TEST(DeckoraDJMapTest, TemplatesBuiltOnSeveralThreadsEqualSingleThreadBuilds)
{
    // Two threads build factory maps while two others build buttons under changed defaults. If
    // threads shared the defaults, increment buttons would slip into the templates, or toggle
    // buttons into the other threads.
    const std::string reference = templateText(typename TypeParam::Map(1));
    constexpr int kRounds = 20;
    std::atomic<bool> go{false};
    std::atomic<int> wrongTemplates{0};
    std::atomic<int> wrongButtons{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&]
            {
                // Holds the thread until all four exist, so that the builds really overlap.
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < kRounds; ++i)
                    if (templateText(typename TypeParam::Map(1)) != reference)
                        ++wrongTemplates;
            });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&]
            {
                // This thread builds with defaults of its own: increment buttons whose LED lights while held.
                const ButtonDefaultsGuard defaults(IButtonAssignment::eIncrement, true);
                // The guard above is already in force during the wait, so the changed defaults are
                // set up before this thread's first build.
                while (!go.load())
                    std::this_thread::yield();
                // One assignment is far less work than a whole map, hence twenty times as many
                // rounds, 400 in all, to keep both kinds of thread busy side by side.
                for (int i = 0; i < kRounds * 20; ++i)
                {
                    const Assignment plain(IAssignment::eButton, "Plain");
                    if (plain.getButtonBehavior() != IButtonAssignment::eIncrement)
                        ++wrongButtons;
                }
            });
    go = true;
    for (std::thread& t : threads)
        t.join();
    // Read after the joins, when no thread can still count. The threads only count, and the checks
    // are made here on the main thread.
    EXPECT_EQ(wrongTemplates.load(), 0);
    EXPECT_EQ(wrongButtons.load(), 0);
    // This thread's defaults are as they were.
    EXPECT_EQ(IButtonAssignment::getDefaultButtonBehaviorInternal(), IButtonAssignment::eToggle);
    EXPECT_FALSE(ILEDControl::getDefaultLEDOnIfButtonDown());
}

TEST(DeckoraDJDefaultsTest, GuardRestoresTheDefaultsAlsoWhenBuildingThrows)
{
    try
    {
        // Lives inside the try block, so unwinding destroys it before the catch block is entered.
        // The checks after the catch therefore see what its destructor restored.
        const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, true);
        EXPECT_EQ(IButtonAssignment::getDefaultButtonBehaviorInternal(), IButtonAssignment::eGate);
        EXPECT_TRUE(ILEDControl::getDefaultLEDOnIfButtonDown());
        throw std::bad_alloc();
    }
    catch (const std::bad_alloc&)
    {
    }
    EXPECT_EQ(IButtonAssignment::getDefaultButtonBehaviorInternal(), IButtonAssignment::eToggle);
    EXPECT_FALSE(ILEDControl::getDefaultLEDOnIfButtonDown());
    // A factory build leaves them as they were too.
    const P4::Map p4(0);
    // Both maps are still alive when the defaults are checked, so the restoring must happen while
    // building and not when a map is destroyed.
    const K2::Map k2(0);
    EXPECT_EQ(IButtonAssignment::getDefaultButtonBehaviorInternal(), IButtonAssignment::eToggle);
    EXPECT_FALSE(ILEDControl::getDefaultLEDOnIfButtonDown());
}

} // namespace

} // namespace DeckoraDJMapTests
