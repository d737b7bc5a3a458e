#include "vx/mapwright/DeckoraPotiGroupCalibration.h"

namespace VX::DETAIL
{

namespace
{
// Rows: the type; columns: the groups. The mixer knobs' title and instruction come from the model.
const char* const s_aDeckPotiTexts[4][4] = {
    {"Effect Knobs Calibration", nullptr, "Vertical Faders Calibration", "Crossfader Calibration"},
    {"Turn ALL 8 effect knobs", nullptr, "Move ALL vertical faders", "Move the cross fader"},
    {"to the LEFT", "to the LEFT", "DOWN", "to the LEFT"},
    {"to the RIGHT", "to the RIGHT", "UP", "to the RIGHT"},
};
} // namespace

void getDeckPotiCalibrationText(unsigned int type, unsigned int group, const char* mixerTitle,
                                const char* mixerInstruction, std::string& text)
{
    if (type > 3 || group > 3)
        return;
    const char* found = s_aDeckPotiTexts[type][group];
    if (found == nullptr)
        found = type == 0 ? mixerTitle : mixerInstruction;
    text = found;
}

} // namespace VX::DETAIL
