#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraLedStatusPanel.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/twl/ButtonMenu.h"

#include <algorithm>
#include <cstdint>

namespace VX
{

namespace DETAIL
{

/// What sets the device pages of the first-generation two-deck units apart: the label of knob group 1
/// and whether the unit has a footswitch contact to choose.
struct tDeckPreferenceRow
{
    const char* szGroup1Label;
    bool bFootswitch;
};

} // namespace DETAIL

/// The device page of a first-generation two-deck unit (R3, R5): calibration of its knobs (0 FX, 1 the
/// row's group), faders (2 vertical, 3 crossfader) and jog wheels, the LED brightness (raw values 0 to
/// 100), the footswitch contact where the row has one, and the start-up mode, written through the model's
/// own setters and read from its client controller. Every change goes to the unit at once; nothing is
/// stored on closing. Main thread only.
template <class TInstance, class TController, const DETAIL::tDeckPreferenceRow& TRow>
class DeckoraDeckPreferencePanel : public DeckoraLedStatusPanel<TInstance, TController>
{
    using tBase = DeckoraLedStatusPanel<TInstance, TController>;
    using tClient = typename TInstance::tController;

public:
    DeckoraDeckPreferencePanel(const TController* controller, TInstance* model) : tBase(model, controller)
    {
        this->style(TWL::eAlignTopToBottom, nullptr);
        using Factory = PreferencePanelWidgetFactory;
        Factory::createSectionHeader(*this, "CalibrationHeaderKnobs", "Knobs");
        Factory::createCalibrationSection(*this, "Recalibrate", "FX", [this] { recalibratePotis(0); });
        Factory::createCalibrationSection(*this, "Recalibrate", TRow.szGroup1Label,
                                          [this] { recalibratePotis(1); });
        Factory::createSectionHeader(*this, "CalibrationHeaderFaders", "Faders");
        Factory::createCalibrationSection(*this, "Recalibrate", "Vertical Faders",
                                          [this] { recalibratePotis(2); });
        Factory::createCalibrationSection(*this, "Recalibrate", "Crossfader",
                                          [this] { recalibratePotis(3); });
        Factory::createSectionHeader(*this, "CalibrationHeaderJogwheels", "Jog Wheels");
        Factory::createCalibrationSection(*this, "Recalibrate", "Left", [this] { recalibrateJogwheel(0); });
        Factory::createCalibrationSection(*this, "Recalibrate", "Right", [this] { recalibrateJogwheel(1); });
        Factory::createSectionHeader(*this, "LEDs", "LEDs");
        Factory::createLedSettingSection(
            *this, [model](int value) { model->setOnBrightness(value); },
            [model](int value) { model->setOffBrightness(value); });
        if constexpr (TRow.bFootswitch)
        {
            Factory::createSectionHeader(*this, "Footswitch", "Footswitch");
            Factory::createFootswitchSettingSection(*this, [this](int mode) { onFootswitchChange(mode); });
        }
        Factory::createSectionHeader(*this, "Status", "Status");
        Factory::createStartupInMidiModeSection(*this,
                                                [model](int value) { model->setStartupInMidiMode(value); });
        onDeviceChange();
    }

    /// Reloads the controls from the unit while it is there and in focus; enables them then only.
    void onDeviceChange() override
    {
        tClient* controller = readyController();
        if (controller != nullptr)
        {
            std::uint32_t bright = 0;
            controller->getUIntProperty(DETAIL::s_nPanelLEDBright, bright);
            this->updateOnBrightness(bright);
            std::uint32_t dim = 0;
            controller->getUIntProperty(DETAIL::s_nPanelLEDDim, dim);
            this->updateOffBrightness(dim);
            this->updateStartupInMidiMode(controller->getStartupInMidiMode() ? 1u : 0u);
            if constexpr (TRow.bFootswitch)
            {
                std::uint32_t footswitch = 0;
                controller->getUIntProperty(DETAIL::s_nPanelFootswitch, footswitch);
                updateFootswitchMode(footswitch != 0);
            }
        }
        DETAIL::DeckoraPanelRules::enableSections(*this, controller != nullptr);
    }

    /// Shows a reported value while the unit is there and in focus.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override
    {
        if (readyController() == nullptr)
            return;
        if (TRow.bFootswitch && property.m_nId == DETAIL::s_nPanelFootswitch)
            updateFootswitchMode(property.m_nValue != 0);
        else
            DETAIL::DeckoraPanelRules::showRawLedOrStatusReport(*this, property.m_nId, property.m_nValue);
    }

    /// The footswitch menu's choice (units with a footswitch): 0 "Tip" or 1 "Ring" goes to the unit
    /// ('FSMd'); other values are ignored.
    void onFootswitchChange(int mode)
    {
        if (!TRow.bFootswitch || (mode != 0 && mode != 1))
            return;
        if (HWL2::Controller* controller = this->getInstanceModel()->getController())
            controller->setUIntProperty(DETAIL::s_nPanelFootswitch, static_cast<std::uint32_t>(mode));
    }

    /// The footswitch menu reads "Ring" or "Tip" (units with a footswitch).
    void updateFootswitchMode(bool ring)
    {
        if (auto menu = this->template propertyWidget<TWL::ButtonMenu>(DETAIL::s_nPanelFootswitch))
            menu->setText(ring ? "Ring" : "Tip");
    }

private:
    /// The unit's client controller while the unit is there and in focus, else null.
    tClient* readyController() const
    {
        auto* controller = dynamic_cast<tClient*>(this->getInstanceModel()->getController());
        return DETAIL::DeckoraPanelRules::isReady(this->getInstanceModel(), controller) ? controller
                                                                                        : nullptr;
    }
    /// Runs the calibration wizard of a knob or fader group.
    void recalibratePotis(unsigned group) const { this->getEditorController()->recalibratePotis(group); }
    /// Runs the calibration wizard of the left (0) or right (1) jog wheel.
    void recalibrateJogwheel(unsigned wheel) const
    {
        this->getEditorController()->recalibrateJogwheel(wheel);
    }
};

} // namespace VX
