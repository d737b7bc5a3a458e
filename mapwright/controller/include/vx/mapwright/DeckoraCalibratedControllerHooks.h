/*
 * Each member hands its call to the row `TUnit`, whose static functions and types do the
 * model-specific work; the controller adds only itself and its model as arguments.
 */
#pragma once

// The members of the Deckora calibrated controllers: included only where a model's row is defined and its
// controller explicitly instantiated.
#include "vx/mapwright/DeckoraCalibratedController.h"

namespace VX
{

template <class TMaster, class TInstance, class TWidget, class TUnit>
std::string DeckoraCalibratedController<TMaster, TInstance, TWidget, TUnit>::getName() const
{
    return TUnit::s_szName;
}

template <class TMaster, class TInstance, class TWidget, class TUnit>
std::shared_ptr<PreferencePanel>
DeckoraCalibratedController<TMaster, TInstance, TWidget, TUnit>::getControllerPreferencePanel() const
{
    // The cast is unchecked, so the controller's model must really be a `TInstance`.
    return std::make_shared<typename TUnit::tPanel>(this, static_cast<TInstance*>(this->getModel()));
}

template <class TMaster, class TInstance, class TWidget, class TUnit>
void DeckoraCalibratedController<TMaster, TInstance, TWidget, TUnit>::recalibratePotiGroup(
    unsigned int group) const
{
    // With a `DeckoraMixerUnit` row this returns once the wizard has closed, or at once without a
    // matching unit.
    TUnit::recalibratePotiGroup(*this, group);
}

template <class TMaster, class TInstance, class TWidget, class TUnit>
void DeckoraCalibratedController<TMaster, TInstance, TWidget, TUnit>::getTextForPotiCalibration(
    unsigned int type, unsigned int group, std::string& text) const
{
    // The running wizard calls back here through the editor; a mixer row leaves `text` unchanged
    // for type 4 or group 3.
    TUnit::getTextForPotiCalibration(type, group, text);
}

} // namespace VX
