/*
 * Binds the R6's models, picture and unit row into the shared calibrated-controller template and
 * supplies the factory for it. Calibration itself runs in the helper common to the deck units; the
 * row chooses the hardware controller type and replaces some of the wizard's texts.
 */
#include "vx/mapwright/DeckoraTrelkinR6Controller.h"

#include "vx/mapwright/DeckoraCalibratedControllerHooks.h"
#include "vx/mapwright/DeckoraPotiGroupCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR6Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR6ControllerPreferencePanel.h"

namespace VX
{

/// The R6's row: its name, device page and knob and fader wizard.
struct DeckoraTrelkinR6Unit
{
    static constexpr char s_szName[] = "Deckora Trelkin R6";
    using tPanel = DeckoraTrelkinR6ControllerPreferencePanel;

    static void recalibratePotiGroup(const IController& editor, unsigned int group)
    {
        DETAIL::recalibrateDeckPotiGroup<HWL2::Deckora::TrelkinR6::Controller>(editor, group);
    }

    // Two texts of the fader group are set here and the rest come from the shared helper. With
    // eDeckPotiFaders, type 0 gives "Mixer Faders Calibration", while type 2 falls through to the
    // helper, as does each type of the other groups.
    static void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text)
    {
        // The R6's vertical faders are its four mixer faders.
        if (group == DETAIL::eDeckPotiFaders && type == 0)
            text = "Mixer Faders Calibration";
        else if (group == DETAIL::eDeckPotiFaders && type == 1)
            text = "Move ALL mixer faders";
        else
            DETAIL::getDeckPotiCalibrationText(type, group, "EQs & Filters Calibration",
                                               "Turn ALL mixer knobs", text);
    }
};

template class DeckoraCalibratedController<DeckoraTrelkinR6MasterModel, DeckoraTrelkinR6InstanceModel,
                                           DeckoraTrelkinR6Widget, DeckoraTrelkinR6Unit>;

std::unique_ptr<IController> makeDeckoraTrelkinR6Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR6Controller>(instanceId);
}

} // namespace VX
