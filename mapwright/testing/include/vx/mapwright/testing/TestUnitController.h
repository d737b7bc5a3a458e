#pragma once

#include "vx/hwl2/Controller.h"

#include <cstdint>

namespace VX::TESTING
{

/// A client controller of the test model's product that talks to a service (a fake one in tests):
/// built unconnected by its default constructor, as every model's controller is, and asking the service
/// for its unit's device id. Counts the objects alive, so that tests see controllers freed.
class TestUnitController : public HWL2::Controller
{
public:
    TestUnitController();

    bool getDeviceID(std::uint8_t& id) const override;
    void setDeviceID(std::uint8_t id) override;
    /// No LEDs: nothing is stored or sent.
    bool setLEDLevelByte(std::uint32_t, std::uint8_t) override { return false; }
    bool updateLEDs(bool) override { return false; }

    static int getLiveCount();

protected:
    ~TestUnitController() override;
};

} // namespace VX::TESTING
