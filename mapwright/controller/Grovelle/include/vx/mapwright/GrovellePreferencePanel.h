#pragma once

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DevicePropertyCodes.h"
#include "vx/mapwright/GrovelleModel.h"
#include "vx/mapwright/GrovellePanelParts.h"
#include "vx/mapwright/GrovelleUnitPanel.h"
#include "vx/mapwright/SentSliderPosition.h"

#include <cstdint>
#include <memory>

namespace VX
{

class GrovelleController;
class GrovelleMK2Controller;

/// A Grovelle controller's page of the preferences window: "Pads" with the pad sensitivity ('PadS'),
/// "Display" with the backlight brightness ('DisB') and the contrast of the left ('DisC') and right ('DisD')
/// display, each a slider 0 to 100 that sends its value through the model's setters. The sliders follow
/// the device while the editor holds it; otherwise the panel is disabled and keeps its last positions.
/// When the preferences close, a held unit that stores its settings does so (see `GrovelleUnitPanel`).
/// The MK1's and the MK2's panels below differ only in the name of the operation that shows a backlight
/// value.
template <class Instance, class EditorController>
class GrovellePadGroupPanel : public GrovelleUnitPanel<Instance, EditorController>
{
public:
    using tController = typename Instance::tController;

    GrovellePadGroupPanel(Instance* model, const EditorController* controller)
        : GrovelleUnitPanel<Instance, EditorController>(model, controller)
    {
        DETAIL::GrovellePanelParts::buildSections(
            *this, [model](float value) { model->setPadSensitivity(value); },
            [this](int position) { onBrightnessMoved(position); },
            [model](float value, int display) { model->setDisplayContrast(value, display); });
        onDeviceChange();
    }

    /// Live: every slider from the device, every widget enabled; otherwise every widget disabled.
    void onDeviceChange() override
    {
        tController* controller = this->liveController();
        if (controller != nullptr)
        {
            updatePadSensitivity(this->readPadSensitivity(*controller));
            showDisplayBacklight(controller->getDisplayBacklight(0));
            updateDisplayContrastLeft(controller->getDisplayContrast(0));
            updateDisplayContrastRight(controller->getDisplayContrast(1));
        }
        for (const std::shared_ptr<TWL::Widget>& widget : this->sectionWidgets())
            widget->setEnabled(controller != nullptr);
    }
    /// While live, the slider of the reported code follows it ('DisB', 'DisC', 'DisD', 'PadS'); other codes
    /// are none of the panel's.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override
    {
        if (this->liveController() == nullptr)
            return;
        switch (property.m_nId)
        {
        case DETAIL::s_nDisplayBacklight:
            showDisplayBacklight(property.getInteger());
            break;
        case DETAIL::s_nDisplayContrast:
            updateDisplayContrastLeft(property.getFloat());
            break;
        case DETAIL::s_nPropertyContrastRight:
            updateDisplayContrastRight(property.getFloat());
            break;
        case DETAIL::s_nPadSensitivity:
            updatePadSensitivity(property.getFloat());
            break;
        default:
            break;
        }
    }

    /// The sliders' positions from device values, without reporting back: the float ones 0 to 1, the
    /// brightness as the unit's backlight value (the position the user left the slider at when the value
    /// is the one it sent).
    void updatePadSensitivity(float value) { showPosition(DETAIL::s_nPadSensitivity, floatPosition(value)); }
    void updateDisplayContrastLeft(float value)
    {
        showPosition(DETAIL::s_nDisplayContrast, floatPosition(value));
    }
    void updateDisplayContrastRight(float value)
    {
        showPosition(DETAIL::s_nPropertyContrastRight, floatPosition(value));
    }

protected:
    ~GrovellePadGroupPanel() override = default;

    /// The brightness slider from the unit's backlight value, without reporting back.
    void showDisplayBacklight(unsigned value)
    {
        showPosition(DETAIL::s_nDisplayBacklight,
                     m_aSentBrightness.positionOf(value, Instance::unit().m_fnBacklightPositionOf(value)));
    }

private:
    static int floatPosition(float value) { return DETAIL::GrovellePanelParts::floatPosition(value); }
    void showPosition(std::uint32_t code, int position)
    {
        DETAIL::GrovellePanelParts::setSliderPosition(*this, code, position);
    }
    void onBrightnessMoved(int position)
    {
        m_aSentBrightness.remember(position, Instance::unit().m_fnBacklightValueOf(position));
        this->getInstanceModel()->setDisplayBacklight(position);
    }

    SentSliderPosition m_aSentBrightness;
};

/// The Grovelle Controller MK1's page.
class GrovellePreferencePanel final : public GrovellePadGroupPanel<GrovelleInstanceModel, GrovelleController>
{
public:
    using GrovellePadGroupPanel::GrovellePadGroupPanel;

    /// The brightness slider from a backlight value 0 to 127 of the unit.
    void updateDisplayBrightness(unsigned value) { showDisplayBacklight(value); }
};

/// The Grovelle Controller MK2's page.
class GrovelleMK2PreferencePanel final
    : public GrovellePadGroupPanel<GrovelleMK2InstanceModel, GrovelleMK2Controller>
{
public:
    using GrovellePadGroupPanel::GrovellePadGroupPanel;

    /// The brightness slider from a backlight value of the unit.
    void updateDisplayBacklight(unsigned value) { showDisplayBacklight(value); }
};

} // namespace VX
