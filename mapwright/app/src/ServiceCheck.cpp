/*
 * Tells whether the hardware service is up, first by a message to its port and then by the user's
 * process table, and starts it when both say no.
 */
#include "vx/mapwright/ServiceCheck.h"

#include "linux/ServiceProcessOSImpl.h"
#include "vx/hwl2/IPCConnection.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/mapwright/ControllerManager.h"

namespace VX
{

bool ServiceCheck::isServiceAnswering()
{
    HWL2::SimpleMessage<32> request(ControllerManager::s_nGetServiceVersion, 4, 16, 4);
    return HWL2::MessageSendPort::sendMessageToConnectionPort(request, nullptr);
}

bool ServiceCheck::isServiceProcessRunning()
{
    return DETAIL::ServiceProcessOSImpl::isProcessOfUserRunning(s_strServiceProcessName);
}

bool ServiceCheck::startServiceWhenMissing()
{
    // A process that runs but does not answer yet also counts, so no second one is started beside
    // it.
    if (isServiceAnswering() || isServiceProcessRunning())
        return false;
    HWL2::IPCConnection::startService(HWL2::IPCConnection::s_strDefaultConnectionPort);
    return true;
}

} // namespace VX
