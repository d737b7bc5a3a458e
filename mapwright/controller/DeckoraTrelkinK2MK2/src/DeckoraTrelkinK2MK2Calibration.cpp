#include "vx/mapwright/DeckoraCalibratedControllerHooks.h"
#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2ControllerPreferencePanel.h"

namespace VX
{

namespace
{
using tK2MK2Client = HWL2::Deckora::TrelkinK2MK2::Controller;

const char* const s_aK2MK2Texts[4] = {"Knobs Calibration", "Turn ALL knobs", "to the LEFT", "to the RIGHT"};
} // namespace

/// The K2MK2's row: its name, device page and knob and fader wizard.
struct DeckoraTrelkinK2MK2Unit
{
    /// The model row's name.
    static inline const char* const s_szName = DETAIL::s_aK2MK2ModelRow.szName;
    using tPanel = DeckoraTrelkinK2MK2ControllerPreferencePanel;

    static void recalibratePotiGroup(const IController& editor, unsigned int)
    {
        const DETAIL::CalibrationClient<tK2MK2Client> client(editor);
        if (!client)
            return;
        // Whatever the group, the wizard of all knobs: the unit has no groups, every request addresses all of
        // them.
        const DETAIL::tCalibrateRequest<tK2MK2Client> all = [](tK2MK2Client& controller, std::uint32_t mode)
        { return controller.calibrate(mode); };
        DETAIL::runPotiCalibrationDialog(
            DETAIL::makePotiCalibration<tK2MK2Client>(editor, client, 0, false, all, all));
    }

    static void getTextForPotiCalibration(unsigned int type, unsigned int, std::string& text)
    {
        if (type < 4)
            text = s_aK2MK2Texts[type];
    }
};

template class DeckoraCalibratedController<DeckoraTrelkinK2MK2MasterModel, DeckoraTrelkinK2MK2InstanceModel,
                                           DeckoraTrelkinK2MK2Widget, DeckoraTrelkinK2MK2Unit>;

} // namespace VX
