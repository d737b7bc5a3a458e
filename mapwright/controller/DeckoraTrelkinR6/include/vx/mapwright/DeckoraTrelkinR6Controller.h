#pragma once

#include "vx/mapwright/DeckoraTrelkinR6Model.h"
#include "vx/mapwright/DeckoraTrelkinR6Widget.h"
#include "vx/mapwright/DeckoraUnitController.h"

#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinR6ControllerPreferencePanel;

/// The editor controller of the Deckora Trelkin R6 (one unit).
class DeckoraTrelkinR6Controller final
    : public DeckoraUnitController<DeckoraTrelkinR6Controller, DeckoraTrelkinR6MasterModel,
                                   DeckoraTrelkinR6InstanceModel, DeckoraTrelkinR6Widget,
                                   DeckoraTrelkinR6ControllerPreferencePanel>
{
public:
    using DeckoraUnitController::DeckoraUnitController;
    static constexpr char s_szName[] = "Deckora Trelkin R6";
    ~DeckoraTrelkinR6Controller() override;

    /// The knob and fader wizard of group 0 (effect knobs), 1 (mixer knobs), 2 (mixer faders) or 3
    /// (crossfader); the faders have no centre step. Nothing without the unit.
    void recalibratePotiGroup(unsigned int group) const override;
    /// The title (type 0), instruction (1), first (2) and second end (3) of groups 0 to 3; any other type
    /// or group leaves the text.
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
