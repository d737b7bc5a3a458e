#pragma once

#include "vx/mapwright/IWidgetCreator.h"
#include "vx/twl/Bar.h"

namespace VX
{

namespace HWL2
{
struct MapProperty;
}

class Model;

/// The content of the modal preferences dialog. The controller framework brings a unit's panel to the
/// front through the two statics, which act on the dialog the main window has open and do nothing while
/// none is open.
class PreferenceWidget : public TWL::Bar, public IWidgetCreator
{
public:
    PreferenceWidget();
    ~PreferenceWidget() override;

    /// The dialog returned: every device panel the dialog holds stores its settings. It holds none
    /// until the device panels are added.
    virtual void onPreferenceDialogClosed() {}
    /// A device property of a model changed (its device has the focus): for the model's panel.
    virtual void onModelDevicePropertyChange(Model* /*model*/, const HWL2::MapProperty& /*property*/) {}
    /// Some touch sensor of a model's device was touched or released: for the shown panel.
    virtual void onAnyCapacitiveTouchChange(Model* /*model*/, bool /*touched*/) {}

    /// Selects the device entry of the model in the open dialog.
    static void selectPreferenceWidgetForModel(const Model* model);
    /// Rebuilds the panel of the open dialog's selected entry, or refreshes its device list.
    static void updateSelectedPreferenceWidget();
};

} // namespace VX
