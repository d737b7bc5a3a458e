#pragma once

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/GrovellePipsaModelCommon.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

#include <cstdint>
#include <functional>

namespace VX
{

namespace HWL2
{
class Controller;
}

namespace DETAIL
{

/// What both Pipsa preference panels share that needs no model class: the five sections, the live test
/// and showing device values on the sliders.
class PipsaPanelRules
{
public:
    /// "Pads" with the pad sensitivity, "Display" with brightness and contrast, top to bottom.
    static void buildSections(PreferencePanel& panel, const std::function<void(float)>& sensitivity,
                              const std::function<void(int)>& backlight,
                              const std::function<void(float)>& contrast);
    /// The unit is there and the editor holds its focus.
    static bool isLive(const Model* model, const HWL2::Controller* controller);
    /// Every section widget enabled or disabled.
    static void enableSections(PreferencePanel& panel, bool enabled);
    /// The slider of the code shows the position, without calling back; nothing without such a slider.
    static void showPosition(PreferencePanel& panel, std::uint32_t code, int position);
    /// A value of 0 to 1 on the 101 positions of the code's slider.
    static void showFraction(PreferencePanel& panel, std::uint32_t code, float value);
};

/// The preference panel of a Pipsa unit over its instance model and editor controller. The derived
/// panel builds the sections with its model's setters and then calls `onDeviceChange`.
template <class Instance, class EditorController>
class PipsaPanel : public PreferencePanelWithModelAndController<Instance, EditorController>
{
public:
    using tBase = PreferencePanelWithModelAndController<Instance, EditorController>;
    using tController = typename Instance::tController;

    PipsaPanel(Instance* model, const EditorController* controller) : tBase(model, controller)
    {
        this->style(TWL::eAlignTopToBottom, nullptr);
    }
    ~PipsaPanel() override = default;

    /// Live: the unit's pad sensitivity, backlight and contrast shown; the widgets follow liveness.
    void onDeviceChange() override
    {
        const bool live = isLive();
        if (live)
        {
            tController* controller = this->controller();
            updatePadSensitivity(readPadSensitivity(*controller));
            updateDisplayBacklight(controller->getDisplayBacklight(0));
            updateDisplayContrast(controller->getDisplayContrast(0));
        }
        PipsaPanelRules::enableSections(*this, live);
    }
    /// The unit's reports of the three settings, while live.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override
    {
        if (!isLive())
            return;
        switch (property.m_nId)
        {
        case s_nPipsaBacklight:
            updateDisplayBacklight(property.m_nValue);
            break;
        case s_nPipsaContrast:
            updateDisplayContrast(property.getFloat());
            break;
        case s_nPipsaSensitivity:
            updatePadSensitivity(property.getFloat());
            break;
        default:
            break;
        }
    }

    void updatePadSensitivity(float value)
    {
        PipsaPanelRules::showFraction(*this, s_nPipsaSensitivity, value);
    }
    void updateDisplayContrast(float value) { PipsaPanelRules::showFraction(*this, s_nPipsaContrast, value); }
    void updateDisplayBacklight(unsigned value)
    {
        PipsaPanelRules::showPosition(*this, s_nPipsaBacklight, value > 100u ? 100 : static_cast<int>(value));
    }

protected:
    bool isLive() const { return PipsaPanelRules::isLive(this->getInstanceModel(), controller()); }
    tController* controller() const
    {
        return static_cast<tController*>(this->getInstanceModel()->getController());
    }
    /// The unit's pad sensitivity as its controller reads it.
    virtual float readPadSensitivity(tController& controller) const = 0;
};

} // namespace DETAIL

} // namespace VX
