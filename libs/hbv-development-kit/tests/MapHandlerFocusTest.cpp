/*
 * Checks how an edit handler reacts when the device comes or goes and when the focus changes. A
 * FakeController records what reaches the device, while EditTestHandler counts saves and syncs and
 * collects updates and notifications. The parameterized test brings a handler into a starting
 * state, applies one report and compares the counts; the others follow connection, transport and
 * property changes through the handler. Most tests depend on the order of the device and focus
 * reports, since the outcome follows from the state at the time of the report.
 */
#include "ConfigTestSupport.h"
#include "EditTestHandler.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/testing/FakeController.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace MapHandlerFocusTests
{

using VX::HWL2::MapProperty;
using VX::HWL2::TESTING::FakeController;
using namespace VX::HWL2::Testing;

namespace
{

enum eReport
{
    eDeviceArrives,
    eDeviceGoes,
    eFocusGained,
    eFocusLost
};

struct FocusCase
{
    const char* m_pName;
    // Selects between the two programs, service (true) and editor (false). They differ when the
    // device changes under focus: only the service syncs on arrival and only the editor saves on
    // removal.
    bool m_bInService;
    bool m_bPresent; ///< before the report
    bool m_bFocus;   ///< before the report
    eReport m_eReport;
    int m_nSaves;
    int m_nSyncs;
};

void PrintTo(const FocusCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class FocusFileTest : public ConfigFolderTest, public testing::WithParamInterface<FocusCase>
{
};

} // namespace

TEST_P(FocusFileTest, ReportRunsTheFileOperationOfItsProgram)
{
    const FocusCase& c = GetParam();
    FakeController controller;
    EditTestHandler handler(&controller);
    handler.setRunsInService(c.m_bInService);
    handler.onDeviceEvent(c.m_bPresent);
    // Sent only when needed, after the device state, so each case starts from its own combination
    // before the report under test.
    if (c.m_bFocus)
        handler.onFocusEvent(true);
    // The preparation can itself run a file operation: a present device followed by gained focus
    // already counts one sync. Without the reset that sync would be added to the result of
    // "service_focus_lost".
    handler.m_nSaves = 0;
    handler.m_nSyncs = 0;

    switch (c.m_eReport)
    {
    case eDeviceArrives:
        handler.onDeviceEvent(true);
        break;
    case eDeviceGoes:
        handler.onDeviceEvent(false);
        break;
    case eFocusGained:
        handler.onFocusEvent(true);
        break;
    case eFocusLost:
        handler.onFocusEvent(false);
        break;
    }
    EXPECT_EQ(handler.m_nSaves.load(), c.m_nSaves);
    EXPECT_EQ(handler.m_nSyncs.load(), c.m_nSyncs);
}

// The last two rows repeat a state that already holds. They expect no operation at all, so only a
// real change may touch the files.
INSTANTIATE_TEST_SUITE_P(
    Reports, FocusFileTest,
    testing::Values(FocusCase{"editor_arrival_with_focus", false, false, true, eDeviceArrives, 0, 0},
                    FocusCase{"service_arrival_with_focus", true, false, true, eDeviceArrives, 0, 1},
                    FocusCase{"editor_removal_with_focus", false, true, true, eDeviceGoes, 1, 0},
                    FocusCase{"service_removal_with_focus", true, true, true, eDeviceGoes, 0, 0},
                    FocusCase{"editor_focus_gained", false, true, false, eFocusGained, 0, 1},
                    FocusCase{"service_focus_gained", true, true, false, eFocusGained, 0, 1},
                    FocusCase{"editor_focus_lost", false, true, true, eFocusLost, 1, 0},
                    FocusCase{"service_focus_lost", true, true, true, eFocusLost, 1, 0},
                    FocusCase{"repeated_focus_report", true, true, true, eFocusGained, 0, 0},
                    FocusCase{"repeated_device_report", true, true, true, eDeviceArrives, 0, 0}),
    [](const testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.m_pName); });

TEST_F(ConfigFolderTest, ConnectionSkipsNavigationOfTheNextBatchesAndRefreshes)
{
    FakeController controller;
    EditTestHandler handler(&controller);
    handler.setRunsInService(true);
    handler.onFocusEvent(true);
    EXPECT_FALSE(handler.skipsPotiNavigation());
    // Takes out whatever gaining the focus has queued, so the list read after the arrival holds
    // only the updates of the connection.
    handler.takeUpdates();
    const std::size_t ledPushes = controller.getLEDUpdates().size();

    handler.onDeviceEvent(true);
    EXPECT_TRUE(handler.skipsPotiNavigation());
    EXPECT_TRUE(handler.skipsEncoderNavigation());
    const auto updates = handler.takeUpdates();
    // Stops the test on a shorter list, where the unsigned size() - 2 below would wrap around and
    // index far outside the vector.
    ASSERT_GE(updates.size(), 2u);
    EXPECT_EQ(updates[updates.size() - 2].m_eCause, EditTestHandler::eUpdateConnection);
    EXPECT_EQ(updates.back().m_eCause, EditTestHandler::eUpdateTemplateList); // focus gained: refresh
    ASSERT_EQ(controller.getLEDUpdates().size(), ledPushes + 1);
    EXPECT_TRUE(controller.getLEDUpdates().back());
}

TEST_F(ConfigFolderTest, DisconnectedStateChangeDoesNothing)
{
    FakeController controller;
    EditTestHandler handler(&controller);
    // The first argument says not connected. In that case neither the skipping of navigation nor
    // an update may follow.
    handler.onConnectionStateChanged(false, true);
    EXPECT_FALSE(handler.skipsPotiNavigation());
    EXPECT_TRUE(handler.takeUpdates().empty());
}

TEST_F(ConfigFolderTest, TransportRequestOfTheTemplateReachesTheController)
{
    FakeController controller;
    EditTestHandler handler(&controller);
    // The request is stored in the template first and is only passed on to the controller by the
    // connection report that follows.
    handler.getTemplate(0).setTemplateIntegerProperty(VX::HWL2::kMapPropHandleTransport, 1, 0);
    handler.onConnectionStateChanged(true, false);
    EXPECT_TRUE(controller.getMIDITransportEnabled());
    EXPECT_EQ(handler.getTemplate(0).getTemplateIntegerProperty(VX::HWL2::kMapPropHandleTransportWork, 0),
              1u);

    handler.getTemplate(0).setTemplateIntegerProperty(VX::HWL2::kMapPropHandleTransport, 0, 0);
    handler.onTemplateChanged(false);
    EXPECT_FALSE(controller.getMIDITransportEnabled());
    // Exactly one entry is expected for the whole test, so the earlier connection report gave no
    // template notification, and the argument false is handed through unchanged.
    EXPECT_EQ(handler.takeTemplateNotifications(), std::vector<bool>{false});
}

TEST_F(ConfigFolderTest, DevicePropertiesReachTheOwnerOnlyForKnownIds)
{
    EditTestHandler handler;
    std::vector<MapProperty> seen;
    handler.m_fnDevicePropertyChanged = [&](const MapProperty& p) { seen.push_back(p); };
    // Taken from the table of known properties rather than written out, so the test holds
    // whichever ids it lists; the table must not be empty.
    const std::uint32_t known = VX::HWL2::DeviceProperty::s_mapPropertiesToTypes.begin()->first;

    // The id is valid, so only the absent device can be the reason that nothing arrives.
    handler.onUIntPropertyChanged(known, 5); // device absent
    EXPECT_TRUE(seen.empty());
    handler.setRunsInService(true);
    handler.onDeviceEvent(true);
    handler.onUIntPropertyChanged(0, 5);
    handler.onUIntPropertyChanged(0x7A7A7A7A, 5);
    EXPECT_TRUE(seen.empty());
    handler.onUIntPropertyChanged(known, 5);
    // The same id is reported once as an integer and once as a float. The type of the delivered
    // property follows the callback used, so 5 arrives as an integer and 0.5 as a float.
    handler.onFloatPropertyChanged(known, 0.5f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].m_nId, known);
    EXPECT_EQ(seen[0].m_nType, MapProperty::eTypeInteger);
    EXPECT_EQ(seen[0].getInteger(), 5u);
    EXPECT_EQ(seen[1].m_nType, MapProperty::eTypeFloat);
    EXPECT_FLOAT_EQ(seen[1].getFloat(), 0.5f);
}

} // namespace MapHandlerFocusTests
