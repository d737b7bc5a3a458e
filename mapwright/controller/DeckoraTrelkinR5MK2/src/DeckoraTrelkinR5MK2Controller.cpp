/*
 * Fills the shared calibrated-controller template with the R5 MK2's models, picture and unit row,
 * and offers a factory that hands out the result as a plain IController. The row's static
 * functions forward the wizard and its texts to helpers shared by the deck units, adding the
 * hardware controller type and this unit's wording for the knobs.
 */
#include "vx/mapwright/DeckoraTrelkinR5MK2Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraCalibratedControllerHooks.h"
#include "vx/mapwright/DeckoraPotiGroupCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2ControllerPreferencePanel.h"

namespace VX
{

/// The R5MK2's row: its name, device page and knob and fader wizard.
struct DeckoraTrelkinR5MK2Unit
{
    static constexpr char s_szName[] = "Deckora Trelkin R5 MK2";
    using tPanel = DeckoraTrelkinR5MK2ControllerPreferencePanel;

    static void recalibratePotiGroup(const IController& editor, unsigned int group)
    {
        DETAIL::recalibrateDeckPotiGroup<HWL2::Deckora::TrelkinR5MK2::Controller>(editor, group);
    }

    static void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text)
    {
        DETAIL::getDeckPotiCalibrationText(type, group, "EQs & Filters Calibration",
                                           "Turn ALL 16 eq and filter knobs", text);
    }
};

// Emits the template's members here, after the row above, because the row must be a complete type
// where they use it.
template class DeckoraCalibratedController<DeckoraTrelkinR5MK2MasterModel, DeckoraTrelkinR5MK2InstanceModel,
                                           DeckoraTrelkinR5MK2Widget, DeckoraTrelkinR5MK2Unit>;

std::unique_ptr<IController> makeDeckoraTrelkinR5MK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR5MK2Controller>(instanceId);
}

} // namespace VX
