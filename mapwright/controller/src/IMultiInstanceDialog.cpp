/*
 * Shows a modal message about a renamed device, a name conflict or several devices of one type,
 * and ends it without the user once the model reports that the cause is gone. `showDialog` builds
 * the controls, installs the model callback for its mode, runs the modal loop and removes the
 * callback again. The callbacks arrive on another thread, so the end request and the loop state
 * are shared under `m_mtxEnd`. `closeDialog` and `onEvent` split the work of ending: one posts to
 * a running loop, the other picks up a request that came too early.
 */
#include "vx/mapwright/IMultiInstanceDialog.h"

#include "vx/mapwright/Model.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/uia/EventData.h"

namespace VX
{

// The model may be null: no callback is then installed and the window title stays empty.
IMultiInstanceDialog::IMultiInstanceDialog(std::int32_t mode, Model* model, std::uint32_t oldInstanceId)
    : m_nMode(mode), m_pModel(model), m_nOldInstanceId(oldInstanceId)
{
}

IMultiInstanceDialog::~IMultiInstanceDialog() = default;

const char* IMultiInstanceDialog::getTitleText(std::int32_t mode)
{
    return mode == eModeNameChanged ? "Device Name Changed" : "Device Conflict";
}

const char* IMultiInstanceDialog::getMessageText(std::int32_t mode)
{
    switch (mode)
    {
    case eModeNameChanged:
        return "The device name has been changed. Please unplug and reconnect the device.";
    case eModeNameConflict:
        return "Warning: Two or more devices with the same name are currently connected.\n\n"
               "To proceed, please disconnect the additional device(s), open File > Preferences... "
               "(Ctrl+,) and assign a unique device name to the conflicting device(s).";
    // Any other mode lands here; `installCallback` registers nothing for it, so no model event
    // ends this message.
    default:
        return "Warning: Two or more devices of the same type\nare currently connected.\n\n"
               "To proceed, please disconnect all the devices you do not want to use and reconnect the one "
               "to be used.";
    }
}

void IMultiInstanceDialog::constructDialog()
{
    m_pRootBar = std::make_shared<TWL::Bar>();
    setRoot(m_pRootBar, "MultiInstanceRoot");
    m_pRootBar->style(TWL::eAlignTopToBottom, "Root");

    auto header = std::make_shared<TWL::Bar>();
    m_pRootBar->insertChild(header, "Header").style(TWL::eAlignLeftToRight, "Header");
    m_pTitleLabel = std::make_shared<TWL::Label>();
    header->insertChild(m_pTitleLabel, "Title").style("MultiInstanceTitle", nullptr);
    header->setFlex(m_pTitleLabel);

    m_pBodyBar = std::make_shared<TWL::Bar>();
    m_pRootBar->insertChild(m_pBodyBar, "Body").style(TWL::eAlignTopToBottom, "Body");
    m_pMessageLabel = std::make_shared<TWL::MultilineLabel>();
    m_pBodyBar->insertChild(m_pMessageLabel, "Message2");
    // The message takes the body's height: a multi-line label keeps no height of its own, and the message
    // would not show at all.
    m_pBodyBar->setFlex(m_pMessageLabel);

    m_pTitleLabel->setText(getTitleText(m_nMode));
    m_pMessageLabel->setText(getMessageText(m_nMode));
    m_pRootBar->setFlex(m_pBodyBar);
}

// Removing means setting an empty function. The lambdas capture `this`, so they have to be taken
// out of the model before the dialog goes away.
void IMultiInstanceDialog::installCallback(bool install)
{
    if (m_pModel == nullptr)
        return;
    // The model calls back on the device monitor's thread: the callbacks only end the dialog.
    if (m_nMode == eModeNameChanged)
        m_pModel->setDeviceDisconnectCallback(
            install ? std::function<void(unsigned)>([this](unsigned id) { onDeviceDisconnect(id); })
                    : std::function<void(unsigned)>());
    else if (m_nMode == eModeNameConflict)
        m_pModel->setConflictResolvedCallback(
            install ? std::function<void()>([this] { onConflictResolved(); }) : std::function<void()>());
}

// Returns true when a device event asked for the end, false when the dialog was closed without
// such a request.
bool IMultiInstanceDialog::showDialog()
{
    constructDialog();
    {
        // The flags are reset before the callback goes in; the other way round, a request arriving
        // in between would be wiped out and the dialog would stay open.
        std::lock_guard<std::mutex> lock(m_mtxEnd);
        m_bEndRequested = false;
        m_bLoopStarted = false;
    }
    installCallback(true);

    UIA::Dialog::CreateData data;
    data.flags = UIA::WindowBase::eFlagSize;
    data.rect =
        GP::Rect{0, 0, s_nWidth, m_nMode == eModeNameChanged ? s_nHeightNameChanged : s_nHeightConflict};
    // Every mode keeps its close button: a unit that never comes back must not block the editor.
    data.style = UIA::WindowBase::eStyleCloseButton;
    data.setTitle(m_pModel != nullptr ? m_pModel->getControllerName().c_str() : "");
    doDialog(data);

    installCallback(false);
    std::lock_guard<std::mutex> lock(m_mtxEnd);
    m_bLoopStarted = false;
    return m_bEndRequested;
}

bool IMultiInstanceDialog::isShowing() const
{
    return hasImpl();
}

// Only the unit with the old instance id counts: with an old id of 3, the disconnect of unit 4
// leaves the message up.
void IMultiInstanceDialog::onDeviceDisconnect(unsigned int instanceId)
{
    if (m_nMode == eModeNameChanged && instanceId == m_nOldInstanceId)
        closeDialog();
}

void IMultiInstanceDialog::onConflictResolved()
{
    if (m_nMode == eModeNameConflict)
        closeDialog();
}

void IMultiInstanceDialog::closeDialog()
{
    // Setting the request and testing the loop flag under one lock leaves no gap: either the loop
    // is known and gets the posted end, or `onEvent` finds the request when the window is created.
    std::lock_guard<std::mutex> lock(m_mtxEnd);
    m_bEndRequested = true;
    // Before the modal loop exists the request waits for it (see `onEvent`).
    if (m_bLoopStarted)
        postEndDialog();
}

bool IMultiInstanceDialog::onEvent(unsigned id, UIA::EventData* data)
{
    const bool handled = TWL::Dialog::onEvent(id, data);
    if (id == UIA::eEventWndCreated)
    {
        // The window is made inside the modal loop's set-up: from here `postEndDialog` reaches the loop.
        std::lock_guard<std::mutex> lock(m_mtxEnd);
        m_bLoopStarted = true;
        if (m_bEndRequested)
            endDialog();
    }
    return handled;
}

} // namespace VX
