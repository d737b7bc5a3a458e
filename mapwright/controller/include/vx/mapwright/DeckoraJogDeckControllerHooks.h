/*
 * Supplies the member bodies of the deck controller template, which hold no state and take
 * whatever differs between models, such as name, panel type, client type and mixer wording, from
 * TUnit. Calibration goes through a client built from the controller on each call and handed to
 * the shared DETAIL helpers.
 */
#pragma once

// The members of the Deckora jog-wheel deck controllers: included only where a model's row is defined and its
// controller explicitly instantiated.
#include "vx/gp/Format.h"
#include "vx/mapwright/DeckoraJogDeckController.h"
#include "vx/mapwright/DeckoraPotiGroupCalibration.h"

namespace VX
{

template <class TMaster, class TInstance, class TWidget, class TUnit>
std::string DeckoraJogDeckController<TMaster, TInstance, TWidget, TUnit>::getName() const
{
    return TUnit::s_szName;
}

template <class TMaster, class TInstance, class TWidget, class TUnit>
std::shared_ptr<PreferencePanel>
DeckoraJogDeckController<TMaster, TInstance, TWidget, TUnit>::getControllerPreferencePanel() const
{
    // The downcast is unchecked, so the model must really be a TInstance.
    return std::make_shared<typename TUnit::tPanel>(this, static_cast<TInstance*>(this->getModel()));
}

template <class TMaster, class TInstance, class TWidget, class TUnit>
void DeckoraJogDeckController<TMaster, TInstance, TWidget, TUnit>::recalibratePotis(std::uint32_t group) const
{
    // Does nothing without the unit. Groups 2 and 3 are calibrated without a centre position:
    // clearing the lowest bit of 3 gives 2, the fader group.
    DETAIL::recalibrateDeckPotiGroup<typename TUnit::tClient>(*this, group);
}

template <class TMaster, class TInstance, class TWidget, class TUnit>
void DeckoraJogDeckController<TMaster, TInstance, TWidget, TUnit>::recalibrateJogwheel(unsigned int jog) const
{
    const DETAIL::CalibrationClient<typename TUnit::tClient> client(*this);
    // No dialog opens when the client tests false.
    if (client)
        DETAIL::runJogwheelCalibrationDialog(DETAIL::makeJogwheelCalibration(*this, client, jog));
}

template <class TMaster, class TInstance, class TWidget, class TUnit>
void DeckoraJogDeckController<TMaster, TInstance, TWidget, TUnit>::getTextForPotiCalibration(
    unsigned int type, unsigned int group, std::string& text) const
{
    // The two TUnit strings serve the mixer knobs (group 1) only.
    DETAIL::getDeckPotiCalibrationText(type, group, TUnit::s_szMixerTitle, TUnit::s_szMixerInstruction, text);
}

template <class TMaster, class TInstance, class TWidget, class TUnit>
void DeckoraJogDeckController<TMaster, TInstance, TWidget, TUnit>::getTextForJogwheelCalibration(
    unsigned int type, unsigned int jog, std::string& text) const
{
    // Other types leave the text untouched. Jog 0 is left and any other number right.
    if (type == IDialogConfiguration::eTextTitle)
        text = GP::format("%1% Jog Wheel Calibration", jog == 0 ? "Left" : "Right");
}

template <class TMaster, class TInstance, class TWidget, class TUnit>
bool DeckoraJogDeckController<TMaster, TInstance, TWidget, TUnit>::checkJogwheelCalibrationState(
    unsigned int jog) const
{
    // The client is passed on untested, so checkJogwheelState decides the answer for an absent
    // unit.
    return DETAIL::checkJogwheelState(DETAIL::CalibrationClient<typename TUnit::tClient>(*this), jog);
}

} // namespace VX
