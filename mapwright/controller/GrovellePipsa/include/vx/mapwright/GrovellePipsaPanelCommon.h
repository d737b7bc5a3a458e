#pragma once

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/GrovellePipsaModelCommon.h"
#include "vx/mapwright/GrovelleUnitPanel.h"
#include "vx/mapwright/PreferencePanel.h"

#include <cstdint>
#include <functional>

namespace VX
{

namespace DETAIL
{

/// What both Pipsa preference panels share that needs no model class: the five sections and showing device
/// values on the sliders.
class PipsaPanelRules
{
public:
    /// "Pads" with the pad sensitivity, "Display" with brightness and contrast, top to bottom.
    static void buildSections(PreferencePanel& panel, const std::function<void(float)>& sensitivity,
                              const std::function<void(int)>& backlight,
                              const std::function<void(float)>& contrast);
    /// Every section widget enabled or disabled.
    static void enableSections(PreferencePanel& panel, bool enabled);
    /// The slider of the code shows the position, without calling back; nothing without such a slider.
    static void showPosition(PreferencePanel& panel, std::uint32_t code, int position);
    /// A value of 0 to 1 on the 101 positions of the code's slider.
    static void showFraction(PreferencePanel& panel, std::uint32_t code, float value);
};

/// The preference panel of a Pipsa unit over its instance model and editor controller: pad sensitivity,
/// display brightness and contrast, written at once through the model's setters; a unit that stores its
/// settings does so when the preferences close.
template <class Instance, class EditorController>
class PipsaPanel final : public GrovelleUnitPanel<Instance, EditorController>
{
public:
    using tController = typename Instance::tController;

    PipsaPanel(Instance* model, const EditorController* controller)
        : GrovelleUnitPanel<Instance, EditorController>(model, controller)
    {
        PipsaPanelRules::buildSections(
            *this, [model](float value) { model->setPadSensitivity(value); },
            [model](int value) { model->setDisplayBacklight(value); },
            [model](float value) { model->setDisplayContrast(value, 0); });
        onDeviceChange();
    }
    ~PipsaPanel() override = default;

    /// Live: the unit's pad sensitivity, backlight and contrast shown; the widgets follow liveness.
    void onDeviceChange() override
    {
        tController* controller = this->liveController();
        if (controller != nullptr)
        {
            updatePadSensitivity(this->readPadSensitivity(*controller));
            updateDisplayBacklight(controller->getDisplayBacklight(0));
            updateDisplayContrast(controller->getDisplayContrast(0));
        }
        PipsaPanelRules::enableSections(*this, controller != nullptr);
    }
    /// The unit's reports of the three settings, while live.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override
    {
        if (this->liveController() == nullptr)
            return;
        switch (property.m_nId)
        {
        case s_nDisplayBacklight:
            updateDisplayBacklight(property.m_nValue);
            break;
        case s_nDisplayContrast:
            updateDisplayContrast(property.getFloat());
            break;
        case s_nPadSensitivity:
            updatePadSensitivity(property.getFloat());
            break;
        default:
            break;
        }
    }

    void updatePadSensitivity(float value) { PipsaPanelRules::showFraction(*this, s_nPadSensitivity, value); }
    void updateDisplayContrast(float value)
    {
        PipsaPanelRules::showFraction(*this, s_nDisplayContrast, value);
    }
    void updateDisplayBacklight(unsigned value)
    {
        PipsaPanelRules::showPosition(*this, s_nDisplayBacklight,
                                      value > 100u ? 100 : static_cast<int>(value));
    }
};

} // namespace DETAIL

} // namespace VX
