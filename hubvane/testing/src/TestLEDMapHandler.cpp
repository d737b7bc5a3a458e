/*
 * Shows the state of switch assignments on LEDs: after the base class has updated, each configured
 * switch is looked up in the current map and its LED level is set from the assignment found there.
 */
#include "vx/hbv1/testing/TestLEDMapHandler.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"

namespace VX::HBV1::TESTING
{

TestLEDMapHandler::TestLEDMapHandler(HWL2::ControllerBase* controller,
                                     std::vector<std::pair<unsigned, unsigned>> switchLEDs)
    : TestMapHandler(controller), m_vecSwitchLEDs(std::move(switchLEDs))
{
}

void TestLEDMapHandler::updateController(const tUpdateData& data)
{
    TestMapHandler::updateController(data);
    HWL2::ControllerMap* map = getCurMapUnlocked();
    if (m_pController == nullptr || map == nullptr || !isDevicePresent())
        return;
    bool changed = false;
    for (const auto& [switchIndex, led] : m_vecSwitchLEDs)
    {
        const HWL2::Assignment* a =
            map->getAssignmentByID(HWL2::makeControlId(HWL2::ControlIdType::Switch, switchIndex));
        if (a == nullptr)
            continue;
        // A disabled assignment gives 0 even if its button is on. An enabled one gives 228 when on
        // and 128 when off, so off still differs from disabled.
        const std::uint8_t level = !a->isEnabled() ? 0 : (a->isButtonLEDOn() ? 228 : 128);
        changed |= m_pController->setLEDLevel(led, level);
    }
    if (changed)
        m_pController->updateLEDs(false);
}

} // namespace VX::HBV1::TESTING
