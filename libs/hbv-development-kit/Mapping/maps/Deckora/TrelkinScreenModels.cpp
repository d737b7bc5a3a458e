/*
 * Supplies the screen thread and map handler for three controller models, each pair tied to its
 * display model. A handler passes a first Map and a new thread to its base and builds further maps
 * in createNewItem. Only the V3 handler has a device ID, which selects the channels of its maps.
 */
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"

#include "DisplayModel.h"

#include "vx/hwl2/maps/Deckora/TrelkinR6Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR9Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinV3Map.h"

namespace VX::HWL2::Deckora::TrelkinV3
{

MapUpdateThread::MapUpdateThread(ControllerBase* controller)
    : ScreenThread(controller, DETAIL::getTrelkinV3Model())
{
}

MapUpdateThread::~MapUpdateThread()
{
    // Called here because this class's overrides can no longer be reached once the base destructor
    // runs.
    onControllerAvailable(false);
}

// The base is constructed before m_nDeviceID, so the first map has to take the parameter.
MapHandler::MapHandler(ControllerBase* controller, unsigned deviceID)
    : DisplayMapHandler(DETAIL::getTrelkinV3Model(), new Map(static_cast<unsigned char>(deviceID)),
                        new MapUpdateThread(controller), controller),
      m_nDeviceID(deviceID)
{
}

MapHandler::~MapHandler() = default;

void MapHandler::setDeviceID(unsigned id)
{
    if (id == m_nDeviceID.load())
        return;
    {
        // The new ID is stored before the defaults are reloaded, so maps created from then on use
        // it; the inner block releases the lock first.
        tAutoLock lock(*this, eLockWrite);
        m_nDeviceID.store(id);
    }
    loadDefaultConfiguration();
}

ControllerMap* MapHandler::createNewItem()
{
    return new Map(static_cast<unsigned char>(m_nDeviceID.load()));
}

} // namespace VX::HWL2::Deckora::TrelkinV3

namespace VX::HWL2::Deckora::TrelkinR6
{

MapUpdateThread::MapUpdateThread(ControllerBase* controller)
    : ScreenThread(controller, DETAIL::getTrelkinR6Model())
{
}

MapUpdateThread::~MapUpdateThread()
{
    onControllerAvailable(false);
}

MapHandler::MapHandler(ControllerBase* controller)
    : DisplayMapHandler(DETAIL::getTrelkinR6Model(), new Map(0), new MapUpdateThread(controller), controller)
{
}

MapHandler::~MapHandler() = default;

ControllerMap* MapHandler::createNewItem()
{
    return new Map(0);
}

} // namespace VX::HWL2::Deckora::TrelkinR6

namespace VX::HWL2::Deckora::TrelkinR9
{

MapUpdateThread::MapUpdateThread(ControllerBase* controller)
    : ScreenThread(controller, DETAIL::getTrelkinR9Model())
{
}

MapUpdateThread::~MapUpdateThread()
{
    onControllerAvailable(false);
}

MapHandler::MapHandler(ControllerBase* controller)
    : DisplayMapHandler(DETAIL::getTrelkinR9Model(), new Map(0), new MapUpdateThread(controller), controller)
{
}

MapHandler::~MapHandler() = default;

ControllerMap* MapHandler::createNewItem()
{
    return new Map(0);
}

} // namespace VX::HWL2::Deckora::TrelkinR9
