#pragma once

#include "vx/hubvane/InstanceModeClient.h"
#include "vx/hwl2/GrovellePipsa/DisplayDrawer.h"

#include <atomic>

namespace VX::HWL2::SERVER
{

/// The instance list on the Pipsa models' 128 x 64 display under the black band "INSTANCES". The encoder
/// push (switch 11) selects, and so does Shift (0) with "F2" (22) or "F1" (23) held before it, or either
/// of those pressed while Shift is held.
class GVPInstanceModeHandler : public InstanceModeClient::UpdateThread,
                               public HWL2::GrovellePipsa::DisplayDrawer
{
protected:
    ~GVPInstanceModeHandler() override;

public:
    /// False for Shift, "F1" and "F2", true for every other switch.
    bool handleSwitch(unsigned id, bool pressed) override;

protected:
    explicit GVPInstanceModeHandler(ControllerBase* controller);

    /// A full redraw with no key held.
    void onThreadStarted() override;
    void drawDisplays(std::uint32_t mask) override;

private:
    std::atomic<bool> m_bShiftHeld{false};
    std::atomic<bool> m_bF2Held{false};
    std::atomic<bool> m_bF1Held{false};
};

/// The Pipsa.
class GVPMK1InstanceModeHandler : public GVPInstanceModeHandler
{
public:
    explicit GVPMK1InstanceModeHandler(ControllerBase* controller);

protected:
    ~GVPMK1InstanceModeHandler() override;
};

/// The Pipsa MK2: the same screen and keys.
class GVPMK2InstanceModeHandler : public GVPInstanceModeHandler
{
public:
    explicit GVPMK2InstanceModeHandler(ControllerBase* controller);

protected:
    ~GVPMK2InstanceModeHandler() override;
};

} // namespace VX::HWL2::SERVER
