#pragma once

#include "vx/hwl2/testing/TestMapHandler.h"

#include <utility>
#include <vector>

namespace VX::HBV1::TESTING
{

/// The test template (`HWL2::TESTING::TestDeviceMap`) with LED feedback, for running a model's MIDI mode
/// without its own template: each listed switch's assignment shows on its LED (dark when disabled, 228
/// when on, 128 when off), and the LEDs are sent when one changed.
class TestLEDMapHandler : public HWL2::TESTING::TestMapHandler
{
public:
    /// Pairs of switch index and LED index.
    TestLEDMapHandler(HWL2::ControllerBase* controller,
                      std::vector<std::pair<unsigned, unsigned>> switchLEDs);

    void updateController(const tUpdateData& data) override;

private:
    const std::vector<std::pair<unsigned, unsigned>> m_vecSwitchLEDs;
};

} // namespace VX::HBV1::TESTING
