/*
 * Supplies what the shared calibrated controller needs to know about the R9: its name, its device
 * page type, and how to run its knob and fader wizard. A calibration call names a poti group; the
 * code checks that a client for the unit exists, wraps the group in a request and hands both to
 * the shared dialog. The wizard's wording comes from one table indexed by type and group, so group
 * numbers mean the same in the requests, the texts and the device page.
 */
#include "vx/mapwright/DeckoraCalibratedControllerHooks.h"
#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR9Controller.h"
#include "vx/mapwright/DeckoraTrelkinR9ControllerPreferencePanel.h"

namespace VX
{

namespace
{
using tR9Client = HWL2::Deckora::TrelkinR9::Controller;

// Rows: the type; columns: the groups (effect knobs, EQs and filters, short faders, channel faders,
// crossfader).
const char* const s_aR9Texts[4][5] = {
    {"Effect Knobs Calibration", "EQs & Filters Calibration", "Short Faders Calibration",
     "Channel Faders Calibration", "Crossfader Calibration"},
    {"Turn ALL 8 effect knobs", "Turn ALL mixer knobs", "Move ALL short faders", "Move ALL channel faders",
     "Move the cross fader"},
    {"to the LEFT", "to the LEFT", "DOWN", "DOWN", "to the LEFT"},
    {"to the RIGHT", "to the RIGHT", "UP", "UP", "to the RIGHT"},
};
} // namespace

/// The R9's row: its name, device page and knob and fader wizard.
struct DeckoraTrelkinR9Unit
{
    // The same text stands in the model's row in DeckoraTrelkinR9Model.cpp; change both together.
    static constexpr char s_szName[] = "Deckora Trelkin R9";
    using tPanel = DeckoraTrelkinR9ControllerPreferencePanel;

    static void recalibratePotiGroup(const IController& editor, unsigned int group)
    {
        const DETAIL::CalibrationClient<tR9Client> client(editor);
        // Without a client for the unit there is nothing to calibrate, so no dialog opens.
        if (!client)
            return;
        // The group is captured by value, so the request does not depend on this call's parameter.
        // Only the mode varies between calls, which lets one request fill both request arguments
        // below.
        const DETAIL::tCalibrateRequest<tR9Client> request =
            [group](tR9Client& controller, std::uint32_t mode)
        { return controller.calibratePotiGroup(group, mode); };
        // The faders have no centre position.
        DETAIL::runPotiCalibrationDialog(DETAIL::makePotiCalibration<tR9Client>(
            editor, client, group, group == 2 || group == 3 || group == 4, request, request));
    }

    // Type 2 with group 3 gives "DOWN". A type above 3 or a group above 4 leaves the text as the
    // caller passed it.
    static void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text)
    {
        if (type < 4 && group < 5)
            text = s_aR9Texts[type][group];
    }
};

// Must stay below the unit struct, whose members the template uses; instantiating here emits the
// controller's code in this one source file.
template class DeckoraCalibratedController<DeckoraTrelkinR9MasterModel, DeckoraTrelkinR9InstanceModel,
                                           DeckoraTrelkinR9Widget, DeckoraTrelkinR9Unit>;

} // namespace VX
