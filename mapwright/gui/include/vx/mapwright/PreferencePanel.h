#pragma once

#include "vx/mapwright/IWidgetCreator.h"
#include "vx/twl/Bar.h"

namespace VX
{

namespace HWL2
{
struct DeviceProperty;
}

class IController;
class Model;

/// The base of the device preference panels shown in the preferences window: an empty bar that the
/// panels fill, with the device events the window passes on.
class PreferencePanel : public TWL::Bar, public IWidgetCreator
{
public:
    PreferencePanel();
    ~PreferencePanel() override;

    /// The device's availability or focus changed.
    virtual void onDeviceChange() = 0;
    /// The device reported a property; nothing here.
    virtual void onDevicePropertyChange(const HWL2::DeviceProperty& property);
    /// The preferences dialog closed; nothing here.
    virtual void onPreferenceDialogClosed();
    /// A touch-sensitive control was touched or released; nothing here.
    virtual void onAnyCapacitiveTouchChange(bool touched);
    /// Null here.
    virtual const IController* getIController() const;
    /// Null here.
    virtual Model* getIModel() const;
    /// Called once by every panel's construction with 0; nothing here.
    virtual void setupPreferencePanel(unsigned int stage);
};

} // namespace VX
