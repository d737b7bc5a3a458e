/*
 * Combines the real screen-capable map handler with the test map and the test screen thread, and
 * keeps a list of the updates that pass through it.
 */
#include "vx/hwl2/testing/TestScreenMapHandler.h"

#include "vx/hwl2/testing/TestDeviceMap.h"

namespace VX::HWL2::TESTING
{

TestScreenMapHandler::TestScreenMapHandler(ControllerBase* controller, const std::string& fontFile)
    : MapHandlerUT(TestDeviceMap::kTypeName, new TestDeviceMap(),
                   new TestDeviceScreenThread(controller, fontFile), controller)
{
}

ControllerMap* TestScreenMapHandler::createNewItem()
{
    return new TestDeviceMap();
}

void TestScreenMapHandler::updateController(const tUpdateData& data)
{
    // Recorded first and then handed on, so the base class still does its full work.
    m_vecUpdates.push_back(data);
    MapHandlerUT::updateController(data);
}

TestDeviceMap& TestScreenMapHandler::getTemplate(unsigned long index)
{
    return static_cast<TestDeviceMap&>(*m_vecMaps.at(index));
}

void TestScreenMapHandler::setActive(bool present, bool focus)
{
    m_bDevicePresent = present;
    m_bHasFocus = focus;
}

} // namespace VX::HWL2::TESTING
