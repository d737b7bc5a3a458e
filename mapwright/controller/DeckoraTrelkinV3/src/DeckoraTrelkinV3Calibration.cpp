/*
 * Supplies the V3's name, device page type and calibration wizard to the shared calibrated
 * controller, then instantiates that controller. A wizard run needs a client for the unit, binds
 * the chosen group into a request and leaves the steps to the shared dialog. Group 0 is the effect
 * knobs and group 1 the faders, both in the requests and in the columns of the text table.
 */
#include "vx/mapwright/DeckoraCalibratedControllerHooks.h"
#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinV3Controller.h"
#include "vx/mapwright/DeckoraTrelkinV3ControllerPreferencePanel.h"

namespace VX
{

namespace
{
using tV3Client = HWL2::Deckora::TrelkinV3::Controller;

// Rows: the type; columns: group 0 (effect knobs), group 1 (faders).
const char* const s_aV3Texts[4][2] = {
    {"Effect Knobs Calibration", "Faders Calibration"},
    {"Turn ALL 4 effect knobs", "Move ALL faders"},
    {"to the LEFT", "DOWN"},
    {"to the RIGHT", "UP"},
};
} // namespace

/// The V3's row: its name, device page and knob and fader wizard.
struct DeckoraTrelkinV3Unit
{
    /// The model row's name.
    static inline const char* const s_szName = DETAIL::s_aV3ModelRow.szName;
    using tPanel = DeckoraTrelkinV3ControllerPreferencePanel;

    static void recalibratePotiGroup(const IController& editor, unsigned int group)
    {
        const DETAIL::CalibrationClient<tV3Client> client(editor);
        // With no client for the unit the call ends here and no dialog opens.
        if (!client)
            return;
        const DETAIL::tCalibrateRequest<tV3Client> request =
            [group](tV3Client& controller, std::uint32_t mode)
        { return controller.calibratePotiGroup(group, mode); };
        // The flag is true for the faders, which have no centre position, and false for the effect
        // knobs. One request serves both request arguments because the mode is passed in on each
        // call.
        DETAIL::runPotiCalibrationDialog(
            DETAIL::makePotiCalibration<tV3Client>(editor, client, group, group == 1, request, request));
    }

    static void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text)
    {
        // Both indexes are unsigned, so upper bounds are enough. Type 3 with group 1 gives "UP";
        // outside the table the text keeps its old content.
        if (type < 4 && group < 2)
            text = s_aV3Texts[type][group];
    }
};

template class DeckoraCalibratedController<DeckoraTrelkinV3MasterModel, DeckoraTrelkinV3InstanceModel,
                                           DeckoraTrelkinV3Widget, DeckoraTrelkinV3Unit>;

} // namespace VX
