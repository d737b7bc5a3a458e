/*
 * Supplies what sets the R3 MK2 apart to the shared calibrated controller template: a name, a
 * device page type and two calibration hooks. The hooks are static and keep no state; they forward
 * to helpers shared between deck controllers.
 */
#include "vx/mapwright/DeckoraTrelkinR3MK2Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraCalibratedControllerHooks.h"
#include "vx/mapwright/DeckoraPotiGroupCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2ControllerPreferencePanel.h"

namespace VX
{

/// The R3MK2's row: its name, device page and knob and fader wizard.
struct DeckoraTrelkinR3MK2Unit
{
    static constexpr char s_szName[] = "Deckora Trelkin R3 MK2";
    using tPanel = DeckoraTrelkinR3MK2ControllerPreferencePanel;

    static void recalibratePotiGroup(const IController& editor, unsigned int group)
    {
        // The template argument selects this unit's hardware controller type for the shared
        // helper.
        DETAIL::recalibrateDeckPotiGroup<HWL2::Deckora::TrelkinR3MK2::Controller>(editor, group);
    }

    static void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text)
    {
        // Only the mixer knob texts are given here, as they depend on this unit's knobs; type and
        // group pass through unchanged.
        DETAIL::getDeckPotiCalibrationText(type, group, "EQ Knobs and Sample Vol Calibration",
                                           "Turn ALL 6 eq and the sample vol knob", text);
    }
};

// Instantiated here because the header only declares the unit struct, which is complete from this
// point on.
template class DeckoraCalibratedController<DeckoraTrelkinR3MK2MasterModel, DeckoraTrelkinR3MK2InstanceModel,
                                           DeckoraTrelkinR3MK2Widget, DeckoraTrelkinR3MK2Unit>;

// The caller owns the returned controller.
std::unique_ptr<IController> makeDeckoraTrelkinR3MK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR3MK2Controller>(instanceId);
}

} // namespace VX
