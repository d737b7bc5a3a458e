/*
 * Drives a screen handler through screen changes, template edits, control events and connection
 * changes, then reads what reached its screen thread. The handler decides which screen applies and
 * feeds template data to the thread, which holds the lists, texts and knob values that the tests
 * compare. Most checks need no running worker, because the fed data can be read as soon as the
 * handler call returns; the connection test starts the worker and waits for a frame. Screen state
 * is also carried to a second handler, once through an XML node and once through a saved
 * configuration file.
 */
#include "ConfigTestSupport.h"

#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/XMLStreamWriter.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestDeviceMap.h"
#include "vx/hwl2/testing/TestScreenMapHandler.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <memory>
#include <thread>

namespace MapHandlerUTTests
{

namespace
{

using namespace VX::HWL2;
using VX::HWL2::Testing::ConfigFolderTest;
using VX::HWL2::TESTING::FakeController;
using VX::HWL2::TESTING::TestScreenMapHandler;
using T = MapHandlerUpdateThread;

/// A screen handler of the test device with two templates ("Template 1", "Second"), present and focused,
/// over a fake controller with one pixel display; HOME and the XDG folders in a fresh folder.
class MapHandlerUTTest : public ConfigFolderTest
{
protected:
    // The base set-up runs first, so the folders are in place before the handler is made. The
    // display count is set before the handler receives the controller. The two callbacks are
    // installed last, so nothing that activation or adding "Second" reports ends up in the
    // recorded vectors.
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        m_aController.setLCDDisplayCount(1, Display::eDataFormat(0));
        m_pHandler = VX::HWL2::MapHandler::make<TestScreenMapHandler>(&m_aController, VX_HWL2_TEST_FONT_FILE);
        m_pHandler->setActive(true, true);
        m_pHandler->addTemplate("Second", false);
        m_pHandler->m_fnPageChanged = [this](unsigned set, bool) { m_vecPageChanges.push_back(set); };
        m_pHandler->m_fnDevicePropertyChanged = [this](const MapProperty& p)
        { m_vecProperties.push_back(p); };
    }
    // The handler goes first, while the folders of the base fixture and the controller it was
    // given still exist.
    void TearDown() override
    {
        m_pHandler.reset();
        ConfigFolderTest::TearDown();
    }

    TestScreenMapHandler& handler() { return *m_pHandler; }
    TESTING::TestDeviceScreenThread& thread() { return m_pHandler->getScreenThread(); }

    // Declared before the handler, which is made with its address, so it is also destroyed after
    // it.
    FakeController m_aController{16};
    VX::HWL2::MapHandler::tHandle<TestScreenMapHandler> m_pHandler;
    std::vector<unsigned> m_vecPageChanges;
    std::vector<MapProperty> m_vecProperties;
};

TEST_F(MapHandlerUTTest, MenuRemembersTheDataScreenAndReturnsToIt)
{
    // Makes row 1 the current template; the highlight expected after the return from the menu
    // depends on it.
    handler().selectTemplate(1, true);
    handler().changeScreen(T::eTemplates, true);
    EXPECT_EQ(handler().getReturnScreen(), T::eTemplates);
    EXPECT_EQ(handler().getBackScreen(), T::eMapping);
    EXPECT_EQ(thread().m_aTemplateList.m_nCount, 2u);

    // The menu does not replace the return screen: both the return and the back screen name the
    // template list that was left.
    handler().changeScreen(T::eMenu, true);
    EXPECT_EQ(handler().getScreen(), T::eMenu);
    EXPECT_EQ(thread().getScreen(), T::eMenu);
    EXPECT_EQ(handler().getReturnScreen(), T::eTemplates);
    EXPECT_EQ(handler().getBackScreen(), T::eTemplates);

    // Moves the highlight off the current row by hand, so that the 1 expected below can come only
    // from the screen change putting it back.
    thread().m_aTemplateList.m_nHighlighted = 0;
    handler().changeScreen(handler().getBackScreen(), true);
    EXPECT_EQ(thread().getScreen(), T::eTemplates);
    EXPECT_EQ(thread().m_aTemplateList.m_nHighlighted, 1u);
    // The previous screen is in the upper byte and the new one in the lower: from the menu (0) to
    // the templates (6) gives 6.
    EXPECT_EQ(thread().getLastScreenChange(), (0u << 8) | 6u);
}

TEST_F(MapHandlerUTTest, MovingBetweenDataScreensKeepsThePreviousAsBackScreen)
{
    // The handler starts on the mapping screen, so that becomes the back screen, while the page
    // list itself is the return screen.
    handler().changeScreen(T::ePages, true);
    EXPECT_EQ(handler().getBackScreen(), T::eMapping);
    EXPECT_EQ(handler().getReturnScreen(), T::ePages);
    EXPECT_STREQ(thread().m_aPageList.m_aRows[0], "Page 1");
}

TEST_F(MapHandlerUTTest, SettingsScreenIsShownWithoutData)
{
    handler().feedData(T::eMapping);
    EXPECT_STREQ(thread().m_strTemplateTitle, " - Template 1");
    // The new name is set on the template alone. If the change to the settings screen fed template
    // data, the title checked below would become " - Renamed".
    handler().getTemplate(0).setMapName("Renamed"); // no update request
    // Emptied so that the last entry checked below stems from the screen change and not from the
    // set-up or the feed.
    handler().m_vecUpdates.clear();
    handler().changeScreen(T::eSettings, true);
    EXPECT_EQ(thread().getScreen(), T::eSettings);
    EXPECT_STREQ(thread().m_strTemplateTitle, " - Template 1");
    ASSERT_FALSE(handler().m_vecUpdates.empty());
    EXPECT_EQ(handler().m_vecUpdates.back().m_eCause, IMapControllerSupport::eUpdateConnection);
}

TEST_F(MapHandlerUTTest, ScreenChangeUnderTheCallersLockTakesItNotAgain)
{
    handler().m_vecUpdates.clear();
    {
        // The write lock is already held here, so changeScreen gets false as its second argument,
        // where the tests that hold no lock pass true. The recorded updates are read after the
        // lock is released, and there must be exactly one.
        IMapReadWriteAccess::tAutoLock lock(handler(), IMapReadWriteAccess::eLockWrite);
        handler().changeScreen(T::ePads, false);
    }
    EXPECT_EQ(thread().getScreen(), T::ePads);
    ASSERT_EQ(handler().m_vecUpdates.size(), 1u);
    EXPECT_EQ(handler().m_vecUpdates[0].m_eCause, IMapControllerSupport::eUpdateConnection);
}

TEST_F(MapHandlerUTTest, InstanceListFollowsTheClients)
{
    handler().changeScreen(T::eInstances, true);
    // The map goes from client id to name, and the second argument is the id of the current
    // client. Ids 5 and 9 become rows 0 and 1, so current id 9 highlights row 1.
    handler().onControllerClientsChanged({{5, "Host A"}, {9, "Host B"}}, 9);
    EXPECT_EQ(thread().getScreen(), T::eInstances);
    EXPECT_EQ(thread().m_aInstanceList.m_nCount, 2u);
    EXPECT_EQ(thread().m_aInstanceList.m_nHighlighted, 1u);

    // With no client left there is nothing to list, so handler and thread both go back to the
    // mapping screen.
    handler().onControllerClientsChanged({}, 0);
    EXPECT_EQ(handler().getScreen(), T::eMapping);
    EXPECT_EQ(thread().getScreen(), T::eMapping);
}

TEST_F(MapHandlerUTTest, DeactivationLeavesTheInstanceList)
{
    // Visiting the pads first gives a return screen other than the mapping screen, so the result
    // shows that the remembered screen is used and not a fixed default.
    handler().changeScreen(T::ePads, true);
    handler().changeScreen(T::eInstances, true);
    // Connected but not active: the handler leaves the instance list and the worker is not
    // running.
    handler().onConnectionStateChanged(true, false);
    EXPECT_EQ(handler().getScreen(), T::ePads);
    EXPECT_FALSE(thread().isStarted());
}

TEST_F(MapHandlerUTTest, TemplateUpdatesMoveTheTemplateListHighlight)
{
    handler().selectTemplate(1, true);
    handler().changeScreen(T::eTemplates, true);
    handler().addTemplate("Third", false); // template list changed: highlight to row 0
    EXPECT_EQ(thread().m_aTemplateList.m_nCount, 3u);
    EXPECT_EQ(thread().m_aTemplateList.m_nHighlighted, 0u);
    // Row 2 is the one asked for, but template 1 is still current, so the list highlight lands on
    // 1.
    handler().highlightTemplate(2); // template changed: highlight to the current template
    EXPECT_EQ(thread().m_aTemplateList.m_nHighlighted, 1u);
    // Nothing in this test resets the state, so it still holds the first pending cause, an added
    // template; the later highlight does not replace it.
    EXPECT_EQ(handler().getModificationState(), 1u);
}

TEST_F(MapHandlerUTTest, DisplayStateHoldsTheReturnScreen)
{
    // The order matters: the menu is on show when the state is written, yet the stored mode is 5
    // for the pads and not 0 for the menu.
    handler().changeScreen(T::ePads, true);
    handler().changeScreen(T::eMenu, true);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    VX::HWL2::XMLStreamWriter::appendTo(root, [this](VX::HWL2::XMLStreamWriter& out)
                                        { handler().writeControllerSpecific(out); });
    EXPECT_STREQ(root.child("display_state").child("display_mode").text().get(), "5");
    // Writing also leaves the thread on the return screen, although the menu was chosen just
    // before.
    EXPECT_EQ(thread().getScreen(), T::ePads);

    // A second handler over the same controller starts without the first one's screen history, so
    // the three screens checked below come from the XML node.
    const auto owned =
        VX::HWL2::MapHandler::make<TestScreenMapHandler>(&m_aController, VX_HWL2_TEST_FONT_FILE);

    TestScreenMapHandler& other = *owned;
    other.readControllerSpecific(root);
    EXPECT_EQ(other.getScreen(), T::ePads);
    EXPECT_EQ(other.getReturnScreen(), T::ePads);
    EXPECT_EQ(other.getBackScreen(), T::ePads);
}

TEST_F(MapHandlerUTTest, ScreenSurvivesTheConfigurationFile)
{
    // The monitor differs from the mapping screen a handler starts on, so a load that ignored the
    // screen would be noticed.
    handler().changeScreen(T::eMidiMonitor, true);
    const VX::GP::FileName file = VX::HWL2::Testing::fileNameOf(m_aTemp.file("screens.mws"));
    ASSERT_TRUE(handler().saveConfiguration(file));
    const auto owned =
        VX::HWL2::MapHandler::make<TestScreenMapHandler>(&m_aController, VX_HWL2_TEST_FONT_FILE);
    TestScreenMapHandler& other = *owned;
    ASSERT_TRUE(other.loadConfiguration(file));
    EXPECT_EQ(other.getScreen(), T::eMidiMonitor);
    EXPECT_EQ(other.getScreenThread().getScreen(), T::eMidiMonitor);
}

TEST_F(MapHandlerUTTest, SoftButtonsSelectAndHighlight)
{
    handler().changeScreen(T::eTemplates, true);
    // Soft button 1 selects the highlighted row, so the highlight is set to row 1 first and
    // template 1 becomes current.
    thread().m_aTemplateList.m_nHighlighted = 1;
    EXPECT_TRUE(handler().handleNavigationSwitch(1, true));
    EXPECT_EQ(handler().getCurrentTemplateIndex(), 1u);
    EXPECT_TRUE(handler().handleNavigationSwitch(0, true));
    EXPECT_FALSE(handler().handleNavigationSwitch(5, true));

    // Knob 0 on the mapping screen changes the knob mode, which the editor hears as a page change.
    EXPECT_FALSE(handler().handleNavigationPoti(0, 0.5f));
    handler().changeScreen(T::eMapping, true);
    // The same movement that was refused before the change to the mapping screen is accepted now,
    // and 0.5 switches the knob mode off.
    EXPECT_TRUE(handler().handleNavigationPoti(0, 0.5f));
    EXPECT_FALSE(thread().getKnobMode());
    // The comparison covers the whole vector, so it also shows that selecting a template above
    // reported no page change.
    EXPECT_EQ(m_vecPageChanges, std::vector<unsigned>{0});
    EXPECT_FALSE(handler().handleNavigationEncoder(0, 1));
}

TEST_F(MapHandlerUTTest, PendingCauseIsTheFirstChange)
{
    // Clears the cause left by the set-up; otherwise that one would be the first change and hide
    // those made below.
    ASSERT_TRUE(handler().checkAndResetMapModificationState()); // the template added by the fixture
    {
        IMapReadWriteAccess::tAutoLock lock(handler(), IMapReadWriteAccess::eLockWrite);
        handler().updateController(
            IMapControllerSupport::tUpdateData(IMapControllerSupport::eUpdatePageList));
        handler().updateController(IMapControllerSupport::tUpdateData(IMapControllerSupport::eUpdateValues));
        handler().updateController(IMapControllerSupport::tUpdateData(IMapControllerSupport::eUpdateRedraw));
    }
    // 3 belongs to the page list update, the first of the three; the value and redraw updates that
    // follow do not overwrite it.
    EXPECT_EQ(handler().getModificationState(), 3u);
}

TEST_F(MapHandlerUTTest, PropertiesOfTheSetupScreensReachTheEditor)
{
    // Takes an id that the property table is sure to contain, which requires the table not to be
    // empty. The ids 0 and 0x12345678 used below are not passed on, so one property is recorded
    // from three calls.
    const unsigned known = DeviceProperty::s_mapPropertiesToTypes.begin()->first;
    handler().notifyUIntPropertyChanged(known, 7);
    handler().notifyUIntPropertyChanged(0, 7);
    handler().notifyFloatPropertyChanged(0x12345678, 1.0f);
    ASSERT_EQ(m_vecProperties.size(), 1u);
    EXPECT_EQ(m_vecProperties[0].m_nId, known);
    // A change reported by the device only while it is present.
    handler().setActive(false, false);
    handler().onUIntPropertyChanged(known, 8);
    EXPECT_EQ(m_vecProperties.size(), 1u);
}

TEST_F(MapHandlerUTTest, ConnectionStartsTheWorkerAndDrawsTheFirstFrame)
{
    handler().onConnectionStateChanged(true, true);
    EXPECT_TRUE(thread().isStarted());
    // The frame is drawn on the worker thread, some time after the connection call returns, so the
    // test waits for it within a time limit.
    EXPECT_TRUE(
        VX::GP::Testing::waitUntil([&] { return !m_aController.getFakeLCDDisplay()->getDraws().empty(); }));
    EXPECT_STREQ(thread().m_strTemplateTitle, " - Template 1");
    handler().onConnectionStateChanged(false, false);
    EXPECT_FALSE(thread().isStarted());
}

TEST_F(MapHandlerUTTest, WrapModeOfTheListsFollowsTheTemplates)
{
    // The property value and the list flag run opposite ways: 0 turns m_bWrap on and 1 turns it
    // off. The first check looks at the template list, the second at the page list.
    handler().setTemplatePropertyForAllTemplates(
        MapProperty::makeInteger(kMapPropWrapMode, 0, MapProperty::kFlagLock));
    EXPECT_TRUE(thread().m_aTemplateList.m_bWrap);
    handler().setTemplatePropertyForAllTemplates(
        MapProperty::makeInteger(kMapPropWrapMode, 1, MapProperty::kFlagLock));
    EXPECT_FALSE(thread().m_aPageList.m_bWrap);
}

} // namespace

// Control events refresh the mapping screen once, for what they moved: every knob of a batch (not only
// the last one), with the labels kept; a label edited later shows after the edit's own update.
TEST_F(MapHandlerUTTest, ControlEventsRefreshTheMappingScreenForWhatTheyMove)
{
    handler().changeScreen(T::eMapping, true);
    AssignmentMap* page = handler().getTemplate(0).getPageSet().getCurrentPage();
    ASSERT_NE(page, nullptr);
    // Changes the page's assignment directly, so the screen data is fed by hand afterwards to
    // bring the label to knob 2.
    page->getAssignmentByName("Knob3")->setLabel("Resonance");
    handler().feedData(T::eMapping);
    EXPECT_STREQ(thread().m_aKnobs[2].m_strLabel, "Resonance");

    // Each entry is a knob index with its value, and 1.0 becomes 127. Knob 2 comes before knob 1,
    // so handling just the last entry would leave knob 2 at 0; knob 0 is not in the batch and
    // stays 0.
    ControlEventsRecord<MsgPotisChanged> knobs{Timestamp()};
    knobs.addEntry({2, 1.0f});
    knobs.addEntry({1, 1.0f});
    handler().onPotiEvents(knobs);
    EXPECT_EQ(thread().m_aKnobs[1].m_nValue, 127);
    EXPECT_EQ(thread().m_aKnobs[2].m_nValue, 127);
    EXPECT_EQ(thread().m_aKnobs[0].m_nValue, 0);
    EXPECT_STREQ(thread().m_aKnobs[2].m_strLabel, "Resonance");

    // A local object is filled and edited; the label reaches the screen through updateAssignment,
    // without another feedData.
    Assignment edited;
    ASSERT_TRUE(handler().getAssignmentByName("Knob4", edited));
    edited.setLabel("Cutoff");
    handler().updateAssignment(edited, false);
    EXPECT_STREQ(thread().m_aKnobs[3].m_strLabel, "Cutoff");
}

} // namespace MapHandlerUTTests
