#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Controller.h"

namespace VX
{

namespace
{
using tK2MK2Client = HWL2::Deckora::TrelkinK2MK2::Controller;

const char* const s_aK2MK2Texts[4] = {"Knobs Calibration", "Turn ALL knobs", "to the LEFT", "to the RIGHT"};
} // namespace

void DeckoraTrelkinK2MK2Controller::recalibratePotiGroup(unsigned int) const
{
    const DETAIL::CalibrationClient<tK2MK2Client> client(*this);
    if (!client)
        return;
    // Whatever the group, the wizard of all knobs: the unit has no groups, every request addresses all of
    // them.
    const DETAIL::tCalibrateRequest<tK2MK2Client> all = [](tK2MK2Client& controller, std::uint32_t mode)
    { return controller.calibrate(mode); };
    DETAIL::runPotiCalibrationDialog(
        DETAIL::makePotiCalibration<tK2MK2Client>(*this, client, 0, false, all, all));
}

void DeckoraTrelkinK2MK2Controller::getTextForPotiCalibration(unsigned int type, unsigned int,
                                                              std::string& text) const
{
    if (type < 4)
        text = s_aK2MK2Texts[type];
}

} // namespace VX
