#pragma once

#include "vx/hwl2/MapHandlerUT.h"
#include "vx/hwl2/testing/TestDeviceScreenThread.h"

#include <string>
#include <vector>

namespace VX::HWL2::TESTING
{

class TestDeviceMap;

/// A map handler with screens for the test device: its templates are `TestDeviceMap`s and its screen
/// thread a `TestDeviceScreenThread` drawing with the given font file. It records every update request.
class TestScreenMapHandler : public MapHandlerUT
{
public:
    TestScreenMapHandler(ControllerBase* controller, const std::string& fontFile);

    ControllerMap* createNewItem() override;
    void updateController(const tUpdateData& data) override;

    TestDeviceScreenThread& getScreenThread() const
    {
        return static_cast<TestDeviceScreenThread&>(getUpdateThread());
    }
    /// Template `index` (the caller makes sure no other thread changes the list meanwhile).
    TestDeviceMap& getTemplate(unsigned long index);
    /// Device present and focus held, as after a connection.
    void setActive(bool present, bool focus);
    unsigned getLastProcessedControl() const { return m_nLastProcessedControl.load(); }
    void setLastProcessedControl(unsigned id) { m_nLastProcessedControl.store(id); }
    std::uint32_t getModificationState() const { return m_nModificationState.load(); }

    /// Update requests in order.
    std::vector<tUpdateData> m_vecUpdates;

protected:
    /// Only its handle deletes it.
    ~TestScreenMapHandler() override = default;
};

} // namespace VX::HWL2::TESTING
