#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"
#include "vx/mapwright/IMultiControllerMaster.h"
#include "vx/mapwright/testing/TestModelBase.h"
#include "vx/mapwright/testing/TestTransportPicture.h"

#include <memory>
#include <string>
#include <vector>

namespace VX::TESTING
{

/// The test device's model base as its binding makes it: "Test Device", one unit, Knob1 the default
/// control. Its templates have 'MpTm' (0 at first).
class TestBindingModelBase : public TestModelBase
{
public:
    static constexpr const char* s_szDefaultControl = "Knob1";

    explicit TestBindingModelBase(unsigned deviceId);

protected:
    ~TestBindingModelBase() override;
};

/// The test device is a single-unit model.
using TestBindingMaster =
    ISingleController<TestBindingModelBase, HWL2::Subscription, TestDeviceController, TestDeviceMapHandler>;
using TestBindingInstance =
    ISingleControllerInstanceModel<TestBindingModelBase, TestDeviceController, TestDeviceMapHandler>;

/// The editor controller of the test device, as a device editor declares its model's: the framework's
/// controller over the master, the instance model and the picture with a transport panel.
class TestBindingController
    : public IControllerWithMCSModelsAndWidget<TestBindingMaster, TestBindingInstance, TestTransportPicture>
{
public:
    explicit TestBindingController(unsigned instanceId);
    ~TestBindingController() override;

    /// "Test Device".
    std::string getName() const override;
    /// A panel of the unit with no settings of its own.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

/// The binding row of the test device ("Test Device", one unit, its controller's factory).
const tControllerModelBinding& getTestDeviceBinding();
/// A table of the test device's row alone, for `ControllerManager::addSupportedControllers`.
const std::vector<tControllerModelBinding>& getTestDeviceBindings();

} // namespace VX::TESTING
