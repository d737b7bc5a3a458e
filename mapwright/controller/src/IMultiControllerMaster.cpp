#include "vx/mapwright/IMultiControllerMaster.h"

#include "vx/gp/Format.h"
#include "vx/gp/Timer.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/mapwright/ControllerManager.h"

namespace VX::DETAIL
{

bool connectArrivedUnit(HWL2::Controller& controller, const std::string& serialNumber)
{
    GP::Timer::sleepMS(s_nArrivalDelayMS);
    return controller.connect(serialNumber, HWL2::s_nApplicationCode, HWL2::eClientRoleMidi, nullptr);
}

bool readDeviceId(HWL2::Controller& controller, unsigned units, unsigned& id)
{
    std::uint8_t deviceId = 0;
    if (!controller.getDeviceID(deviceId) || deviceId >= units)
        return false;
    id = deviceId;
    // Counted from 1, as the editor names the units.
    controller.setInstanceName(GP::format("Mapwright #%1%", id + 1));
    return true;
}

void releaseUnitController(HWL2::Controller& controller)
{
    if (controller.hasConnection())
        controller.disconnect();
}

void reportLeaveOfUnconnectedUnit(Model& instance)
{
    const HWL2::Controller* controller = instance.getController();
    HWL2::MapHandler* map = instance.getMap();
    // A disconnect under way tells the map handler itself.
    if (controller == nullptr || controller->hasConnection() || map->isDisconnecting())
        return;
    map->onDeviceEvent(false);
}

void registerMaster(Model& master)
{
    ControllerManager::getInstance()->subscribeModelToNotifications(&master);
}

void unregisterMaster(Model& master)
{
    // Never makes a manager: at shutdown the manager goes after (or while) its controllers go.
    if (ControllerManager* manager = ControllerManager::getExistingInstance())
        manager->unsubscribeModelFromNotifications(&master);
}

} // namespace VX::DETAIL
