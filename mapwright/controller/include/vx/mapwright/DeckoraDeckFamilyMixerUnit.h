#pragma once

#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraDeckFamilyModel.h"

#include <cstdint>
#include <string>

namespace VX::DETAIL
{

/// The mixers' wizard text: `type` 0 title, 1 instruction, 2 first end, 3 second end of group 0 (knobs),
/// 1 (vertical faders) or 2 (crossfader). `text` stays as it was for a type above 3 or a group above 2.
void getMixerPotiCalibrationText(unsigned int type, unsigned int group, std::string& text);

/// The controller row (`DeckoraCalibratedController`) of a two-channel mixer (M3, M4) whose client controller
/// is of class C: the name of its model's row `TRow`, its device page `TPanel` and the mixers' knob and fader
/// wizard of group 0 (knobs), 1 (vertical faders) or 2 (crossfader), the faders without a centre position.
/// The recording reaches the group's potentiometers and the end every potentiometer. The back-up and the
/// restore reach every potentiometer, or with `TGroupBackup` only the group's, so that a cancelled run
/// leaves the other groups' calibration alone. Nothing without a present unit whose client controller is
/// of class C.
template <class C, class TPanel, const tDeckoraUnitModelRow& TRow, bool TGroupBackup>
struct DeckoraMixerUnit
{
    static inline const char* const s_szName = TRow.szName;
    using tPanel = TPanel;

    static void recalibratePotiGroup(const IController& editor, unsigned int group)
    {
        const CalibrationClient<C> client(editor);
        if (!client)
            return;
        const tCalibrateRequest<C> backupAndEnd = [group](C& controller, std::uint32_t mode)
        {
            return TGroupBackup && mode != ePotiModeFinish ? controller.calibrateGroup(group, mode)
                                                           : controller.calibrate(mode);
        };
        const tCalibrateRequest<C> record = [group](C& controller, std::uint32_t mode)
        { return controller.calibrateGroup(group, mode); };
        runPotiCalibrationDialog(
            makePotiCalibration<C>(editor, client, group, group == 1 || group == 2, backupAndEnd, record));
    }

    static void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text)
    {
        getMixerPotiCalibrationText(type, group, text);
    }
};

} // namespace VX::DETAIL
