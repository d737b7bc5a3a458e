#pragma once

#include "vx/twl/ProgressDialog.h"
#include "vx/uia/EventTarget.h"

namespace VX
{

/// The editor's splash screen: the toolkit's progress dialog under a window title of its own, so the desktop
/// (and a user's window list) tells it from the main window. Its end waits for its first paint: the start-up
/// work behind it may be over before the window is first drawn, and the splash screen would then go unseen
/// (or be seen empty). A window that is never painted (one the display never exposes) goes
/// s_nUnpaintedEndMs after its end was asked. Main thread only.
class SplashScreen : public TWL::ProgressDialog
{
public:
    /// How long an end waits for a first paint that does not come.
    static constexpr int s_nUnpaintedEndMs = 1000;

    using TWL::ProgressDialog::ProgressDialog;
    ~SplashScreen() override;

    /// Ends the dialog at once when it has been painted or was never shown; otherwise at its first paint.
    void finished() override;
    bool onEvent(unsigned id, UIA::EventData* data) override;

    /// Whether the window has been painted since it was shown.
    bool isPainted() const { return m_bPainted; }

protected:
    void onPreCreate(UIA::Dialog::CreateData& data) override;

private:
    /// Ends the dialog now, as the progress dialog's own end does.
    void endNow();

    static constexpr int s_nEndTimerId = -11;

    bool m_bPainted = false;
    /// The end was asked before the first paint; runs while it waits.
    UIA::HEventTimer m_hEndTimer = nullptr;
};

} // namespace VX
