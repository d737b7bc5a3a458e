/*
 * Checks what a model reports by default, how it signals availability and focus, on which thread
 * it disconnects from its device, and which properties it applies. Each test builds its own model,
 * so no state passes from one to the next. The map handler behind getMap() holds the disconnecting
 * flag that both isDeviceAvailable and disconnectFromDevice answer to, and some tests set it by
 * hand to imitate a disconnect under way. Results are read back from records: signal calls, the
 * thread ids kept by the controller, and the list of applied properties.
 */
#include "vx/gp/FourCC.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/TestDeviceController.h"
#include "vx/mapwright/testing/TestModel.h"

#include <gtest/gtest.h>

namespace ModelTests
{
namespace
{

using VX::IPagesSupport;
using VX::Model;
using VX::GP::makeFourCC;
using VX::TESTING::TestDeviceController;
using VX::TESTING::TestModel;

/// Records the (model, flag) pairs of a model signal.
struct tFlagSignals
{
    // Kept in arrival order, so a test can compare the whole list and catch a surplus call as well
    // as a wrong flag.
    std::vector<std::pair<Model*, bool>> m_vecCalls;
    void operator()(Model* model, bool flag) { m_vecCalls.emplace_back(model, flag); }
};

bool sameProperty(const VX::HWL2::MapProperty& a, const VX::HWL2::MapProperty& b)
{
    return a.m_nValue == b.m_nValue && a.m_nId == b.m_nId && a.m_nType == b.m_nType &&
           a.m_nFlags == b.m_nFlags;
}

} // namespace

TEST(ModelTest, DeviceAvailableOnlyWhileTheMapHandlerIsNotDisconnecting)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    EXPECT_FALSE(model.isDeviceAvailable());
    model.setDeviceAvailable(true);
    EXPECT_TRUE(model.isDeviceAvailable());
    // The handler's flag overrides the availability set above without erasing it: once the flag is
    // cleared below, the model is available again with no second setDeviceAvailable(true).
    model.getMap()->setDisconnecting(true);
    EXPECT_FALSE(model.isDeviceAvailable());
    model.getMap()->setDisconnecting(false);
    EXPECT_TRUE(model.isDeviceAvailable());
}

TEST(ModelTest, AvailabilityAndFocusSignalOnlyOnChange)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    tFlagSignals available, focus;
    // std::ref keeps the signal from storing a copy of the recorder; a copy would collect the
    // calls while the vector read below stayed empty.
    model.sigDeviceAvailable.connect(std::ref(available));
    model.sigFocus.connect(std::ref(focus));

    model.setDeviceAvailable(true);
    model.setDeviceAvailable(true);
    model.setFocus(true);
    model.setFocus(true);
    const std::vector<std::pair<Model*, bool>> once = {{&model, true}};
    EXPECT_EQ(available.m_vecCalls, once);
    EXPECT_EQ(focus.m_vecCalls, once);
    EXPECT_TRUE(model.hasFocus());

    model.setFocus(false);
    // Fatal on a wrong count, because the next line reads index 1.
    ASSERT_EQ(focus.m_vecCalls.size(), 2u);
    EXPECT_FALSE(focus.m_vecCalls[1].second);
}

TEST(ModelTest, Defaults)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    EXPECT_TRUE(model.isDeviceEnabled());
    EXPECT_FALSE(model.supportsStandaloneMode());
    EXPECT_EQ(model.getRequiredVDDFileName(), "");
    EXPECT_EQ(model.getSupportedControllerDevices(), 1u);
    EXPECT_EQ(model.getInstanceMasterModel(), nullptr);
    EXPECT_EQ(model.getModelInstanceID(), 0u);
    EXPECT_EQ(model.getProductType(), VX::HWL2::ProductDB::eProductNone);
    EXPECT_EQ(model.getSelectedElementType(), 0u);
    EXPECT_EQ(model.getCurrentAction(), VX::IAssignmentSupport::eActionMain);
    EXPECT_EQ(model.getTemplatePageClipBoardFormat(1), "Mapwright.Model.Test Device.Pages.1");
    // The device count follows the units, from 1 to 4, and the clipboard format is built from the
    // current name and the page type number.
    model.setUnits(4);
    EXPECT_EQ(model.getSupportedControllerDevices(), 4u);
    model.setName("Other");
    EXPECT_EQ(model.getTemplatePageClipBoardFormat(0), "Mapwright.Model.Other.Pages.0");
}

TEST(ModelTest, DisconnectRunsOnTheCallerWhenWaitingElseOnTheWorker)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    auto pController = VX::HWL2::Controller::make<TestDeviceController>();
    // Taken before the move below empties pController. The pointer is good only while the model
    // holds the controller, so nothing after disposeController() uses it.
    auto* controller = pController.get();
    model.setController(std::move(pController));
    VX::HWL2::MapHandler& map = *model.getMap();

    // Not connected: nothing to do.
    model.disconnectFromDevice(true);
    EXPECT_TRUE(controller->getDisconnectThreads().empty());

    controller->setConnected(true);
    model.disconnectFromDevice(true);
    ASSERT_EQ(controller->getDisconnectThreads().size(), 1u);
    EXPECT_EQ(controller->getDisconnectThreads()[0], std::this_thread::get_id());
    EXPECT_FALSE(map.isDisconnecting());

    // A disconnect drops the connection, so it has to be set again before the next one; otherwise
    // the call would return early as in the first step.
    controller->setConnected(true);
    model.disconnectFromDevice(false);
    // The worker must have finished before the thread list and the flags are read, or the checks
    // would race with it.
    model.joinDisconnectWorker();
    ASSERT_EQ(controller->getDisconnectThreads().size(), 2u);
    EXPECT_NE(controller->getDisconnectThreads()[1], std::this_thread::get_id());
    EXPECT_FALSE(map.isDisconnecting());
    EXPECT_FALSE(controller->hasConnection());

    // A disconnect under way elsewhere: a caller that does not wait leaves it alone.
    controller->setConnected(true);
    map.setDisconnecting(true);
    model.disconnectFromDevice(false);
    model.joinDisconnectWorker();
    // Still two entries: neither this thread nor a worker reached the controller, although it was
    // connected.
    EXPECT_EQ(controller->getDisconnectThreads().size(), 2u);
    map.setDisconnecting(false);

    // Without a controller there is nothing to disconnect.
    model.disposeController();
    model.disconnectFromDevice(true);
    EXPECT_FALSE(map.isDisconnecting());
}

TEST(ModelTest, PageSetDefaultsOfATemplateWithShiftPages)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    // Fatal, since the page set answers below are those of a template that supports shift mode:
    // one set with two pages.
    ASSERT_TRUE(model.getMap()->queryTemplatePropertySupport(VX::HWL2::kMapPropShiftMode, true));
    EXPECT_TRUE(model.arePagesOfTypeSupported(IPagesSupport::eSetPages));
    EXPECT_TRUE(model.getPagesOfTypeEnabled(IPagesSupport::eSetPages));
    EXPECT_FALSE(model.arePagesOfTypeSupported(IPagesSupport::eSetGroups));
    EXPECT_FALSE(model.getPagesOfTypeEnabled(IPagesSupport::eSetGroups));
    EXPECT_EQ(model.getNumberOfPageSets(), 1u);
    EXPECT_EQ(model.getMaximumPageCount(IPagesSupport::eSetPages), 2u);
    EXPECT_FALSE(model.isPageCountEditable(IPagesSupport::eSetPages));
    // The largest 32-bit value comes back for the page type this template does not support, so it
    // must not be used as a size.
    EXPECT_EQ(model.getMaximumPageCount(IPagesSupport::eSetGroups), 0xFFFFFFFFu);
    EXPECT_FALSE(model.isPageEnabledStateEditable(IPagesSupport::eSetPages));
    EXPECT_TRUE(model.isPageEnabledStateEditable(IPagesSupport::eSetGroups));
    EXPECT_EQ(model.getDefaultPageClassName(IPagesSupport::eSetPages), "Page");
    // The index counts from zero and the name from one, so index 2 gives "Page 3".
    EXPECT_EQ(model.getDefaultPageName(IPagesSupport::eSetPages, 2), "Page 3");
    EXPECT_FALSE(model.isMidiPortSettingEditable());
}

TEST(ModelTest, IntegerPropertyReachesSetModelPropertyAsRecord)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    model.setModelIntegerProperty(makeFourCC("InID"), 2);
    ASSERT_EQ(model.getAppliedProperties().size(), 1u);
    EXPECT_TRUE(sameProperty(model.getAppliedProperties()[0], {2, makeFourCC("InID"), 1, 0}));
    VX::HWL2::MapProperty property;
    // The qualified name bypasses virtual dispatch and reaches the interface's own implementation,
    // which reports the property as absent even though it was just set.
    EXPECT_FALSE(model.VX::IModelDevicePropertiesSupport::getModelProperty(property));
    EXPECT_FALSE(model.VX::IModelDevicePropertiesSupport::queryModelPropertySupport(makeFourCC("InID")));
}

TEST(ModelTest, ReportedPropertiesSkipUnsupportedCodesAndRepeatedValues)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    const std::uint32_t led0 = makeFourCC("LED0");
    const std::uint32_t led1 = makeFourCC("LED1");
    model.setSupportedProperties({led0});

    struct tCase
    {
        std::uint32_t code;
        std::uint32_t value;
        bool applied;
    };
    // The order of the rows matters, since a value is compared with the last one received for the
    // code and not with older ones. The applied count runs 1, 1, 1, 2, 3: the final 5 counts again
    // because 6 came in between.
    const tCase cases[] = {
        {led0, 5, true},  {led1, 5, false}, // unsupported
        {led0, 5, false},                   // the value received last
        {led0, 6, true},  {led0, 5, true},
    };
    std::size_t expected = 0;
    for (const tCase& c : cases)
    {
        model.onModelPropertyChanged(VX::HWL2::MapProperty::makeInteger(c.code, c.value, 0));
        expected += c.applied ? 1 : 0;
        ASSERT_EQ(model.getAppliedProperties().size(), expected) << c.value;
        if (c.applied)
        {
            EXPECT_EQ(model.getAppliedProperties().back().m_nValue, c.value);
        }
    }

    // The value the model wrote itself comes back from the device: not applied again.
    model.setModelIntegerProperty(led0, 7);
    // Writing 7 adds one record and its echo adds none, so the total goes from 3 to 4.
    model.onModelPropertyChanged(VX::HWL2::MapProperty::makeInteger(led0, 7, 0));
    EXPECT_EQ(model.getAppliedProperties().size(), expected + 1);
}

} // namespace ModelTests
