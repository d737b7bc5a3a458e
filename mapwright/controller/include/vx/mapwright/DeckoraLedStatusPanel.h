#pragma once

#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

#include <algorithm>

namespace VX
{

/// The device page of a first-generation unit that shows the raw LED brightness (0 to 100) and the
/// start-up mode: the setters of those controls, shared by the pages of the decks and of the add-ons.
template <class TInstance, class TController>
class DeckoraLedStatusPanel : public PreferencePanelWithModelAndController<TInstance, TController>
{
public:
    using PreferencePanelWithModelAndController<TInstance,
                                                TController>::PreferencePanelWithModelAndController;

    void updateOnBrightness(unsigned value)
    {
        DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDBright,
                                                   static_cast<int>(std::min(value, 100u)));
    }

    void updateOffBrightness(unsigned value)
    {
        DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDDim,
                                                   static_cast<int>(std::min(value, 100u)));
    }

    void updateStartupInMidiMode(unsigned value)
    {
        DETAIL::DeckoraPanelRules::showSwitchValue(*this, DETAIL::s_nPanelStartupMidi,
                                                   static_cast<int>(std::min(value, 1u)));
    }
};

} // namespace VX
