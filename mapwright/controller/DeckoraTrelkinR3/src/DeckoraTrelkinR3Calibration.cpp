#include "vx/gp/Format.h"
#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR3Controller.h"

namespace VX
{

namespace
{
using tR3Client = HWL2::Deckora::TrelkinR3::Controller;

// Rows: the type; columns: the groups (effect knobs, EQ knobs, vertical faders, crossfader).
const char* const s_aR3Texts[4][4] = {
    {"Effect Knobs Calibration", "EQ Knobs and Sample Vol Calibration", "Vertical Faders Calibration",
     "Crossfader Calibration"},
    {"Turn ALL 8 effect knobs", "Turn ALL 6 eq and the sample vol knob", "Move ALL vertical faders",
     "Move the cross fader"},
    {"to the LEFT", "to the LEFT", "DOWN", "to the LEFT"},
    {"to the RIGHT", "to the RIGHT", "UP", "to the RIGHT"},
};

/// The service's jog-wheel modes.
enum eR3JogwheelMode : std::uint32_t
{
    eR3JogModeNormal = 0,
    eR3JogModeSlot1 = 1,
    eR3JogModeSlot2 = 2,
    eR3JogModeSlot3 = 3,
    eR3JogModeSlot4 = 4,
    eR3JogModeFinalise = 10,
    eR3JogModeFactory = 4012,
};
constexpr std::uint32_t s_nR3JogStateFailed = 255;

/// The state is preset to 255, so that no answer counts as a failed step too.
bool checkR3State(const DETAIL::CalibrationClient<tR3Client>& client, unsigned int jog)
{
    tR3Client* controller = client.get();
    std::uint32_t state = s_nR3JogStateFailed;
    return controller != nullptr && controller->getJogwheelCalibrationState(jog, state) &&
           state != s_nR3JogStateFailed;
}
} // namespace

void DeckoraTrelkinR3Controller::recalibratePotis(std::uint32_t group) const
{
    const DETAIL::CalibrationClient<tR3Client> client(*this);
    if (!client)
        return;
    const DETAIL::tCalibrateRequest<tR3Client> request = [group](tR3Client& controller, std::uint32_t mode)
    { return controller.calibratePotiGroup(group, mode); };
    // The faders have no centre position.
    DETAIL::runPotiCalibrationDialog(DETAIL::makePotiCalibration<tR3Client>(
        *this, client, group, group == 2 || group == 3, request, request));
}

void DeckoraTrelkinR3Controller::recalibrateJogwheel(unsigned int jog) const
{
    const DETAIL::CalibrationClient<tR3Client> client(*this);
    if (!client)
        return;
    IDialogConfiguration configuration;
    const auto send = [client, jog](std::uint32_t mode)
    {
        tR3Client* controller = client.get();
        if (controller != nullptr)
            controller->calibrateJogwheel(jog, mode);
    };
    // The four positions use the service's slots 2, 3, 4, 1 in this order.
    const std::pair<IDialogConfiguration::eCalibrationFunctionType, std::uint32_t> steps[] = {
        {IDialogConfiguration::eCalibrationJogLeaveIntro, eR3JogModeSlot2},
        {IDialogConfiguration::eCalibrationJogLeave12, eR3JogModeSlot3},
        {IDialogConfiguration::eCalibrationJogLeave3, eR3JogModeSlot4},
        {IDialogConfiguration::eCalibrationJogLeave6, eR3JogModeSlot1},
        {IDialogConfiguration::eCalibrationJogLeave9, eR3JogModeFinalise},
        {IDialogConfiguration::eCalibrationJogRestore, eR3JogModeFactory},
        {IDialogConfiguration::eCalibrationFinish, eR3JogModeNormal},
    };
    for (const auto& [type, mode] : steps)
        configuration.m_mapCalibrationFunctions[type] = [send, mode = mode] { send(mode); };
    // The state is asked through the held client too: a unit that left or was replaced fails the step.
    configuration.m_mapConfirmationFunctions[IDialogConfiguration::eConfirmJogwheelStep] = [client, jog]
    { return checkR3State(client, jog); };
    configuration.m_mapTextRetrievalFunctions[IDialogConfiguration::eTextTitle] =
        [this, jog](std::string& text)
    { getTextForJogwheelCalibration(IDialogConfiguration::eTextTitle, jog, text); };
    DETAIL::runJogwheelCalibrationDialog(configuration);
}

void DeckoraTrelkinR3Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                           std::string& text) const
{
    if (type < 4 && group < 4)
        text = s_aR3Texts[type][group];
}

void DeckoraTrelkinR3Controller::getTextForJogwheelCalibration(unsigned int type, unsigned int jog,
                                                               std::string& text) const
{
    if (type == IDialogConfiguration::eTextTitle)
        text = GP::format("Jog Wheel ( %1% ) Calibration", jog == 0 ? "Left" : "Right");
}

bool DeckoraTrelkinR3Controller::checkJogwheelCalibrationState(unsigned int jog) const
{
    return checkR3State(DETAIL::CalibrationClient<tR3Client>(*this), jog);
}

} // namespace VX
