#pragma once

#include "vx/hubvane/InternalClient.h"

#include <atomic>

namespace VX::HWL2::SERVER
{

class ControllerBase;

/// The built-in client that holds the focus in application mode while no application does, and keeps the
/// device dark meanwhile. It receives no control events. Type 'Slep', name "Sleep Mode". Always reached
/// directly, often under the controller's focus lock: its handlers must not block.
class SleepModeClient : public InternalClient
{
public:
    explicit SleepModeClient(ControllerBase* controller);

    void onMessage(Message& message) override;

    bool hasFocus() const { return m_bHasFocus.load(); }
    bool isDevicePresent() const { return m_bDevicePresent.load(); }

protected:
    /// Turns every display and LED off; models draw their sleep screen.
    virtual void enterSleepMode();
    /// Nothing in the base; models redraw.
    virtual void leaveSleepMode();

    ControllerBase* getController() const { return m_pController; }

private:
    ControllerBase* const m_pController;
    std::atomic<bool> m_bDevicePresent{false};
    std::atomic<bool> m_bHasFocus{false};
};

} // namespace VX::HWL2::SERVER
