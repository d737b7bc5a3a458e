#include "vx/hwl2/models/Deckora/TrelkinP4.h"

#include "../TableSyntax.h"

#include <iterator>

namespace VX::HWL2::Deckora::TrelkinP4
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {
    digits(0, 15, 8, 2),
    {24, 71, LEDInfo::eColorTypeRGB, 0, 0, 0, s_nAny, tLEDRun::eKindBlueRedGreen},
    compound(72, 79),
};
constexpr tControlLEDs s_arrControls[] = {
    sws(0, 7, 45, -3), sws(8, 15, 69, -3), sws(19, 23, 16), sws(25, 27, 21),
    sw(28, 72, 1),     sw(29, 74, 1),      sw(30, 76, 1),   sw(31, 78, 1),
};
constexpr std::uint16_t s_arrDisplays[] = {8, 0};
constexpr tLEDDisplays s_aDisplays{s_arrDisplays, 2, 0};
constexpr std::uint8_t s_arrKnobs[] = {0, 1, 2, 3};
constexpr std::uint8_t s_arrFaders[] = {4, 5, 6, 7};
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrKnobs), span(s_arrFaders)};
} // namespace

const tModelLEDTable s_aLEDTable{80,
                                 span(s_arrRuns),
                                 span(s_arrControls),
                                 {},
                                 s_aDisplays,
                                 0,
                                 Interfaces::DETAIL::eOtherOnlyCompound,
                                 false,
                                 false};

const ControllerUIConfig Controller::s_aConfig{80, 32, 0, 0, 8, 1, 0, 0};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

bool getLEDForButton(std::uint32_t button, std::uint32_t& led, bool other)
{
    return Interfaces::DETAIL::findButtonLED(s_aLEDTable, button, led, other);
}

Controller::Controller() : DeviceIDClient(s_aConfig, s_nProductId)
{
    setMaxLEDLevel(127);
}

Controller::~Controller()
{
    shutdown();
}

bool Controller::calibrate(eCalibrationMode mode)
{
    return HWL2::DETAIL::sendPotiCalibration(*this, nullptr, 1, mode);
}

bool Controller::calibrateGroup(eCalibrationGroup group, eCalibrationMode mode)
{
    return HWL2::DETAIL::sendPotiGroupCalibration(*this, s_arrGroups, std::size(s_arrGroups), group, mode);
}

} // namespace VX::HWL2::Deckora::TrelkinP4
