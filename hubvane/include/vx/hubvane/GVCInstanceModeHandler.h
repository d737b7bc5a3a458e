#pragma once

#include "vx/hubvane/InstanceModeClient.h"
#include "vx/hwl2/Grovelle/DisplayDrawer.h"

#include <atomic>

namespace VX::HWL2::SERVER
{

/// The instance list on the two 64-row displays of the Grovelle MK1 and MK2: "Instance" on the left, the
/// list with its navigation bar (up, down, "Load") on the right, or "No instances connected.". The models
/// name the soft buttons that move the highlight and select.
class GVCInstanceModeHandlerBase : public InstanceModeClient::UpdateThread, public Grovelle::DisplayDrawer
{
public:
    /// The switches of the list's buttons; `m_nPush` is a second select switch (none: `s_nNoSwitch`).
    struct tButtons
    {
        unsigned m_nUp;
        unsigned m_nDown;
        unsigned m_nLoad;
        unsigned m_nPush;
    };
    static constexpr unsigned s_nNoSwitch = ~0u;

protected:
    ~GVCInstanceModeHandlerBase() override;

public:
    bool handleSwitch(unsigned id, bool pressed) override;

    bool isUpHeld() const { return m_bUpHeld.load(); }
    bool isDownHeld() const { return m_bDownHeld.load(); }

protected:
    /// Pictures `width` pixels wide.
    GVCInstanceModeHandlerBase(ControllerBase* controller, unsigned width, const tButtons& buttons);

    /// A full redraw with the held boxes released.
    void onThreadStarted() override;
    void drawDisplays(std::uint32_t mask) override;

private:
    const tButtons m_aButtons;
    std::atomic<bool> m_bUpHeld{false};
    std::atomic<bool> m_bDownHeld{false};
};

/// The MK1: 255-pixel displays; soft buttons 5 (switch 35) up, 6 (34) down, 8 (32) "Load".
class GVCMK1InstanceModeHandler : public GVCInstanceModeHandlerBase
{
public:
    explicit GVCMK1InstanceModeHandler(ControllerBase* controller);

protected:
    ~GVCMK1InstanceModeHandler() override;
};

/// The MK2: 256-pixel displays; soft buttons 5 (switch 4) up, 6 (5) down, 8 (7) "Load"; the encoder push
/// (23) selects too.
class GVCMK2InstanceModeHandler : public GVCInstanceModeHandlerBase
{
public:
    explicit GVCMK2InstanceModeHandler(ControllerBase* controller);

protected:
    ~GVCMK2InstanceModeHandler() override;
};

} // namespace VX::HWL2::SERVER
