#pragma once

#include "vx/mapwright/DeckoraTrelkinR9Model.h"
#include "vx/mapwright/DeckoraTrelkinR9Widget.h"
#include "vx/mapwright/DeckoraUnitController.h"

#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinR9ControllerPreferencePanel;

/// The editor controller of the Deckora Trelkin R9 (one unit).
class DeckoraTrelkinR9Controller final
    : public DeckoraUnitController<DeckoraTrelkinR9Controller, DeckoraTrelkinR9MasterModel,
                                   DeckoraTrelkinR9InstanceModel, DeckoraTrelkinR9Widget,
                                   DeckoraTrelkinR9ControllerPreferencePanel>
{
public:
    using DeckoraUnitController::DeckoraUnitController;
    static constexpr char s_szName[] = "Deckora Trelkin R9";
    ~DeckoraTrelkinR9Controller() override;

    /// The knob and fader wizard of group 0 (effect knobs), 1 (EQs and filters), 2 (short faders), 3
    /// (channel faders) or 4 (crossfader); the faders have no centre step. Nothing without the unit.
    void recalibratePotiGroup(unsigned int group) const override;
    /// The title (type 0), instruction (1), first (2) and second end (3) of groups 0 to 4; any other type
    /// or group leaves the text.
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
