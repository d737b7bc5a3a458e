#pragma once

#include "vx/twl/ControlSignals.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/twl/WidgetTemplate.h"
#include "vx/uia/TextInputBase.h"

#include <cstddef>
#include <string>

namespace VX::UIA
{
struct DragDropReceiveEventData;
class TextClipBoardFormat;
} // namespace VX::UIA

namespace VX::TWL
{

/// The single-line text input. It shows its text like a label until the pane makes it the input widget;
/// from then until input ends it is editing: a blinking cursor, keys and the input method edit the text,
/// and the text of the start is kept so that Escape can restore it. It takes a selection by mouse or
/// Shift, the clipboard, dragging the selection out and text dropped in, scrolls sideways to keep the
/// cursor in view, and shows composing text of the input method, whose client (`UIA::TextInputBase`) it
/// is while editing. Text is UTF-8; every position is a byte offset on a character boundary.
class TextEdit : public WidgetTemplate<TextEdit>, public UIA::TextInputBase
{
public:
    using tSignals = DETAIL::ControlSignals<void(),                   // 0 editing started
                                            void(const std::string&), // 1 text changed (with emission)
                                            void(),                   // 2 editing ended
                                            void(const std::string&), // 3 text committed
                                            void(),                   // 4 Return ended editing
                                            void(bool),               // 5 Tab (true with Shift)
                                            void()>;                  // 6 Escape
    enum eSignal : std::size_t
    {
        eSignalStarted = 0,
        eSignalChanged = 1,
        eSignalEnded = 2,
        eSignalCommitted = 3,
        eSignalReturn = 4,
        eSignalTab = 5,
        /// Connected, it replaces the restoring of the start text: the typed text is committed, then it
        /// is emitted.
        eSignalEscape = 6,
    };

    TextEdit();
    ~TextEdit() override;

    /// Replaces the slot of signal N.
    template <std::size_t N>
    void connect(const typename tSignals::template tSlot<N>& slot)
    {
        m_aSignals.connect<N>(slot);
    }

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Hover, focus and input behaviour, the default painting, the text (emitting when `emit`), then the
    /// style class.
    TextEdit& style(const std::string& text, const char* styleClass, bool emit);

    const std::string& getText() const { return m_strText; }
    /// Nothing for the current text. Invalid UTF-8 is dropped. With `emit`: changed, and while not editing
    /// committed too.
    void setText(const std::string& text, bool emit);
    /// Typed, pasted, dropped or composing (`marked`) text at the cursor; `markedCursor` is the input
    /// method's cursor inside a composition, in bytes.
    void insert(std::string text, bool marked, int markedCursor);
    /// Removes the selected bytes; false without a selection.
    bool delSel();
    void selectAll() override;
    /// The word around the cursor (a double click): separators are blank, CR and LF.
    void selectWord();
    void copy();
    void paste();
    /// Copy, then delete the selection.
    void cut();

    /// Moves the cursor to a position (not snapped); `extend` grows the selection from the end the cursor
    /// is at.
    void setCursorUnchecked(int position, bool extend);
    /// Moves the cursor by characters, stopping at either end.
    void moveCursor(int characters, bool extend);
    /// The text position under a widget-local point (only x counts); the cursor outside the inner area.
    int getCursorPositionFromPoint(const GP::Point& point) const;
    /// Scrolls sideways so that the cursor stays visible; nothing without a pane.
    void adjustOffset();
    /// Cuts the text at its first control character and drops invalid UTF-8.
    static void prepareText(std::string& text);

    bool handleKeyDown(UIA::KeyEventData* data);
    bool handleKeyCommand(const UIA::KeyCommandEventData* data);
    bool handleKeyAsInput(unsigned id, UIA::KeyEventData* data);
    bool handleKeyAsNonInput(unsigned id, UIA::KeyEventData* data);

    /// The receiving end of a text drop: the cursor goes under the point and the text is inserted.
    bool dropText(UIA::DragDropReceiveEventData* data, UIA::TextClipBoardFormat& format);
    /// Only inside the selection.
    bool canTextDragStart(const GP::Point& point) const;
    /// Drags the selected text (line feeds removed) as a copy.
    void startTextDrag();

    // The input method's view of the text.
    void setSelectedRange(const tRange& range) override;
    tRange getSelectedRange() const override;
    void setMarkedRange(const tRange& range) override;
    tRange getMarkedRange() const override;
    /// The whole widget on the screen, whatever the range.
    GP::Rect screenRectForRange(const tRange& range) const override;

    /// The panel, the selection, the composition's underline, the text and, while editing, the cursor.
    void fnPaintDefault(PaintContext& context) const;

    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    bool onKey(unsigned id, UIA::KeyEventData* data) override;
    void onTimer() override;
    void onInput() override;
    void onStyleSheetChanged() override;

    // State, as painting and the tests read it.
    int getCursor() const { return m_nCursor; }
    int getScrollOffset() const { return m_nScrollOffset; }
    int getSelectionStart() const { return m_nSelStart; }
    int getSelectionEnd() const { return m_nSelEnd; }
    bool hasSelection() const { return m_nSelStart != -1 && m_nSelStart != m_nSelEnd; }
    bool isCursorVisible() const { return m_bCursorVisible; }
    int getCursorWidth() const { return m_nCursorWidth; }
    int getDragScrollDirection() const { return m_nDragScroll; }
    const PanelDrawer& getDrawer() const { return m_aDrawer; }
    PanelDrawer& getDrawer() { return m_aDrawer; }

private:
    /// Both selection ends and the composition to none, the window's composition reset; only with a
    /// selection.
    void clearSelection();
    /// The composition to none and the window's composition reset.
    void clearMarkedRange();
    /// The blink timer from the start, the cursor shown.
    void restartBlink();
    /// Leaves editing through the pane, which runs the end of `onInput`.
    void endEditing();
    /// The position limited to the text and moved back to the start of its character.
    int snap(int position) const;
    /// Pixel width of the bytes [from, to) in the style font; 0 without one.
    int textWidth(int from, int to) const;
    const UIA::Font* font() const { return m_aDrawer.getFont(*this); }

    tSignals m_aSignals;
    std::string m_strText;
    std::string m_strStartText;
    int m_nScrollOffset = 0;
    int m_nCursor = 0;
    int m_nSelStart = -1;
    int m_nSelEnd = -1;
    int m_nMarkedStart = -1;
    int m_nMarkedEnd = -1;
    int m_nDragScroll = 0;
    bool m_bDragged = false;
    bool m_bCursorVisible = false;
    int m_nCursorWidth = 1;
    PanelDrawer m_aDrawer;
};

} // namespace VX::TWL
