#include "vx/mapwright/IMultiControllerInstance.h"

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/mapwright/IApplicationServices.h"

namespace VX::DETAIL
{

std::uint32_t getFocusRequestType()
{
    const IApplicationServices* app = IApplicationServices::getInstance();
    return app != nullptr && app->inAppStartup() ? HWL2::eControllerRequestStartup
                                                 : HWL2::eControllerRequestInstance;
}

void bindControllerToMap(HWL2::Controller* controller, HWL2::MapHandler& map)
{
    if (controller == nullptr)
    {
        map.setControllerWithStatus(nullptr, false);
        return;
    }
    // Sends nothing without a connection.
    controller->setInstanceName("Mapwright");
    controller->setCallback(&map);
    map.setControllerWithStatus(controller, controller->hasConnection());
    // The service may answer the request at once: its focus report must find the map handler.
    if (controller->hasConnection())
        controller->requestController(HWL2::eControllerRequestType(getFocusRequestType()));
}

} // namespace VX::DETAIL
