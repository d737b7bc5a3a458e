#include "vx/mapwright/DeckoraDeckFamilyMixerUnit.h"

namespace VX::DETAIL
{

namespace
{
// Rows: the type; columns: the groups (knobs, vertical faders, crossfader).
const char* const s_aMixerTexts[4][3] = {
    {"Knobs Calibration", "Vertical Faders Calibration", "Crossfader Calibration"},
    {"Turn ALL knobs", "Move ALL vertical faders", "Move the cross fader"},
    {"to the LEFT", "DOWN", "to the LEFT"},
    {"to the RIGHT", "UP", "to the RIGHT"},
};
} // namespace

void getMixerPotiCalibrationText(unsigned int type, unsigned int group, std::string& text)
{
    if (type < 4 && group < 3)
        text = s_aMixerTexts[type][group];
}

} // namespace VX::DETAIL
