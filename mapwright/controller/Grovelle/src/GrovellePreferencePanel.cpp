/*
 * Shows the controller's pad sensitivity, display brightness and contrast, and sends the user's
 * changes to the model. Values flow in two ways: onDeviceChange reads them all from the
 * controller, and onDevicePropertyChange takes a single reported one. Both act on values only
 * while the panel is live, that is, with the device available and its controller in focus.
 * Brightness passes through m_aSentBrightness, so that rounding does not move the slider the user
 * has just set.
 */
#include "vx/mapwright/GrovellePreferencePanel.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/GrovelleController.h"
#include "vx/mapwright/GrovellePanelParts.h"

namespace VX
{

namespace
{

namespace PanelParts = DETAIL::GrovellePanelParts;

} // namespace

GrovellePreferencePanel::GrovellePreferencePanel(GrovelleInstanceModel* model,
                                                 const GrovelleController* controller)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    // The sliders must exist before onDeviceChange below, which sets and enables them. The
    // sensitivity and contrast callbacks go straight to the model, while brightness takes the way
    // through onBrightnessMoved to remember its position.
    PanelParts::buildSections(
        *this, [model](float value) { model->setPadSensitivity(value); },
        [this](int position) { onBrightnessMoved(position); },
        [model](float value, int display) { model->setDisplayContrast(value, display); });
    onDeviceChange();
}

GrovellePreferencePanel::~GrovellePreferencePanel() = default;

// Checks in order: a model, an available device, a controller of the expected type, and focus.
// onDeviceChange relies on the type check here when it uses the same cast without a null test.
bool GrovellePreferencePanel::isLive() const
{
    const GrovelleInstanceModel* model = getInstanceModel();
    if (model == nullptr || !model->isDeviceAvailable())
        return false;
    const auto* controller = dynamic_cast<const HWL2::Grovelle::Controller*>(model->getController());
    return controller != nullptr && controller->hasFocus();
}

void GrovellePreferencePanel::onDeviceChange()
{
    const bool live = isLive();
    if (live)
    {
        const auto* controller =
            dynamic_cast<const HWL2::Grovelle::Controller*>(getInstanceModel()->getController());
        updatePadSensitivity(controller->getPadSensitivity());
        // Only display 0 is asked for the backlight, as one slider serves brightness. Contrast is
        // read for each display.
        updateDisplayBrightness(controller->getDisplayBacklight(0));
        updateDisplayContrastLeft(controller->getDisplayContrast(0));
        updateDisplayContrastRight(controller->getDisplayContrast(1));
    }
    // Runs in both cases: when the panel is not live, the sliders keep their last positions and
    // are merely disabled.
    for (const std::shared_ptr<TWL::Widget>& widget : sectionWidgets())
        widget->setEnabled(live);
}

void GrovellePreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    // Reports that come while the panel is not live are dropped. onDeviceChange reads all the
    // values afresh when it next finds the panel live.
    if (!isLive())
        return;
    switch (property.m_nId)
    {
    case GrovelleModelBase::s_nDisplayBacklight:
        updateDisplayBrightness(property.getInteger());
        break;
    case GrovelleModelBase::s_nDisplayContrastLeft:
        updateDisplayContrastLeft(property.getFloat());
        break;
    case GrovelleModelBase::s_nDisplayContrastRight:
        updateDisplayContrastRight(property.getFloat());
        break;
    case GrovelleModelBase::s_nPadSensitivity:
        updatePadSensitivity(property.getFloat());
        break;
    default:
        break;
    }
}

void GrovellePreferencePanel::updatePadSensitivity(float value)
{
    setSliderPosition(GrovelleModelBase::s_nPadSensitivity, PanelParts::floatPosition(value));
}

void GrovellePreferencePanel::updateDisplayContrastLeft(float value)
{
    setSliderPosition(GrovelleModelBase::s_nDisplayContrastLeft, PanelParts::floatPosition(value));
}

void GrovellePreferencePanel::updateDisplayContrastRight(float value)
{
    setSliderPosition(GrovelleModelBase::s_nDisplayContrastRight, PanelParts::floatPosition(value));
}

void GrovellePreferencePanel::updateDisplayBrightness(unsigned value)
{
    // The factor equals the one in grovelleMK1BacklightPositionOf, so a change to the scale has to
    // reach both. If the user left the slider at 50 and 63 was sent, a report of 63 shows 50
    // again, where the scale alone would give 49.
    setSliderPosition(
        GrovelleModelBase::s_nDisplayBacklight,
        m_aSentBrightness.positionOf(value, static_cast<int>(static_cast<float>(value) * 0.787401556f)));
}

void GrovellePreferencePanel::setSliderPosition(std::uint32_t property, int position)
{
    PanelParts::setSliderPosition(*this, property, position);
}

void GrovellePreferencePanel::onBrightnessMoved(int position)
{
    // Remembered before it is sent, so a report that arrives during the call below already finds
    // the position.
    m_aSentBrightness.remember(position, GrovelleModelBase::backlightValueOf(position));
    getInstanceModel()->setDisplayBacklight(position);
}

} // namespace VX
