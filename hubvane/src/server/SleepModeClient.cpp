// The built-in client that keeps the device dark in application mode while no application holds it.
#include "vx/hubvane/SleepModeClient.h"

#include "vx/hubvane/ControllerBase.h"
#include "vx/hwl2/Message.h"

namespace VX::HWL2::SERVER
{

SleepModeClient::SleepModeClient(ControllerBase* controller)
    : InternalClient(makeFourCC("SlpH"), eClientRoleSleep, 0, "Sleep Mode"), m_pController(controller)
{
}

// Darkens the displays once both focus and device are there, whichever report comes last.
void SleepModeClient::onMessage(Message& message)
{
    if (!message.hasType())
        return;
    // Read before the code is known, but used just by the two state messages, which carry their
    // flag in this word.
    const bool bTrue = message.readU32(16) == s_nResultTrue;
    switch (message.getCode())
    {
    case eMsgFocusState:
        m_bHasFocus.store(bTrue);
        // With no device the focus is only stored; the device's arrival then enters sleep mode.
        if (!m_bDevicePresent.load())
            break;
        if (bTrue)
            enterSleepMode();
        else
            leaveSleepMode();
        break;
    case eMsgDeviceState:
        m_bDevicePresent.store(bTrue);
        // When the device goes, the flag alone changes, as there is no display left to darken.
        if (bTrue && m_bHasFocus.load())
            enterSleepMode();
        break;
    default:
        break;
    }
}

void SleepModeClient::enterSleepMode()
{
    if (m_pController != nullptr)
        m_pController->turnAllDisplaysOff();
}

void SleepModeClient::leaveSleepMode() {}

} // namespace VX::HWL2::SERVER
