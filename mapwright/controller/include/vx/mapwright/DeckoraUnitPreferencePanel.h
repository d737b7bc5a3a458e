#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraLedStatusPanel.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"

#include <algorithm>

namespace VX
{

namespace DETAIL
{

/// What sets the device pages of the single-unit add-ons (K2, P4) apart: the title of the knobs'
/// calibration, whether the faders calibrate on their own, and whether the page follows the focus the
/// model keeps rather than its client controller's flag.
struct tUnitPreferenceRow
{
    const char* szKnobsTitle;
    bool bFaders;
    bool bModelFocus;
};

} // namespace DETAIL

/// The device page of a single-unit add-on: knob (and where the row says, fader) calibration, the LED
/// brightness (raw values 0 to 100), the unit number and the start-up mode. Every change goes to the unit
/// at once; nothing is stored on closing. Main thread only.
template <class TInstance, class TController, const DETAIL::tUnitPreferenceRow& TRow>
class DeckoraUnitPreferencePanel : public DeckoraLedStatusPanel<TInstance, TController>
{
    using tBase = DeckoraLedStatusPanel<TInstance, TController>;

public:
    DeckoraUnitPreferencePanel(const TController* controller, TInstance* model) : tBase(model, controller)
    {
        this->style(TWL::eAlignTopToBottom, nullptr);
        PreferencePanelWidgetFactory::createSectionHeader(*this, "Calibration", TRow.szKnobsTitle);
        PreferencePanelWidgetFactory::createCalibrationSection(*this, "Recalibrate", "",
                                                               [this] { recalibrate(false); });
        if constexpr (TRow.bFaders)
        {
            PreferencePanelWidgetFactory::createSectionHeader(*this, "Calibration", "Faders");
            PreferencePanelWidgetFactory::createCalibrationSection(*this, "Recalibrate", "",
                                                                   [this] { recalibrate(true); });
        }
        DETAIL::DeckoraPanelRules::buildRawLedAndStatusSections(*this, model, controller);
        onDeviceChange();
    }

    /// Reloads the controls from the unit while it is ready; enables them then only.
    void onDeviceChange() override
    {
        const bool ready = isReady();
        if (ready)
        {
            const Model& model = *this->getInstanceModel();
            this->updateOnBrightness(DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelLEDBright));
            this->updateOffBrightness(DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelLEDDim));
            this->updateStartupInMidiMode(
                DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelStartupMidi));
        }
        DETAIL::DeckoraPanelRules::enableSections(*this, ready);
    }

    /// Shows a reported LED or start-up value while the unit is ready.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override
    {
        if (!isReady())
            return;
        DETAIL::DeckoraPanelRules::showRawLedOrStatusReport(*this, property.m_nId, property.m_nValue);
    }

private:
    /// The unit is there and the editor holds its focus: the model's flag, or its client controller's.
    bool isReady() const
    {
        const auto* model = this->getInstanceModel();
        if constexpr (TRow.bModelFocus)
            return model->isDeviceAvailable() && model->hasFocus();
        else
            return DETAIL::DeckoraPanelRules::isReady(model, model->getController());
    }
    /// Runs the calibration wizard of the knobs, or of the faders on a unit whose faders calibrate apart.
    void recalibrate(bool faders) const
    {
        if constexpr (TRow.bFaders)
            this->getEditorController()->recalibrate(faders);
        else
            this->getEditorController()->recalibrate();
    }
};

} // namespace VX
