#pragma once

#include "vx/mapwright/IController.h"
#include "vx/mapwright/IDialogConfiguration.h"
#include "vx/mapwright/Model.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace VX::DETAIL
{

/// The hardware-library controller of the editor controller's unit, of class C, held for one wizard run.
/// The share keeps it alive; it is handed out only while the editor's model still holds it for a present
/// unit, so a unit that left, came back (a new controller) or was renumbered meanwhile makes the
/// requests fail instead of reaching another unit or a freed controller.
template <class C>
class CalibrationClient
{
public:
    explicit CalibrationClient(const IController& editor) : m_pEditor(&editor)
    {
        Model* model = editor.getModel();
        if (model != nullptr && model->isDeviceAvailable())
            m_pClient = std::dynamic_pointer_cast<C>(model->getControllerPointer());
    }

    explicit operator bool() const { return m_pClient != nullptr; }

    /// The client while it still stands for the unit, else null.
    C* get() const
    {
        const Model* model = m_pEditor->getModel();
        if (!m_pClient || model == nullptr || !model->isDeviceAvailable() ||
            model->getController() != m_pClient.get())
            return nullptr;
        return m_pClient.get();
    }

private:
    const IController* m_pEditor;
    std::shared_ptr<C> m_pClient;
};

/// One calibrate request of a client: mode in, whether it was delivered out.
template <class C>
using tCalibrateRequest = std::function<bool(C&, std::uint32_t mode)>;

/// The knob and fader modes of the service.
enum ePotiCalibrationMode : std::uint32_t
{
    ePotiModeFinish = 0,
    ePotiModeMinimum = 1,
    ePotiModeMaximum = 2,
    ePotiModeCentre = 3,
    ePotiModeBackup = 41,
    ePotiModeRestore = 42,
};

/// Fills the knob and fader wizard's configuration: `all` carries the back-up, restore and finish modes,
/// `record` the minimum, maximum and centre; `skipCentre` binds the centre skip. Success is reported only
/// when the finish request was delivered. The texts come from the editor's `getTextForPotiCalibration`
/// with `textGroup`.
template <class C>
IDialogConfiguration makePotiCalibration(const IController& editor, const CalibrationClient<C>& client,
                                         unsigned textGroup, bool skipCentre, tCalibrateRequest<C> all,
                                         tCalibrateRequest<C> record)
{
    IDialogConfiguration configuration;
    const auto send = [client](const tCalibrateRequest<C>& request, std::uint32_t mode)
    {
        C* controller = client.get();
        return controller != nullptr && request(*controller, mode);
    };
    auto delivered = std::make_shared<bool>(false);
    auto& calibration = configuration.m_mapCalibrationFunctions;
    calibration[IDialogConfiguration::eCalibrationOpen] = [send, all] { send(all, ePotiModeBackup); };
    calibration[IDialogConfiguration::eCalibrationCancel] = [send, all] { send(all, ePotiModeRestore); };
    calibration[IDialogConfiguration::eCalibrationFirstEnd] = [send, record]
    { send(record, ePotiModeMinimum); };
    calibration[IDialogConfiguration::eCalibrationSecondEnd] = [send, record]
    { send(record, ePotiModeMaximum); };
    calibration[IDialogConfiguration::eCalibrationCentre] = [send, record] { send(record, ePotiModeCentre); };
    calibration[IDialogConfiguration::eCalibrationFinish] = [send, all, delivered]
    { *delivered = send(all, ePotiModeFinish); };
    if (skipCentre)
        configuration.m_mapConfirmationFunctions[IDialogConfiguration::eConfirmSkipCentre] =
            &IDialogConfiguration::alwaysConfirmTrue;
    configuration.m_mapConfirmationFunctions[IDialogConfiguration::eConfirmFinished] = [delivered]
    { return *delivered; };
    for (auto type : {IDialogConfiguration::eTextTitle, IDialogConfiguration::eTextSubject,
                      IDialogConfiguration::eTextFirstEnd, IDialogConfiguration::eTextSecondEnd})
        configuration.m_mapTextRetrievalFunctions[type] = [&editor, type, textGroup](std::string& text)
        { editor.getTextForPotiCalibration(type, textGroup, text); };
    return configuration;
}

/// The service's jog-wheel modes.
enum eJogwheelCalibrationMode : std::uint32_t
{
    eJogModeNormal = 0,
    eJogModeSlot1 = 1,
    eJogModeSlot2 = 2,
    eJogModeSlot3 = 3,
    eJogModeSlot4 = 4,
    eJogModeFinalise = 10,
    eJogModeFactory = 4012,
};
/// The state the service reports for a failed jog-wheel step.
constexpr std::uint32_t s_nJogStateFailed = 255;

/// Whether the last jog-wheel step succeeded. The state is preset to the failed one, so that no answer
/// counts as a failed step too.
template <class C>
bool checkJogwheelState(const CalibrationClient<C>& client, unsigned int jog)
{
    C* controller = client.get();
    std::uint32_t state = s_nJogStateFailed;
    return controller != nullptr && controller->getJogwheelCalibrationState(jog, state) &&
           state != s_nJogStateFailed;
}

/// Fills the jog-wheel wizard's configuration for one wheel of the editor's unit; the title comes from
/// the editor's `getTextForJogwheelCalibration`.
template <class C>
IDialogConfiguration makeJogwheelCalibration(const IController& editor, const CalibrationClient<C>& client,
                                             unsigned int jog)
{
    IDialogConfiguration configuration;
    const auto send = [client, jog](std::uint32_t mode)
    {
        C* controller = client.get();
        if (controller != nullptr)
            controller->calibrateJogwheel(jog, mode);
    };
    // The four positions use the service's slots 2, 3, 4, 1 in this order.
    const std::pair<IDialogConfiguration::eCalibrationFunctionType, std::uint32_t> steps[] = {
        {IDialogConfiguration::eCalibrationJogLeaveIntro, eJogModeSlot2},
        {IDialogConfiguration::eCalibrationJogLeave12, eJogModeSlot3},
        {IDialogConfiguration::eCalibrationJogLeave3, eJogModeSlot4},
        {IDialogConfiguration::eCalibrationJogLeave6, eJogModeSlot1},
        {IDialogConfiguration::eCalibrationJogLeave9, eJogModeFinalise},
        {IDialogConfiguration::eCalibrationJogRestore, eJogModeFactory},
        {IDialogConfiguration::eCalibrationFinish, eJogModeNormal},
    };
    for (const auto& [type, mode] : steps)
        configuration.m_mapCalibrationFunctions[type] = [send, mode = mode] { send(mode); };
    // The state is asked through the held client too: a unit that left or was replaced fails the step.
    configuration.m_mapConfirmationFunctions[IDialogConfiguration::eConfirmJogwheelStep] = [client, jog]
    { return checkJogwheelState(client, jog); };
    configuration.m_mapTextRetrievalFunctions[IDialogConfiguration::eTextTitle] =
        [&editor, jog](std::string& text)
    { editor.getTextForJogwheelCalibration(IDialogConfiguration::eTextTitle, jog, text); };
    return configuration;
}

/// Runs the knob and fader wizard on the configuration; returns when it has closed.
void runPotiCalibrationDialog(const IDialogConfiguration& configuration);
/// Runs the jog-wheel wizard on the configuration; returns when it has closed.
void runJogwheelCalibrationDialog(const IDialogConfiguration& configuration);

} // namespace VX::DETAIL
