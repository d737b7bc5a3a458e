#pragma once

#include "vx/mapwright/DeckoraTrelkinR5MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Widget.h"
#include "vx/mapwright/DeckoraUnitController.h"

#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinR5MK2ControllerPreferencePanel;

/// The editor controller of the Deckora Trelkin R5 MK2 (one unit).
class DeckoraTrelkinR5MK2Controller final
    : public DeckoraUnitController<DeckoraTrelkinR5MK2Controller, DeckoraTrelkinR5MK2MasterModel,
                                   DeckoraTrelkinR5MK2InstanceModel, DeckoraTrelkinR5MK2Widget,
                                   DeckoraTrelkinR5MK2ControllerPreferencePanel>
{
public:
    using DeckoraUnitController::DeckoraUnitController;
    static constexpr char s_szName[] = "Deckora Trelkin R5 MK2";
    ~DeckoraTrelkinR5MK2Controller() override;

    /// The knob and fader wizard of group 0 (effect knobs), 1 (mixer knobs), 2 (vertical faders) or 3
    /// (crossfader); nothing without the unit.
    void recalibratePotiGroup(unsigned int group) const override;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
