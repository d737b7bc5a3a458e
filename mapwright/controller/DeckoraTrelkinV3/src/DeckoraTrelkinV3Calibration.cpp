#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinV3Controller.h"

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

void DeckoraTrelkinV3Controller::recalibratePotiGroup(unsigned int group) const
{
    const DETAIL::CalibrationClient<tV3Client> client(*this);
    if (!client)
        return;
    const DETAIL::tCalibrateRequest<tV3Client> request = [group](tV3Client& controller, std::uint32_t mode)
    { return controller.calibratePotiGroup(group, mode); };
    DETAIL::runPotiCalibrationDialog(
        DETAIL::makePotiCalibration<tV3Client>(*this, client, group, group == 1, request, request));
}

void DeckoraTrelkinV3Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                           std::string& text) const
{
    if (type < 4 && group < 2)
        text = s_aV3Texts[type][group];
}

} // namespace VX
