/*
 * Forwards device, focus and property callbacks unchanged to MapHandler, naming that class
 * explicitly so that an override in TestMapHandler would be passed over. The device id given at
 * construction is kept beside them.
 */
#include "vx/mapwright/testing/TestDeviceMapHandler.h"

namespace VX::TESTING
{

TestDeviceMapHandler::TestDeviceMapHandler(HWL2::ControllerBase* controller, unsigned deviceId)
    : TestMapHandler(controller), m_nDeviceId(deviceId)
{
}

void TestDeviceMapHandler::onDeviceEvent(bool present)
{
    MapHandler::onDeviceEvent(present);
}

void TestDeviceMapHandler::onFocusEvent(bool focus)
{
    MapHandler::onFocusEvent(focus);
}

void TestDeviceMapHandler::onUIntPropertyChanged(std::uint32_t id, std::uint32_t value)
{
    MapHandler::onUIntPropertyChanged(id, value);
}

void TestDeviceMapHandler::onFloatPropertyChanged(std::uint32_t id, float value)
{
    MapHandler::onFloatPropertyChanged(id, value);
}

} // namespace VX::TESTING
