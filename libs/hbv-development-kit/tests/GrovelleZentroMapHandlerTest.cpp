/*
 * Drives the Zentro map handler against a fake controller and checks what comes out: page changes
 * in the current map, MIDI events, SysEx messages and LED levels. A press enters as a switch event
 * through onSwitchEvents; the handler either selects a page with it or lets the assignment send
 * its MIDI, and the fake controller logs the result. That log runs on through a test, so clearLog
 * marks the point from which sends and writes count. Code that edits the map directly holds the
 * handler's write lock while it does so.
 */
#include "ConfigTestSupport.h"
#include "DeckoraMapTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/maps/Grovelle/ZentroMap.h"
#include "vx/hwl2/maps/Grovelle/ZentroMapHandler.h"
#include "vx/hwl2/models/GrovelleZentro.h"
#include "vx/hwl2/testing/FakeController.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GrovelleZentroMapHandlerTests
{
namespace
{

using namespace VX::HWL2;
using VX::HWL2::Testing::ConfigFolderTest;
namespace Zentro = VX::HWL2::GrovelleZentro;
using Bytes = std::vector<std::uint8_t>;

// The level expected of an LED shown as available: the transport LEDs without the focus, and LED
// 27 with it.
constexpr std::uint8_t kAvailable = 128;

/// A fake controller with the Zentro's LEDs.
class FakeZentro : public TESTING::FakeController
{
public:
    FakeZentro() : FakeController(221) { setPaletteIndex(0); }
    // Both LED queries go to the Zentro's own functions, so the handler works with the real LED
    // layout while its writes land in the fake's log.
    bool getLEDInfo(LEDInfo& info) const override { return Zentro::getLEDInfo(info); }
    bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info) const override
    {
        return Zentro::getLEDForControl(type, index, info);
    }
};

/// A handler whose device is present.
class TestZentroHandler : public Zentro::MapHandler
{
public:
    TestZentroHandler(ControllerBase* controller, unsigned id) : MapHandler(controller, id)
    {
        m_bDevicePresent = true;
        m_bHasFocus = true;
    }
    // The cast is unchecked, so the current map has to be a Zentro::Map. No lock is taken here;
    // callers that edit the map take it themselves.
    Zentro::Map& currentMap() { return static_cast<Zentro::Map&>(*getCurMapUnlocked()); }
    void setFocus(bool focus) { m_bHasFocus = focus; }
    // Runs the connection update directly under the write lock, so a test can read the LED log as
    // soon as this returns.
    void refresh()
    {
        tAutoLock lock(*this, eLockWrite);
        updateController(tUpdateData(eUpdateConnection));
    }
    /// The current template read from its own text with `element` added: the file a user saved.
    void loadWith(const std::string& element)
    {
        tAutoLock lock(*this, eLockWrite);
        std::string text = DJTEST::templateText(currentMap());
        // The search for '>' starts at "<midi-map", so anything before the root tag is passed over
        // and the element becomes the root's first child: "<midi-map name='T'><a/>" gets it
        // between the two tags.
        text.insert(text.find('>', text.find("<midi-map")) + 1, element);
        // A failed ASSERT_TRUE leaves this helper but not the calling test, so a test that depends
        // on the load checks the map again itself.
        ASSERT_TRUE(DJTEST::readTemplateText(currentMap(), text));
    }
};

class GrovelleZentroMapHandlerTest : public ConfigFolderTest
{
protected:
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        m_pHandler = VX::HWL2::MapHandler::make<TestZentroHandler>(&m_aController, 0);
        // Building the handler may already write to the controller; clearing the log here lets a
        // test compare the whole log with what it caused.
        m_aController.clearLog();
    }
    void TearDown() override
    {
        // The handler works with the controller and the base fixture's setup, so it is destroyed
        // before the base is taken down.
        m_pHandler.reset();
        ConfigFolderTest::TearDown();
    }

    TestZentroHandler& handler() { return *m_pHandler; }
    // Sends a record with one event, value 1 for down and 0 for up, so the press takes the
    // handler's full event path and not just handleNavigationSwitch.
    void press(unsigned index, bool pressed)
    {
        ControlEventsRecord<MsgSwitchesChanged> record{Timestamp()};
        record.addEntry(SwitchEvent{index, pressed ? 1u : 0u});
        handler().onSwitchEvents(record);
    }
    // Joins the events of the separate sends in sending order; which send an event belonged to is
    // lost.
    std::vector<MIDI::Event> sentEvents() const
    {
        std::vector<MIDI::Event> all;
        for (const auto& send : m_aController.getMidiSends())
            all.insert(all.end(), send.m_vecEvents.begin(), send.m_vecEvents.end());
        return all;
    }
    /// The data bytes of every SysEx sent, all of them on internal port 0 with the maker's id.
    std::vector<Bytes> sysExSent() const
    {
        std::vector<Bytes> all;
        for (const auto& send : m_aController.getSysExSends())
        {
            // The checks sit in the helper, so a wrong maker id or port fails the calling test
            // although that test compares data bytes alone.
            EXPECT_EQ(send.m_aSysEx.getManufacturerId(), Zentro::kManufacturerId);
            EXPECT_EQ(send.m_ePortType, eMidiPortTypeInternal);
            EXPECT_EQ(send.m_nPortIndex, 0u);
            all.push_back(send.m_aSysEx.getData());
        }
        return all;
    }
    // The maker's id is left out because a SysEx carries it apart from its data. The result serves
    // as expected output and, in the feedback test, as input.
    static Bytes hostMessage(std::uint8_t command, std::uint8_t value)
    {
        Bytes data(std::begin(Zentro::kHostFeedbackHeader), std::end(Zentro::kHostFeedbackHeader));
        data.push_back(command);
        data.push_back(value);
        return data;
    }
    /// Keeps `count` pages of a page set, the first current.
    void keepPages(unsigned set, unsigned count)
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        Zentro::Map& map = handler().currentMap();
        while (map.getPages(set, 0)->getPageCount() > count)
        {
            // deletePage is given no page index, so the last page is made current before each
            // deletion. Going from the end leaves the first pages in place: eight pages cut to
            // three lose indices 7 down to 3.
            map.selectPage(set, 0, map.getPages(set, 0)->getPageCount() - 1);
            map.deletePage(set, 0);
        }
        map.selectPage(set, 0, 0);
    }

    // Declared before the handler, so it is destroyed after it.
    FakeZentro m_aController;
    VX::HWL2::MapHandler::tHandle<TestZentroHandler> m_pHandler;
};

TEST_F(GrovelleZentroMapHandlerTest, SceneButtonsSelectMatrixPagesOrSendTheirMidi)
{
    press(3, true); // "BtnScene3"
    press(3, false);
    // Scene button n selects page n - 1 of set 0, so switch 3 gives page index 2.
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(0, 0), 2u);
    EXPECT_TRUE(sentEvents().empty());
    // The LED of scene button 1 has index 53, which puts button 3 at 55 and button 2 at 54.
    EXPECT_NE(m_aController.getLEDLevel(55), m_aController.getLEDLevel(54)) << "the current page's button";

    keepPages(0, 3);
    handler().refresh();
    // With three pages left, button 8 would mean page index 7. The call still returns true, so the
    // press must not fall through to the button's own MIDI; the presses below check that on the
    // full event path.
    EXPECT_TRUE(handler().handleNavigationSwitch(8, true)) << "a page that does not exist: consumed";
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(0, 0), 0u);
    m_aController.clearLog();
    press(8, true);
    press(8, false);
    EXPECT_TRUE(sentEvents().empty());

    // With page selection off for set 0 the same button sends its assignment: 0xB0 is a control
    // change on channel 0, number 2 follows from button 1 having number 0, and 0x7F is the pressed
    // value.
    handler().setPagesOfTypeEnabled(0, false);
    m_aController.clearLog();
    press(3, true);
    const auto events = sentEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].status, 0xB0);
    EXPECT_EQ(events[0].data1, 0x02);
    EXPECT_EQ(events[0].data2, 0x7F);
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(0, 0), 0u);
}

TEST_F(GrovelleZentroMapHandlerTest, PageButtonsNavigateOnlyWhileTheirTypeIsOn)
{
    const ControlId groupC = makeControlId(ControlIdType::Switch, 84);
    const ControlId cue = makeControlId(ControlIdType::Switch, 93);
    // While a page type is on, its buttons are hidden from the assignment search; switch 0 selects
    // no page and is found.
    EXPECT_FALSE(handler().findAssignmentInCurrentDeviceSection(groupC));
    EXPECT_FALSE(handler().findAssignmentInCurrentDeviceSection(cue));
    EXPECT_TRUE(handler().findAssignmentInCurrentDeviceSection(makeControlId(ControlIdType::Switch, 0)));
    PageSetNavigation info;
    ASSERT_TRUE(handler().getElementPageSetNavigationInfos(eControlTypeSwitch, 93, info));
    EXPECT_EQ(info.m_nPageSet, 1u);
    EXPECT_EQ(info.m_nPage, 3u);
    EXPECT_EQ(info.m_eAction, PageSetNavigation::eActionSelectPage);
    EXPECT_EQ(info.m_nColor, 0u);
    ASSERT_TRUE(handler().getElementPageSetNavigationInfos(eControlTypeSwitch, 84, info));
    EXPECT_EQ(info.m_nPageSet, 2u);
    EXPECT_EQ(info.m_nColor, 3u);
    // The indices next to the page buttons: 0 and 9 enclose the scene buttons 1 to 8, while 81 and
    // 94 lie outside the group and level buttons.
    for (unsigned index : {0u, 9u, 81u, 94u, 105u})
        EXPECT_FALSE(handler().getElementPageSetNavigationInfos(eControlTypeSwitch, index, info)) << index;
    EXPECT_FALSE(handler().getElementPageSetNavigationInfos(eControlTypeTouchStrip, 1, info));

    press(93, true); // "BtnCue"
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(1, 0), 3u);
    press(84, true); // "BtnGroupC"
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(2, 0), 2u);
    EXPECT_TRUE(sentEvents().empty());

    // Switching off type 2 gives the group buttons back to their assignments and leaves the
    // buttons of type 1 as page buttons.
    handler().setPagesOfTypeEnabled(2, false);
    EXPECT_TRUE(handler().findAssignmentInCurrentDeviceSection(groupC));
    EXPECT_FALSE(handler().findAssignmentInCurrentDeviceSection(cue));
    EXPECT_TRUE(handler().isCapacitiveTouch(115));
    EXPECT_FALSE(handler().isCapacitiveTouch(116));
    EXPECT_FALSE(handler().supportsHSBFeedbackMode());
    EXPECT_EQ(handler().getNumDeviceSections(), 1u);
}

TEST_F(GrovelleZentroMapHandlerTest, Switch105TellsTheHostOnlyInLiveScriptMode)
{
    press(105, true);
    EXPECT_TRUE(handler().isShiftHeld());
    press(105, false);
    // Switch 105 is tracked as shift in either mode; without live-script mode neither it nor a
    // connection change may send anything.
    handler().onConnectionStateChanged(true, true);
    EXPECT_TRUE(sysExSent().empty()) << "live-script mode is off";
    EXPECT_TRUE(sentEvents().empty());

    handler().loadWith("<liveScriptMode/>");
    ASSERT_TRUE(handler().currentMap().getLiveScriptMode());
    press(105, true);
    EXPECT_TRUE(handler().isShiftHeld());
    press(105, false);
    EXPECT_FALSE(handler().isShiftHeld());
    // No log was cleared since the start, so this also shows that loading the template sent no
    // SysEx: command 0x4D carries 1 for the press and 0 for the release.
    EXPECT_EQ(sysExSent(), (std::vector<Bytes>{hostMessage(0x4D, 1), hostMessage(0x4D, 0)}));
    EXPECT_TRUE(sentEvents().empty()) << "the switch has no assignment";

    m_aController.clearLog();
    press(105, true);
    handler().onConnectionStateChanged(true, true);
    EXPECT_FALSE(handler().isShiftHeld()) << "every connection change forgets the switch";
    handler().onConnectionStateChanged(true, false);
    // Two connection changes give a single 0x46 message, and forgetting the held switch sends no
    // 0x4D with 0.
    EXPECT_EQ(sysExSent(), (std::vector<Bytes>{hostMessage(0x4D, 1), hostMessage(0x46, 1)}));
}

TEST_F(GrovelleZentroMapHandlerTest, HostTransportWithoutTheFocusLightsOnlyTheTransportLEDs)
{
    {
        // The inner block releases the lock before refresh takes it again.
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        handler().currentMap().setTemplateProperty(MapProperty::makeInteger(kMapPropHandleTransport, 1, 0));
    }
    handler().setFocus(false);
    m_aController.clearLog();
    handler().refresh();
    std::set<unsigned> written;
    for (const auto& write : m_aController.getLEDWrites())
    {
        written.insert(write.m_nLED);
        EXPECT_EQ(write.m_nLevel, kAvailable) << write.m_nLED;
    }
    // The set must match exactly, so a template LED written without the focus fails here, as does
    // LED 29 between the transport LEDs.
    EXPECT_EQ(written, (std::set<unsigned>{28, 30, 31, 32, 33}));
    EXPECT_EQ(m_aController.getLEDUpdates(), std::vector<bool>{false});

    // With the focus the template's LEDs are shown, the LED of switch 105 available.
    handler().setFocus(true);
    // The first refresh brings the LEDs up to date; the second, after clearLog, then has no
    // difference to send.
    handler().refresh();
    EXPECT_EQ(m_aController.getLEDLevel(27), kAvailable);
    m_aController.clearLog();
    handler().refresh();
    EXPECT_TRUE(m_aController.getLEDUpdates().empty()) << "nothing changed, nothing sent";
}

TEST_F(GrovelleZentroMapHandlerTest, HostFeedbackReachesTheLEDs)
{
    {
        // A button lit while held shows its own state; this one shows the host's.
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        handler().currentMap().getAssignmentByName("BtnArrange")->setLEDOnIfDown(false);
    }
    // Brings the LEDs up to date before the host's value arrives, so that the comparison below
    // measures that value alone.
    handler().refresh();
    const std::uint8_t before = m_aController.getLEDLevel(0);
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        // onSysExEvent stores the value in the map; the LED follows with the value update. Command
        // 1 starts at "BtnArrange", so its single value belongs to LED 0.
        ASSERT_TRUE(
            handler().currentMap().onSysExEvent(MIDI::SysEx(Zentro::kManufacturerId, hostMessage(1, 127))));
        handler().updateController(MapHandler::tUpdateData(MapHandler::eUpdateValues));
    }
    EXPECT_GT(m_aController.getLEDLevel(0), before) << "\"BtnArrange\" shows the host's value";
}

TEST_F(GrovelleZentroMapHandlerTest, AnotherUnitGetsTemplatesOnItsChannel)
{
    handler().setDeviceID(2);
    EXPECT_EQ(handler().getDeviceID(), 2u);
    // createNewItem hands over ownership, so the result goes straight into a unique_ptr.
    std::unique_ptr<ControllerMap> made(handler().createNewItem());
    EXPECT_EQ(made->getAssignmentByName("BtnScene1")->getChannel(), 2u);
    MapHandler::tAutoLock lock(handler(), MapHandler::eLockRead);
    // The new unit number must reach the map already in use as well as maps created later.
    EXPECT_EQ(handler().currentMap().getAssignmentByName("BtnScene1")->getChannel(), 2u)
        << "the unit's configuration, here its factory template";
}

} // namespace
} // namespace GrovelleZentroMapHandlerTests
