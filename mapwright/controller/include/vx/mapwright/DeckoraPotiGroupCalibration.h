#pragma once

#include "vx/mapwright/DeckoraCalibration.h"

#include <cstdint>
#include <string>

namespace VX::DETAIL
{

/// The potentiometer groups of the DJ decks, numbered alike on every deck model.
enum eDeckPotiGroup : unsigned int
{
    eDeckPotiEffects = 0,    ///< effect knobs
    eDeckPotiMixerKnobs = 1, ///< EQ, filter and other mixer knobs
    eDeckPotiFaders = 2,     ///< vertical faders
    eDeckPotiCrossfader = 3, ///< crossfader
};

/// The knob and fader wizard of one group of a deck unit whose client controller, of class C, sends the
/// group's calibration requests itself (`calibratePotiGroup(group, mode)`, false when one of them was not
/// delivered). Nothing without the unit. The faders and the crossfader have no centre position. The
/// wizard reports success only when every finish request of the group reached the service.
template <class C>
void recalibrateDeckPotiGroup(const IController& editor, unsigned int group)
{
    const CalibrationClient<C> client(editor);
    if (!client)
        return;
    const tCalibrateRequest<C> request = [group](C& controller, std::uint32_t mode)
    { return controller.calibratePotiGroup(group, mode); };
    const bool endsOnly = (group & ~1u) == eDeckPotiFaders;
    runPotiCalibrationDialog(makePotiCalibration<C>(editor, client, group, endsOnly, request, request));
}

/// A deck's wizard text: `type` 0 title, 1 instruction, 2 first end, 3 second end of `group`; the mixer
/// knobs' title and instruction are the model's own. `text` stays as it was for a type or group above 3.
void getDeckPotiCalibrationText(unsigned int type, unsigned int group, const char* mixerTitle,
                                const char* mixerInstruction, std::string& text);

} // namespace VX::DETAIL
