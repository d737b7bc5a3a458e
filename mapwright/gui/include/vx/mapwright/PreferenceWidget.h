#pragma once

#include "vx/mapwright/IWidgetCreator.h"
#include "vx/twl/Bar.h"

namespace VX
{

class Model;

/// The content of the modal preferences dialog. The controller framework brings a unit's panel to the
/// front through the two statics, which act on the dialog the main window has open and do nothing while
/// none is open.
class PreferenceWidget : public TWL::Bar, public IWidgetCreator
{
public:
    PreferenceWidget();
    ~PreferenceWidget() override;

    /// Selects the device entry of the model in the open dialog.
    static void selectPreferenceWidgetForModel(const Model* model);
    /// Rebuilds the panel of the open dialog's selected entry, or refreshes its device list.
    static void updateSelectedPreferenceWidget();
};

} // namespace VX
