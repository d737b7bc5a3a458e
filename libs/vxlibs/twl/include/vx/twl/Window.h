#pragma once

#include "vx/gp/Region.h"
#include "vx/twl/Pane.h"
#include "vx/uia/Dialog.h"
#include "vx/uia/Window.h"

#include <memory>
#include <string>

namespace VX::TWL
{

class BackgroundDrawingCanvas;
class Button;

/// A window of the UI layer (W: `UIA::StandaloneWindow`, `UIA::PopupWindow` or `UIA::Dialog`) joined with
/// the pane of one widget tree. The window's events feed the pane; a 40 ms tick (timer id -10, started when
/// the native window exists, stopped when it closes) runs the pane's timers, alignment and the painting of
/// the dirty region into a back buffer, which the paint event only copies. Resizes repaint the whole tree
/// at once. Both bases have operations of the same name (`getSize`, `setSize`, `setCursor`, `onEvent`):
/// callers name the base they mean. User-interface thread only.
template <class W>
class Window : public W, public Pane
{
public:
    static constexpr int s_nTickTimerId = -10;

    Window();
    ~Window() override;

    bool onEvent(unsigned id, UIA::EventData* data) override;
    UIA::WindowBase* getWindow() const override;

    /// The running tick timer; null before the native window exists and after it closed.
    UIA::HEventTimer getTickTimer() const { return m_hTickTimer; }
    BackgroundDrawingCanvas& getCanvas() const { return *m_pCanvas; }
    /// Whether the whole window is to be painted before its back buffer is next copied (a shown window
    /// was resized): a partial paint now would be painted over.
    bool isWholePaintPending() const { return m_bWholePaintPending; }

    /// Design mode (standalone windows only): turns the skin search on and opens the design window over
    /// this window's tree, styled by the default sheet of that name. The design window deletes itself when
    /// it is closed.
    void createDesignWindow(const std::string& styleSheetName);

private:
    void tick();
    void resize();
    void paintStep();

    UIA::HEventTimer m_hTickTimer = nullptr;
    std::unique_ptr<BackgroundDrawingCanvas> m_pCanvas;
    GP::Region m_aDirtyRegion;
    /// Set by a new size: the ticks that still align the tree paint the whole window.
    bool m_bLayoutSettling = false;
    /// Set by a resize of a shown window, cleared by the next whole paint.
    bool m_bWholePaintPending = false;
};

template <>
void Window<UIA::StandaloneWindow>::createDesignWindow(const std::string& styleSheetName);

extern template class Window<UIA::StandaloneWindow>;
extern template class Window<UIA::PopupWindow>;
extern template class Window<UIA::Dialog>;

/// A modal dialog whose size, when the create data gives none, comes from its root widget.
class Dialog : public Window<UIA::Dialog>
{
public:
    /// Runs the dialog modally: without a size in the data, the root's size (400 x 100 where it has none)
    /// from the given corner. The UI layer's result.
    bool doDialog(const UIA::Dialog::CreateData& data);
    /// Reads the style sheet again and lays the tree out at once.
    virtual void refresh();
    /// The buttons that Return and Escape click when no widget of the dialog takes the key (a text edit
    /// takes Return itself); an inactive or disabled button is not clicked. Either may be null.
    void setKeyButtons(const std::shared_ptr<Button>& defaultButton,
                       const std::shared_ptr<Button>& cancelButton);
    bool onEvent(unsigned id, UIA::EventData* data) override;

private:
    std::weak_ptr<Button> m_pDefaultButton;
    std::weak_ptr<Button> m_pCancelButton;
};

} // namespace VX::TWL
