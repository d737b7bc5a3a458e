#include "vx/gp/Format.h"
#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR5Controller.h"

namespace VX
{

namespace
{
using tR5Client = HWL2::Deckora::TrelkinR5::Controller;

// Rows: the type; columns: the groups (effect knobs, EQ knobs, vertical faders, crossfader).
const char* const s_aR5Texts[4][4] = {
    {"Effect Knobs Calibration", "EQs & Filters Calibration", "Vertical Faders Calibration",
     "Crossfader Calibration"},
    {"Turn ALL 8 effect knobs", "Turn ALL 16 eq and filter knobs", "Move ALL vertical faders",
     "Move the cross fader"},
    {"to the LEFT", "to the LEFT", "DOWN", "to the LEFT"},
    {"to the RIGHT", "to the RIGHT", "UP", "to the RIGHT"},
};

/// The service's jog-wheel modes.
enum eR5JogwheelMode : std::uint32_t
{
    eR5JogModeNormal = 0,
    eR5JogModeSlot1 = 1,
    eR5JogModeSlot2 = 2,
    eR5JogModeSlot3 = 3,
    eR5JogModeSlot4 = 4,
    eR5JogModeFinalise = 10,
    eR5JogModeFactory = 4012,
};
constexpr std::uint32_t s_nR5JogStateFailed = 255;

/// The state is preset to 255, so that no answer counts as a failed step too.
bool checkR5State(const DETAIL::CalibrationClient<tR5Client>& client, unsigned int jog)
{
    tR5Client* controller = client.get();
    std::uint32_t state = s_nR5JogStateFailed;
    return controller != nullptr && controller->getJogwheelCalibrationState(jog, state) &&
           state != s_nR5JogStateFailed;
}
} // namespace

void DeckoraTrelkinR5Controller::recalibratePotis(std::uint32_t group) const
{
    const DETAIL::CalibrationClient<tR5Client> client(*this);
    if (!client)
        return;
    const DETAIL::tCalibrateRequest<tR5Client> request = [group](tR5Client& controller, std::uint32_t mode)
    { return controller.calibratePotiGroup(group, mode); };
    // The faders have no centre position.
    DETAIL::runPotiCalibrationDialog(DETAIL::makePotiCalibration<tR5Client>(
        *this, client, group, group == 2 || group == 3, request, request));
}

void DeckoraTrelkinR5Controller::recalibrateJogwheel(unsigned int jog) const
{
    const DETAIL::CalibrationClient<tR5Client> client(*this);
    if (!client)
        return;
    IDialogConfiguration configuration;
    const auto send = [client, jog](std::uint32_t mode)
    {
        tR5Client* controller = client.get();
        if (controller != nullptr)
            controller->calibrateJogwheel(jog, mode);
    };
    // The four positions use the service's slots 2, 3, 4, 1 in this order.
    const std::pair<IDialogConfiguration::eCalibrationFunctionType, std::uint32_t> steps[] = {
        {IDialogConfiguration::eCalibrationJogLeaveIntro, eR5JogModeSlot2},
        {IDialogConfiguration::eCalibrationJogLeave12, eR5JogModeSlot3},
        {IDialogConfiguration::eCalibrationJogLeave3, eR5JogModeSlot4},
        {IDialogConfiguration::eCalibrationJogLeave6, eR5JogModeSlot1},
        {IDialogConfiguration::eCalibrationJogLeave9, eR5JogModeFinalise},
        {IDialogConfiguration::eCalibrationJogRestore, eR5JogModeFactory},
        {IDialogConfiguration::eCalibrationFinish, eR5JogModeNormal},
    };
    for (const auto& [type, mode] : steps)
        configuration.m_mapCalibrationFunctions[type] = [send, mode = mode] { send(mode); };
    // The state is asked through the held client too: a unit that left or was replaced fails the step.
    configuration.m_mapConfirmationFunctions[IDialogConfiguration::eConfirmJogwheelStep] = [client, jog]
    { return checkR5State(client, jog); };
    configuration.m_mapTextRetrievalFunctions[IDialogConfiguration::eTextTitle] =
        [this, jog](std::string& text)
    { getTextForJogwheelCalibration(IDialogConfiguration::eTextTitle, jog, text); };
    DETAIL::runJogwheelCalibrationDialog(configuration);
}

void DeckoraTrelkinR5Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                           std::string& text) const
{
    if (type < 4 && group < 4)
        text = s_aR5Texts[type][group];
}

void DeckoraTrelkinR5Controller::getTextForJogwheelCalibration(unsigned int type, unsigned int jog,
                                                               std::string& text) const
{
    if (type == IDialogConfiguration::eTextTitle)
        text = GP::format("Jog Wheel ( %1% ) Calibration", jog == 0 ? "Left" : "Right");
}

bool DeckoraTrelkinR5Controller::checkJogwheelCalibrationState(unsigned int jog) const
{
    return checkR5State(DETAIL::CalibrationClient<tR5Client>(*this), jog);
}

} // namespace VX
