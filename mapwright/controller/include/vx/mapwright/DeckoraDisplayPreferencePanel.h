#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraDisplayPanelRules.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

#include <cstdint>
#include <vector>

namespace VX
{

/// The device page of a DJ model with displays (R6, R9): calibration of the knob and fader groups, the
/// display brightness, the LED brightness in the unit's own ranges and the start-up mode. A change goes to
/// the unit at once; values the unit reports, or that a refresh reads, are shown without being written
/// back. Closing the preferences makes the unit store its user data, which hold these settings. Nothing
/// is read or written while the unit is gone or another client holds its focus. Main thread only.
///
/// `Instance` is the model's instance model (with `setDisplayBacklight(float)`), `Controller` its editor
/// controller; a model's page differs only in its fader calibration rows.
template <class Instance, class Controller>
class DeckoraDisplayPreferencePanel : public PreferencePanelWithModelAndController<Instance, Controller>
{
    using tBase = PreferencePanelWithModelAndController<Instance, Controller>;

public:
    ~DeckoraDisplayPreferencePanel() override = default;

    /// While the unit is reachable: shows its display brightness, its on- and off-state LED levels and its
    /// start-up mode, read in this order (a failed read shows 0). Every section control is enabled exactly
    /// while it is reachable; otherwise the controls keep their values.
    void onDeviceChange() override
    {
        const Instance& model = *this->getInstanceModel();
        const bool reachable = DETAIL::DeckoraDisplayPanelRules::isReachable(model);
        if (reachable)
        {
            updateDisplayBrightness(DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelBacklight));
            updateLEDBrightness(DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelLEDBright),
                                false);
            updateLEDBrightness(DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelLEDDim), true);
            updateStartupConfiguration(
                DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelStartupMidi) != 0);
        }
        DETAIL::DeckoraPanelRules::enableSections(*this, reachable);
    }

    /// A reported LED level, display brightness or start-up mode, shown while the unit is reachable; other
    /// codes are ignored.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override
    {
        if (DETAIL::DeckoraDisplayPanelRules::isReachable(*this->getInstanceModel()))
            DETAIL::DeckoraDisplayPanelRules::showReport(*this, property.m_nId, property.m_nValue);
    }

    /// The unit stores its user data ('Ds@') while it is reachable.
    void onPreferenceDialogClosed() override
    {
        Instance& model = *this->getInstanceModel();
        if (!DETAIL::DeckoraDisplayPanelRules::isReachable(model))
            return;
        if (HWL2::Controller* controller = model.getController2())
            controller->writeUserData();
    }

    /// An LED slider moved to `position` (0 to 100): the unit gets the level of its state's range, 'LED1'
    /// 50 to 100 for the on state, 'LED0' 25 to 50 for the off state.
    void changeScaledBrightness(unsigned int position, bool offState)
    {
        const std::uint32_t code = offState ? DETAIL::s_nPanelLEDDim : DETAIL::s_nPanelLEDBright;
        this->getInstanceModel()->setModelProperty(HWL2::MapProperty::makeInteger(
            code, DETAIL::DeckoraDisplayPanelRules::scaledLedValue(position, offState), 0));
    }
    /// The display slider shows the unit's level (1 to 100).
    void updateDisplayBrightness(unsigned int value)
    {
        DETAIL::DeckoraDisplayPanelRules::showDisplayBrightness(*this, value);
    }
    /// An LED slider shows the unit's level of its range.
    void updateLEDBrightness(unsigned int value, bool offState)
    {
        DETAIL::DeckoraPanelRules::showSliderValue(
            *this, offState ? DETAIL::s_nPanelLEDDim : DETAIL::s_nPanelLEDBright,
            DETAIL::DeckoraDisplayPanelRules::ledPosition(value, offState));
    }
    void updateStartupConfiguration(bool on)
    {
        DETAIL::DeckoraPanelRules::showSwitchValue(*this, DETAIL::s_nPanelStartupMidi, on ? 1 : 0);
    }

protected:
    /// Builds the page with the model's fader calibration rows, then shows the unit's values.
    DeckoraDisplayPreferencePanel(const Controller* controller, Instance* model,
                                  const std::vector<DETAIL::tDisplayCalibrationRow>& faderRows)
        : tBase(model, controller)
    {
        this->style(TWL::eAlignTopToBottom, nullptr);
        DETAIL::DeckoraDisplayPanelRules::buildSections(
            *this, *model, *controller, faderRows,
            [model](float fraction) { model->setDisplayBacklight(fraction); },
            [this](unsigned int position, bool offState) { changeScaledBrightness(position, offState); });
        onDeviceChange();
    }
};

} // namespace VX
