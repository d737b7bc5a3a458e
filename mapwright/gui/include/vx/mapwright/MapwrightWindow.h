#pragma once

#include "vx/twl/Window.h"

#include <functional>
#include <memory>

namespace VX
{

class PreferenceWidget;

/// The editor's main window: a toolkit window over the main widget tree. Every tick of its 40 ms timer
/// and every input event first run the window's event pump (the application's `handleHWEvents`), so
/// that the hardware events the models posted reach the user interface. It runs the modal preferences
/// dialog and ends a value drag the application cancels. User-interface thread only.
class MapwrightWindow : public TWL::Window<UIA::StandaloneWindow>
{
public:
    using tEventPump = std::function<void()>;
    using tPreferenceFactory = std::function<std::shared_ptr<PreferenceWidget>(TWL::Dialog& dialog)>;
    using tModalRunner = std::function<bool(TWL::Dialog& dialog, const UIA::Dialog::CreateData& data)>;

    static constexpr const char* s_strPreferenceRoot = "PreferenceRoot";
    static constexpr const char* s_strPreferenceTitle = "Preferences";
    /// The UI layer's left button and its release.
    static constexpr std::uint32_t s_nLeftButton = 1;
    static constexpr std::uint32_t s_nButtonUp = 2;
    /// The least content size the window system lets a user shrink the window to: below it the inspector's
    /// lists and bars have no room for their parts (the layout audit looks at the window at this size).
    static constexpr int s_nMinWidth = 900;
    static constexpr int s_nMinHeight = 600;

    explicit MapwrightWindow(tEventPump pump = {});
    ~MapwrightWindow() override;

    bool onEvent(unsigned id, UIA::EventData* data) override;
    /// Mouse, wheel and key events.
    static bool isInputEvent(unsigned id);

    /// Whether a value drag is under way.
    void setDraggingActive(bool active) { m_bDraggingActive = active; }
    bool isDraggingActive() const { return m_bDraggingActive; }
    /// While a drag is under way, a synthetic left-button release to the pane ends it.
    void resetMouseCapture();

    /// Runs the preferences dialog modally (root "PreferenceRoot", title "Preferences"), then tells its
    /// widget that it closed and drops it. Nothing while one is open.
    void showPreferencesDialog();
    /// The open dialog's widget; null while none is open.
    const std::shared_ptr<PreferenceWidget>& getPreferenceWidget() const { return m_pPreferences; }
    /// What makes the dialog's widget for the dialog (tests); by default a `PreferenceWidget`.
    void setPreferenceWidgetFactory(tPreferenceFactory factory)
    {
        m_fnPreferenceFactory = std::move(factory);
    }
    /// What runs the dialog (tests); by default the toolkit's modal loop.
    void setModalRunner(tModalRunner runner) { m_fnModalRunner = std::move(runner); }
    /// Called once, after the window's first paint (and its start-up line).
    void setFirstPaintHandler(std::function<void()> handler) { m_fnFirstPaint = std::move(handler); }
    /// Aligns the widget tree now and paints what moved into the window's canvas, as the next tick would:
    /// a size the layout asks for (the shown picture's) is asked of the window before the main loop turns.
    void layOutNow();

private:
    tEventPump m_fnPump;
    tPreferenceFactory m_fnPreferenceFactory;
    tModalRunner m_fnModalRunner;
    std::function<void()> m_fnFirstPaint;
    std::shared_ptr<PreferenceWidget> m_pPreferences;
    bool m_bDraggingActive = false;
    /// Whether the first paint has been reported ("+Mapwright.Startup: Main window painted (w x h)").
    bool m_bPainted = false;
};

} // namespace VX
