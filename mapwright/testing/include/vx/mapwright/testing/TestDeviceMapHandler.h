#pragma once

#include "vx/hwl2/testing/TestMapHandler.h"

namespace VX::TESTING
{

/// The test device's map handler as a model builds it, from a controller (may be null) and a device id,
/// which it keeps. Device, focus and device-property reports take the engine's own way (so they reach
/// the owner's callbacks); templates, pages and configuration files stay those of `TestMapHandler`.
class TestDeviceMapHandler : public HWL2::TESTING::TestMapHandler
{
public:
    TestDeviceMapHandler(HWL2::ControllerBase* controller, unsigned deviceId);

    unsigned getDeviceID() const override { return m_nDeviceId; }
    void onDeviceEvent(bool present) override;
    /// The engine's focus handling, with its pause before a change.
    void onFocusEvent(bool focus) override;
    void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) override;
    void onFloatPropertyChanged(std::uint32_t id, float value) override;

private:
    const unsigned m_nDeviceId;
};

} // namespace VX::TESTING
