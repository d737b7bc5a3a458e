#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinK2Controller.h"

namespace VX
{

namespace
{
using tK2Client = HWL2::Deckora::TrelkinK2::Controller;

const char* const s_aK2Texts[4] = {"Effect Knobs Calibration", "Turn ALL 8 effect knobs", "to the LEFT",
                                   "to the RIGHT"};
} // namespace

void DeckoraTrelkinK2Controller::recalibrate() const
{
    const DETAIL::CalibrationClient<tK2Client> client(*this);
    if (!client)
        return;
    // The single wizard of all knobs: the unit has no groups, every request addresses all of them.
    const DETAIL::tCalibrateRequest<tK2Client> all = [](tK2Client& controller, std::uint32_t mode)
    { return controller.calibrate(mode); };
    DETAIL::runPotiCalibrationDialog(
        DETAIL::makePotiCalibration<tK2Client>(*this, client, 0, false, all, all));
}

void DeckoraTrelkinK2Controller::getTextForPotiCalibration(unsigned int type, unsigned int,
                                                           std::string& text) const
{
    if (type < 4)
        text = s_aK2Texts[type];
}

} // namespace VX
