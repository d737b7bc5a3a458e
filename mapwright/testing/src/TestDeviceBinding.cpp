/*
 * Supplies a model base, a controller and a preference panel for a test device, with a one-entry
 * table that binds them to a factory function. A controller is made through that function, and its
 * panel is built on demand from the model the controller holds at that moment.
 */
#include "vx/mapwright/testing/TestDeviceBinding.h"

#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX::TESTING
{

namespace
{

/// The test device's preference panel: nothing to show when the device changes.
class TestBindingPreferencePanel
    : public PreferencePanelWithModelAndController<TestBindingInstance, TestBindingController>
{
public:
    using PreferencePanelWithModelAndController::PreferencePanelWithModelAndController;
    void onDeviceChange() override {}
};

std::unique_ptr<IController> makeTestBindingController(unsigned instanceId)
{
    return std::make_unique<TestBindingController>(instanceId);
}

} // namespace

TestBindingModelBase::TestBindingModelBase(unsigned deviceId) : TestModelBase(deviceId)
{
    setName("Test Device");
    setDefaultSelection(s_szDefaultControl);
}

TestBindingModelBase::~TestBindingModelBase() = default;

TestBindingController::TestBindingController(unsigned instanceId)
    : IControllerWithMCSModelsAndWidget(instanceId)
{
}

TestBindingController::~TestBindingController() = default;

std::string TestBindingController::getName() const
{
    return "Test Device";
}

std::shared_ptr<PreferencePanel> TestBindingController::getControllerPreferencePanel() const
{
    // The cast is unchecked, so the controller must hold a TestBindingInstance by the time its
    // panel is asked for.
    return std::make_shared<TestBindingPreferencePanel>(static_cast<TestBindingInstance*>(getModel()), this);
}

const tControllerModelBinding& getTestDeviceBinding()
{
    // Relies on the table having at least one entry, as front() of an empty vector is undefined.
    return getTestDeviceBindings().front();
}

const std::vector<tControllerModelBinding>& getTestDeviceBindings()
{
    // Built on the first call and kept until the program ends, so references to the table and its
    // entries stay valid between calls.
    static const std::vector<tControllerModelBinding> s_collBindings = {
        {"Test Device", 1, &makeTestBindingController}};
    return s_collBindings;
}

} // namespace VX::TESTING
