/*
 * Shows pad sensitivity, display backlight and the contrast of both displays, and carries changes
 * both ways. Settings made in the panel go to the model through the callbacks given to
 * buildSections; changes on the device come back through onDeviceChange or onDevicePropertyChange
 * and end in the update methods, which move the sliders. Reads from the device and the store on
 * closing first ask liveController, and do nothing when it returns null.
 */
#include "vx/mapwright/GrovelleMK2PreferencePanel.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/GrovelleMK2Controller.h"
#include "vx/mapwright/GrovellePanelParts.h"

#include <algorithm>
#include <limits>

namespace VX
{

namespace
{

namespace PanelParts = DETAIL::GrovellePanelParts;

} // namespace

GrovelleMK2PreferencePanel::GrovelleMK2PreferencePanel(GrovelleMK2InstanceModel* model,
                                                       const GrovelleMK2Controller* controller)
    : PreferencePanelWithModelAndController(model, controller)
{
    setupPreferencePanel(0);
    style(TWL::eAlignTopToBottom, nullptr);
    // The callbacks capture the model pointer and not the panel, so the model has to outlive the
    // widgets built here.
    PanelParts::buildSections(
        *this, [model](float value) { model->setPadSensitivity(value); },
        [model](int value) { model->setDisplayBacklight(value); },
        [model](float value, int display) { model->setDisplayContrast(value, display); });
    // Runs last because it moves the sliders and enables the widgets that buildSections has just
    // made.
    onDeviceChange();
}

GrovelleMK2PreferencePanel::~GrovelleMK2PreferencePanel() = default;

// Returns the controller only while the model exists, its device is available, the controller is
// of this unit's type and it has focus; otherwise null. Callers ask anew each time and do not keep
// the pointer, since availability and focus can change.
HWL2::GrovelleMK2::Controller* GrovelleMK2PreferencePanel::liveController() const
{
    GrovelleMK2InstanceModel* model = getInstanceModel();
    if (model == nullptr || !model->isDeviceAvailable())
        return nullptr;
    auto* controller = dynamic_cast<HWL2::GrovelleMK2::Controller*>(model->getController());
    return controller != nullptr && controller->hasFocus() ? controller : nullptr;
}

void GrovelleMK2PreferencePanel::onDeviceChange()
{
    HWL2::GrovelleMK2::Controller* controller = liveController();
    if (controller != nullptr)
    {
        // Starts at zero so that the slider gets a defined value even if the read leaves the
        // variable untouched.
        float sensitivity = 0.0f;
        controller->getFloatProperty(PanelParts::s_nPadSensitivity, sensitivity);
        updatePadSensitivity(sensitivity);
        updateDisplayBacklight(controller->getDisplayBacklight(0));
        updateDisplayContrastLeft(controller->getDisplayContrast(0));
        updateDisplayContrastRight(controller->getDisplayContrast(1));
    }
    // Runs in both cases: without a live controller the sliders are not moved, only disabled.
    for (const std::shared_ptr<TWL::Widget>& widget : sectionWidgets())
        widget->setEnabled(controller != nullptr);
}

void GrovelleMK2PreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    // A report that arrives without a live controller is dropped; the next onDeviceChange that
    // finds one reads all four settings again.
    if (liveController() == nullptr)
        return;
    switch (property.m_nId)
    {
    case PanelParts::s_nDisplayBacklight:
        updateDisplayBacklight(property.getInteger());
        break;
    case PanelParts::s_nDisplayContrastLeft:
        updateDisplayContrastLeft(property.getFloat());
        break;
    case PanelParts::s_nDisplayContrastRight:
        updateDisplayContrastRight(property.getFloat());
        break;
    case PanelParts::s_nPadSensitivity:
        updatePadSensitivity(property.getFloat());
        break;
    default:
        break;
    }
}

void GrovelleMK2PreferencePanel::onPreferenceDialogClosed()
{
    if (HWL2::GrovelleMK2::Controller* controller = liveController())
        controller->writeUserData();
}

void GrovelleMK2PreferencePanel::updatePadSensitivity(float value)
{
    PanelParts::setSliderPosition(*this, PanelParts::s_nPadSensitivity, PanelParts::floatPosition(value));
}

void GrovelleMK2PreferencePanel::updateDisplayBacklight(unsigned value)
{
    // The device value is the position; a larger one stands at the slider's end rather than wrapping.
    const unsigned position = std::min<unsigned>(value, std::numeric_limits<int>::max());
    PanelParts::setSliderPosition(*this, PanelParts::s_nDisplayBacklight, static_cast<int>(position));
}

void GrovelleMK2PreferencePanel::updateDisplayContrastLeft(float value)
{
    PanelParts::setSliderPosition(*this, PanelParts::s_nDisplayContrastLeft,
                                  PanelParts::floatPosition(value));
}

void GrovelleMK2PreferencePanel::updateDisplayContrastRight(float value)
{
    PanelParts::setSliderPosition(*this, PanelParts::s_nDisplayContrastRight,
                                  PanelParts::floatPosition(value));
}

} // namespace VX
