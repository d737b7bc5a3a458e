/*
 * Edits a run of UTF-8 text. Typed text, input-method text, paste and drops go through insert,
 * deletions through delSel, and both end in setText, which filters the string and sends the change
 * signal. Caret, selection, marked range and scroll offset are byte positions in that string, with
 * -1 for a missing selection or mark, so they have to sit on character starts. onInput opens and
 * closes an editing session: it remembers the starting text and commits on leaving if the text
 * differs. One timer serves both the blinking caret and the scrolling during a drag.
 */
#include "vx/twl/TextEdit.h"

#include "ControlKeys.h"
#include "vx/gp/StringUtil.h"
#include "vx/twl/DragDropFunctions.h"
#include "vx/twl/PaintContext.h"
#include "vx/twl/Pane.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/ExchangeData.h"
#include "vx/uia/Font.h"
#include "vx/uia/Window.h"

#include <algorithm>
#include <memory>

namespace VX::TWL
{

namespace
{

/// The keys the editing handles (key codes of the UI layer).
enum eTextEditKey : std::uint32_t
{
    eTextEditKeyEscape = 1,
    eTextEditKeyBackspace = 2,
    eTextEditKeyTab = 3,
    eTextEditKeyForwardDelete = 9,
    eTextEditKeyHome = 10,
    eTextEditKeyEnd = 11,
    eTextEditKeyLeft = 16,
    eTextEditKeyRight = 17,
    eTextEditKeyA = 65,
    eTextEditKeyC = 67,
    eTextEditKeyV = 86,
    eTextEditKeyX = 88,
};

/// The platform's editing commands.
enum eTextEditCommand : std::uint32_t
{
    eTextEditMoveLeft = 0,
    eTextEditMoveRight = 1,
    eTextEditMoveToLineStart = 4,
    eTextEditMoveToLineEnd = 5,
    eTextEditDeleteForward = 8,
    eTextEditDeleteBackward = 9,
};

constexpr std::uint32_t s_nTextEditDragCopy = 1;
constexpr std::uint32_t s_nTextEditDropEffects = 3;
constexpr unsigned s_nTextEditDragStartMs = 200;
/// What separates the words of a double click.
constexpr const char* s_strTextEditWordSeparators = " \r\n";

bool isUtf8Continuation(char c)
{
    // Continuation bytes have the form 10xxxxxx. In é (C3 A9) the second byte masks to 0x80, while
    // the lead byte masks to 0xC0.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// The bytes of the first `units` UTF-16 units of a UTF-8 text (the input method counts its cursor in
/// those); the whole text when it has fewer.
int utf16UnitsToBytes(const std::string& text, std::uint64_t units)
{
    std::size_t pos = 0;
    while (pos < text.size() && units > 0)
    {
        const unsigned char lead = static_cast<unsigned char>(text[pos]);
        // The lead byte tells the length. A four-byte character takes two UTF-16 units (a
        // surrogate pair), the shorter ones take one.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::uint64_t needed = length == 4 ? 2 : 1;
        // A count that ends inside a surrogate pair stops before that character. For é followed by
        // an emoji, 1 or 2 units give 2 bytes and 3 units give 6.
        if (needed > units)
            break;
        units -= needed;
        // The minimum keeps a character cut short at the end of the text from pushing the result
        // past it.
        pos = std::min(text.size(), pos + length);
    }
    return static_cast<int>(pos);
}

} // namespace

TextEdit::TextEdit()
{
    addExternalHandler(std::make_shared<DETAIL::tExternalFunction<UIA::TextClipBoardFormat>>(
        [this](UIA::DragDropRequestEventData* request)
        { return setDropEffect(request, s_nTextEditDropEffects); },
        [this](UIA::DragDropReceiveEventData* receive, UIA::TextClipBoardFormat& format)
        { return dropText(receive, format); },
        nullptr));
    setDragStartTimeout(s_nTextEditDragStartMs);
    setDragSourceFunction([this](const GP::Point& point) { return canTextDragStart(point); },
                          [this](UIA::MouseEventData*) { startTextDrag(); });
}

TextEdit::~TextEdit()
{
    // The window must not keep feeding a client that is gone.
    if (Pane* pane = getPane())
        if (UIA::WindowBase* window = pane->getWindow())
            if (window->getTextInputClient() == this)
                pane->textInputEnd();
}

const std::string& TextEdit::getClassStatic()
{
    static const std::string s_strName("TextEdit");
    return s_strName;
}

const std::string& TextEdit::getClass() const
{
    return getClassStatic();
}

TextEdit& TextEdit::style(const std::string& text, const char* styleClass, bool emit)
{
    setCanOver(true);
    setCanInput(true);
    setCanFocus(true);
    // The lambda captures nothing and works on the edit it is handed.
    setPaintFunction([](const TextEdit& edit, PaintContext& context) { edit.fnPaintDefault(context); });
    setInvalid(0);
    setText(text, emit);
    styleDefault(styleClass);
    return *this;
}

// Clamps a position to the text and moves it back to the start of the character it falls in. In
// "aé" (bytes 61 C3 A9) position 2 becomes 1, while 3, the end of the text, stays.
int TextEdit::snap(int position) const
{
    const int length = static_cast<int>(m_strText.size());
    position = std::clamp(position, 0, length);
    while (position > 0 && position < length && isUtf8Continuation(m_strText[std::size_t(position)]))
        --position;
    return position;
}

int TextEdit::textWidth(int from, int to) const
{
    const UIA::Font* f = font();
    // An empty or reversed range has width 0. fnPaintDefault relies on this for a mark that lies
    // wholly to the left of the scroll offset.
    if (f == nullptr || to <= from)
        return 0;
    return f->getStringWidth(m_strText.c_str() + from, to - from);
}

// Forgets the input method's composition on both sides: the local range goes to -1 and the pane is
// told as well, so that the two do not disagree about what is marked.
void TextEdit::clearMarkedRange()
{
    m_nMarkedStart = -1;
    m_nMarkedEnd = -1;
    if (Pane* pane = getPane())
        pane->textInputResetMarkedRange();
}

void TextEdit::clearSelection()
{
    // Without a selection nothing happens, and the marked range survives too. insert depends on
    // that: while it replaces a composition, setText and setCursorUnchecked both come through
    // here.
    if (!hasSelection())
        return;
    m_nSelStart = -1;
    m_nSelEnd = -1;
    clearMarkedRange();
    setInvalid(0);
}

void TextEdit::restartBlink()
{
    // Shows the caret at once and gives the first wait its own interval; after that onTimer goes
    // on with the blink interval. The caret thus stays visible while keys keep coming.
    if (Pane* pane = getPane())
        setTimer(pane->getCommonTimeInterval(Pane::eIntervalRepeatDelay));
    m_bCursorVisible = true;
    setInvalid(0);
}

void TextEdit::endEditing()
{
    // Only asks the pane to drop the input. The session's own cleanup and its signals are in
    // onInput.
    if (Pane* pane = getPane())
        pane->resetInput();
}

void TextEdit::setText(const std::string& text, bool emit)
{
    // Text that did not come through prepareText must still be valid UTF-8: the character walk relies on
    // it.
    const std::string valid = GP::StringUtil::fromUTF_filter(text);
    // Equal text ends here, so setting the same value again sends no signal and leaves caret and
    // selection alone.
    if (valid == m_strText)
        return;
    m_strText = valid;
    // The caret keeps its byte position as far as the new text allows: at 5, with "abc" coming in,
    // it moves to 3. It is snapped even when in range, because another text may have a character's
    // middle there.
    const int cursor = snap(m_nCursor);
    clearSelection();
    if (cursor != m_nCursor)
    {
        m_nCursor = cursor;
        setInvalid(0);
    }
    adjustOffset();
    setInvalid(0);
    if (!emit)
        return;
    m_aSignals.emit<eSignalChanged>(m_strText);
    // During editing the commit is held back: onInput sends it once at the end, and only if the
    // text differs from the starting text. Outside editing a change counts as committed at once.
    if (!isInput())
        m_aSignals.emit<eSignalCommitted>(m_strText);
}

// Puts the caret at a position that the caller has already made valid; it is neither clamped nor
// snapped here. With extend the selection follows the caret, without it the selection is dropped
// even if the caret stays where it is.
void TextEdit::setCursorUnchecked(int position, bool extend)
{
    if (!extend)
        clearSelection();
    if (position != m_nCursor)
    {
        if (extend)
        {
            if (!hasSelection())
            {
                // The first extending move selects what lies between the old and the new caret:
                // from 5 to 4 gives 4..5.
                m_nSelStart = std::min(m_nCursor, position);
                m_nSelEnd = std::max(m_nCursor, position);
            }
            else if (m_nCursor < m_nSelEnd)
                m_nSelStart = position;
            else
                m_nSelEnd = position;
            clearMarkedRange();
        }
        m_nCursor = position;
        setInvalid(0);
    }
    adjustOffset();
}

// Moves by whole characters, negative counts to the left, and stops at either end of the text.
// Backwards, snap finds the lead byte; forwards, the continuation bytes are skipped: before é (C3
// A9) one step goes from 0 to 2.
void TextEdit::moveCursor(int characters, bool extend)
{
    const int length = static_cast<int>(m_strText.size());
    int position = m_nCursor;
    for (; characters < 0 && position > 0; ++characters)
        position = snap(position - 1);
    for (; characters > 0 && position < length; --characters)
    {
        ++position;
        while (position < length && isUtf8Continuation(m_strText[std::size_t(position)]))
            ++position;
    }
    setCursorUnchecked(snap(position), extend);
}

int TextEdit::getCursorPositionFromPoint(const GP::Point& point) const
{
    const Margin& margin = getMargin();
    const int inner = getSize().x - margin.left - margin.right;
    // A point in a side margin leaves the caret where it is. While dragging, movement out there
    // comes from the timer instead.
    if (point.x < margin.left || point.x >= getSize().x - margin.right)
        return m_nCursor;
    const UIA::Font* f = font();
    if (f == nullptr)
        return m_nCursor;
    // Measures only the text from the scroll offset on, since that is what is painted, and adds
    // the offset back to the result. The alignment shift must match the one in fnPaintDefault, or
    // clicks would land beside the character shown.
    const std::string shown =
        m_strText.substr(std::size_t(std::min<int>(m_nScrollOffset, int(m_strText.size()))));
    const int alignment = m_aDrawer.getHorizontalAlignmentOffset(*this, shown, inner);
    const int index = f->getCharPos(shown.c_str(), point.x - margin.left - alignment, UIA::Font::eRoundUp);
    return std::min(index + m_nScrollOffset, static_cast<int>(m_strText.size()));
}

// Chooses the first visible byte so that the caret stays in view and no room is wasted after the
// end of the text. It has to run after a change of text or caret.
void TextEdit::adjustOffset()
{
    if (getPane() == nullptr)
        return;
    const Margin& margin = getMargin();
    const int inner = getSize().x - margin.left - margin.right;
    const int total = textWidth(0, static_cast<int>(m_strText.size()));
    const UIA::Font* f = font();
    int offset = m_nScrollOffset;
    // Text that fits is shown from its start.
    if (total <= inner || f == nullptr)
        offset = 0;
    else
    {
        // The furthest useful scroll position, from which the rest of the text just fills the
        // field: with text 250 wide and 100 of room, the character position at pixel 150.
        const int last = f->getCharPos(m_strText.c_str(), total - inner, UIA::Font::eRoundUp);
        // Either the view is scrolled too far, as after a deletion, or the caret lies to its left.
        // It moves back to last if that is before both the old offset and the caret, otherwise to
        // the caret itself.
        if (last < offset || m_nCursor < offset)
            offset = last < offset && last < m_nCursor ? last : m_nCursor;
        else
        {
            offset = snap(offset);
            // The caret is beyond the right edge, so the view scrolls just far enough: with the
            // caret at pixel 180 and 100 of room, to the character position at pixel 80. The
            // maximum keeps this step from scrolling back.
            if (m_nCursor > offset && textWidth(offset, m_nCursor) > inner)
                offset = std::max(offset, f->getCharPos(m_strText.c_str(), textWidth(0, m_nCursor) - inner,
                                                        UIA::Font::eRoundUp));
        }
    }
    if (offset == m_nScrollOffset)
        return;
    m_nScrollOffset = offset;
    setInvalid(0);
}

// Cuts the text at its first control character and drops the rest: "ab\ncd" becomes "ab", so a
// paste of several lines keeps the first. The cast matters, because bytes above 127 may be
// negative as plain char and would pass for control characters.
void TextEdit::prepareText(std::string& text)
{
    const auto control =
        std::find_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
    text.erase(control, text.end());
    text = GP::StringUtil::fromUTF_filter(text);
}

// Puts text at the caret in place of the selection or of the current composition. Marked text is
// provisional: it stays recorded as the marked range, and the next call replaces it. markedCursor
// is a byte offset into the new text and is used for marked text only.
void TextEdit::insert(std::string text, bool marked, int markedCursor)
{
    prepareText(text);
    // Empty text has one use: an input method sends it to take back a composition that is still
    // there.
    if (text.empty() && !(marked && getMarkedRange().length != 0))
        return;
    // Must come before the length is read, since it may shorten the text. If there was a
    // selection, it clears the marked range as well.
    delSel();
    const int length = static_cast<int>(m_strText.size());
    if (!marked)
    {
        // The composition is removed in a copy, so that setText runs once and listeners see a
        // single change. With "xy" marked in "axyb", inserting "Z" erases to "ab", puts the caret
        // at 1 and ends with "aZb" and the caret at 2.
        std::string base = m_strText;
        int cursor = m_nCursor;
        if (getMarkedRange().length != 0)
        {
            const int from = std::clamp(std::min(m_nMarkedStart, m_nMarkedEnd), 0, length);
            const int to = std::clamp(std::max(m_nMarkedStart, m_nMarkedEnd), 0, length);
            base.erase(std::size_t(from), std::size_t(to - from));
            cursor = from;
            clearMarkedRange();
        }
        cursor = std::clamp(cursor, 0, static_cast<int>(base.size()));
        setText(base.substr(0, std::size_t(cursor)) + text + base.substr(std::size_t(cursor)), true);
        setCursorUnchecked(cursor + static_cast<int>(text.size()), false);
        adjustOffset();
        return;
    }
    // The first piece of a composition starts as an empty range at the caret; later pieces replace
    // the range that the previous call recorded.
    if (m_nMarkedStart == -1)
        m_nMarkedStart = m_nCursor;
    if (m_nMarkedEnd == -1)
        m_nMarkedEnd = m_nCursor;
    const int from = std::clamp(std::min(m_nMarkedStart, m_nMarkedEnd), 0, length);
    const int to = std::clamp(std::max(m_nMarkedStart, m_nMarkedEnd), 0, length);
    const std::string composed =
        m_strText.empty() ? text
                          : m_strText.substr(0, std::size_t(from)) + text + m_strText.substr(std::size_t(to));
    setText(composed, true);
    // The range now covers exactly the new piece, which is what the next call will replace.
    m_nMarkedStart = from;
    m_nMarkedEnd = from + static_cast<int>(text.size());
    // The composition was withdrawn, so there is no mark left to keep.
    if (text.empty())
    {
        m_nMarkedStart = -1;
        m_nMarkedEnd = -1;
        return;
    }
    // The input method may place its caret inside the composition, so the offset counts from the
    // start of the piece and is limited to it.
    setCursorUnchecked(snap(from + std::clamp(markedCursor, 0, static_cast<int>(text.size()))), false);
    adjustOffset();
}

bool TextEdit::delSel()
{
    if (!hasSelection())
        return false;
    const int length = static_cast<int>(m_strText.size());
    // Both ends are read before setText, which clears the selection. The caret then goes to the
    // lower end, where the removed text began.
    const int low = std::clamp(std::min(m_nSelStart, m_nSelEnd), 0, length);
    const int high = std::clamp(std::max(m_nSelStart, m_nSelEnd), 0, length);
    std::string text = m_strText;
    text.erase(std::size_t(low), std::size_t(high - low));
    setText(text, true);
    setCursorUnchecked(snap(low), false);
    adjustOffset();
    return true;
}

void TextEdit::selectAll()
{
    const int length = static_cast<int>(m_strText.size());
    // With everything already selected, only a leftover composition is dropped. The caret is not
    // moved in either case, so the view does not scroll.
    if (m_nSelStart == 0 && m_nSelEnd == length)
    {
        clearMarkedRange();
        return;
    }
    m_nSelStart = 0;
    m_nSelEnd = length;
    clearMarkedRange();
    setInvalid(0);
}

// Selects the word around the caret. The separators are plain ASCII, so a byte search cannot hit
// the middle of a longer character.
void TextEdit::selectWord()
{
    const std::string::size_type length = m_strText.size();
    const std::string::size_type cursor = std::size_t(std::max(m_nCursor, 0));
    std::string::size_type start = 0;
    if (cursor > 0)
    {
        // In "ab cd" with the caret at 4, the last separator is at 2, so the word starts at 3; no
        // separator follows, so it ends at 5.
        const std::string::size_type found =
            m_strText.find_last_of(s_strTextEditWordSeparators, std::min(cursor, length - 1));
        start = found == std::string::npos ? 0 : found + 1;
    }
    std::string::size_type end = length;
    if (cursor < length)
    {
        std::string::size_type found = m_strText.find_first_of(s_strTextEditWordSeparators, cursor);
        // The caret stands on a separator, and the end found would lie before the start. With the
        // caret at 2 in "ab cd", the search begins again from 3 and the following word is
        // selected.
        if (found != std::string::npos && found <= start)
            found = m_strText.find_first_of(s_strTextEditWordSeparators, start);
        end = found == std::string::npos ? length : found;
    }
    // The caret goes first, because this call clears the old selection; the new ends are written
    // afterwards. With the caret at the word's end, a later extending move shifts that end.
    setCursorUnchecked(snap(static_cast<int>(end)), false);
    adjustOffset();
    m_nSelStart = static_cast<int>(start);
    m_nSelEnd = static_cast<int>(end);
    clearMarkedRange();
    setInvalid(0);
}

void TextEdit::copy()
{
    if (!hasSelection())
        return;
    const int low = std::min(m_nSelStart, m_nSelEnd);
    const int high = std::max(m_nSelStart, m_nSelEnd);
    UIA::TextClipBoardFormat format;
    format.setValue(m_strText.substr(std::size_t(low), std::size_t(high - low)));
    UIA::ClipBoard::setFormat(format);
}

void TextEdit::paste()
{
    UIA::TextClipBoardFormat format;
    if (UIA::ClipBoard::getFormat(format))
        insert(format.getValue(), false, -1);
}

void TextEdit::cut()
{
    // The copy has to come first, as delSel removes the text it reads. Without a selection both do
    // nothing.
    copy();
    delSel();
}

bool TextEdit::onKey(unsigned id, UIA::KeyEventData* data)
{
    // Handling the key can start or end editing, so isInput is asked again afterwards.
    const bool consumed = isInput() ? handleKeyAsInput(id, data) : handleKeyAsNonInput(id, data);
    // A key that ended editing leaves no blinking behind.
    if (consumed && isInput())
        restartBlink();
    return consumed;
}

bool TextEdit::handleKeyAsNonInput(unsigned id, UIA::KeyEventData* data)
{
    if (id != UIA::eEventKeyDown)
        return false;
    const std::uint32_t code = data->key & DETAIL::s_nControlKeyCodeMask;
    if (code == eTextEditKeyTab)
    {
        // With nobody listening, Tab is the pane's: the focus steps on to the next field.
        if (!m_aSignals.isConnected<eSignalTab>())
            return false;
        m_aSignals.emit<eSignalTab>((data->key & UIA::eModShift) != 0);
        return true;
    }
    if (code != DETAIL::s_nControlKeyReturn)
        return false;
    // Return opens the field for editing, with the caret at the start and nothing selected, before
    // the pane makes it the input widget.
    clearSelection();
    if (m_nCursor != 0)
    {
        m_nCursor = 0;
        setInvalid(0);
    }
    adjustOffset();
    if (Pane* pane = getPane())
        pane->setInput(this);
    return true;
}

bool TextEdit::handleKeyAsInput(unsigned id, UIA::KeyEventData* data)
{
    switch (id)
    {
    case UIA::eEventKeyDown:
        return handleKeyDown(data);
    case UIA::eEventText:
        insert(static_cast<const UIA::TextEventData*>(static_cast<UIA::EventData*>(data))->text, false, -1);
        return true;
    case UIA::eEventMarkedText:
    {
        const auto* marked = static_cast<const UIA::MarkedTextEventData*>(static_cast<UIA::EventData*>(data));
        std::string text = marked->text;
        // The input method's caret is counted in the prepared text. Counted in the raw text, it
        // could point beyond what insert keeps when a control character cuts the text short.
        prepareText(text);
        insert(text, true, utf16UnitsToBytes(text, marked->caret));
        return true;
    }
    case UIA::eEventKeyCommand:
        return handleKeyCommand(
            static_cast<const UIA::KeyCommandEventData*>(static_cast<UIA::EventData*>(data)));
    default:
        return false;
    }
}

bool TextEdit::handleKeyDown(UIA::KeyEventData* data)
{
    const std::uint32_t code = data->key & DETAIL::s_nControlKeyCodeMask;
    const bool shift = (data->key & UIA::eModShift) != 0;
    const bool command = (data->key & UIA::eModCommand) != 0;
    const int length = static_cast<int>(m_strText.size());
    switch (code)
    {
    case eTextEditKeyEscape:
        if (!m_aSignals.isConnected<eSignalEscape>())
        {
            // With no Escape listener the key undoes the edit. The starting text is put back
            // before editing ends, so onInput finds no difference and sends no commit.
            setText(m_strStartText, true);
            endEditing();
        }
        else
        {
            // With a listener the text is left as typed, and what Escape means is up to the
            // listener.
            endEditing();
            m_aSignals.emit<eSignalEscape>();
        }
        return true;
    case eTextEditKeyBackspace:
        // Without a selection one character is selected first, so a single deletion and the
        // removal of a selection share delSel. At the start of the text nothing gets selected and
        // nothing is deleted.
        if (!hasSelection() && m_nCursor > 0)
            moveCursor(-1, true);
        delSel();
        return true;
    case eTextEditKeyTab:
        endEditing();
        m_aSignals.emit<eSignalTab>(shift);
        return true;
    case DETAIL::s_nControlKeyReturn:
        endEditing();
        m_aSignals.emit<eSignalReturn>();
        return true;
    case eTextEditKeyForwardDelete:
        // Shift with this key cuts to the clipboard instead of deleting.
        if (shift)
        {
            cut();
            return true;
        }
        if (!hasSelection() && m_nCursor < length)
            moveCursor(1, true);
        delSel();
        return true;
    case eTextEditKeyHome:
        setCursorUnchecked(0, shift);
        return true;
    case eTextEditKeyEnd:
        setCursorUnchecked(length, shift);
        return true;
    case eTextEditKeyLeft:
        moveCursor(-1, shift);
        return true;
    case eTextEditKeyRight:
        moveCursor(1, shift);
        return true;
    default:
        break;
    }
    // A plain character key is not consumed here; its text arrives separately as eEventText.
    if (!command)
        return false;
    switch (code)
    {
    case eTextEditKeyA:
        selectAll();
        return true;
    case eTextEditKeyC:
        copy();
        return true;
    case eTextEditKeyV:
        paste();
        return true;
    case eTextEditKeyX:
        cut();
        return true;
    default:
        return false;
    }
}

bool TextEdit::handleKeyCommand(const UIA::KeyCommandEventData* data)
{
    const bool extend = data->extendSelection != 0;
    const int length = static_cast<int>(m_strText.size());
    switch (data->command)
    {
    case eTextEditMoveLeft:
        // At the start of the text this asks for -1, which snap turns into 0.
        setCursorUnchecked(snap(m_nCursor - 1), extend);
        return true;
    case eTextEditMoveRight:
        moveCursor(1, extend);
        return true;
    case eTextEditMoveToLineStart:
        setCursorUnchecked(0, extend);
        return true;
    case eTextEditMoveToLineEnd:
        setCursorUnchecked(length, extend);
        return true;
    case eTextEditDeleteForward:
        if (!hasSelection() && m_nCursor < length)
            moveCursor(1, true);
        delSel();
        return true;
    case eTextEditDeleteBackward:
        if (!hasSelection() && m_nCursor > 0)
            moveCursor(-1, true);
        delSel();
        return true;
    default:
        return false;
    }
}

void TextEdit::onInput()
{
    Pane* pane = getPane();
    if (isInput())
    {
        if (pane != nullptr)
            pane->textInputStart(this);
        // The starting text is recorded after the signal, so a listener that changes the text on
        // eSignalStarted sets the baseline for both Escape and the commit.
        m_aSignals.emit<eSignalStarted>();
        m_strStartText = m_strText;
        restartBlink();
        return;
    }
    // Leaving resets the caret, selection, mark and both uses of the timer, and scrolls back to
    // the start of the text.
    setTimer(0);
    m_bCursorVisible = false;
    m_nDragScroll = 0;
    m_nSelStart = -1;
    m_nSelEnd = -1;
    clearMarkedRange();
    m_nCursor = 0;
    adjustOffset();
    setInvalid(0);
    // The commit goes out only for a real difference, and before eSignalEnded, so a listener for
    // the end already has the final value.
    if (m_strText != m_strStartText)
        m_aSignals.emit<eSignalCommitted>(m_strText);
    if (pane != nullptr)
        pane->textInputEnd();
    m_aSignals.emit<eSignalEnded>();
}

void TextEdit::onMouse(unsigned id, UIA::MouseEventData* data)
{
    const bool shift = (data->modifiers & UIA::eModShift) != 0;
    switch (id)
    {
    case eMousePressed + 1:
        setCursorUnchecked(getCursorPositionFromPoint(data->position), shift);
        restartBlink();
        break;
    case eMouseReleased + 1:
        m_nDragScroll = 0;
        break;
    case eMouseClick + 1:
        // After a drag the click that ends it must extend, or it would clear the selection just
        // made. The flag is reset for the next click.
        setCursorUnchecked(getCursorPositionFromPoint(data->position), shift || m_bDragged);
        m_bDragged = false;
        m_nDragScroll = 0;
        restartBlink();
        break;
    case eMouseDoubleClick + 1:
        // selectWord works from the caret, not from this event's position.
        restartBlink();
        selectWord();
        break;
    case eMouseDragged + 1:
    {
        m_bDragged = true;
        const Margin& margin = getMargin();
        const int x = data->position.x;
        if (x >= margin.left && x < getSize().x - margin.right)
        {
            // Back inside the field the mouse sets the caret directly, so the timed scrolling
            // stops.
            m_nDragScroll = 0;
            setTimer(0);
            setCursorUnchecked(getCursorPositionFromPoint(data->position), true);
            adjustOffset();
            break;
        }
        const int direction = x < margin.left ? -1 : 1;
        // The timer is set only when the direction changes. Restarting it on each mouse movement
        // would keep putting off the next step.
        if (direction != m_nDragScroll)
        {
            m_nDragScroll = direction;
            if (Pane* pane = getPane())
                setTimer(pane->getCommonTimeInterval(Pane::eIntervalRepeat));
        }
        break;
    }
    default:
        break;
    }
}

void TextEdit::onTimer()
{
    Pane* pane = getPane();
    // While the mouse is held beyond an edge, each tick moves the caret one character that way and
    // extends the selection; adjustOffset scrolls along. The caret stays visible meanwhile. This
    // lasts until m_nDragScroll returns to 0.
    if (m_nDragScroll != 0)
    {
        m_bCursorVisible = true;
        setInvalid(0);
        if (pane != nullptr)
            setTimer(pane->getCommonTimeInterval(Pane::eIntervalCursorStep));
        moveCursor(m_nDragScroll, true);
        return;
    }
    m_bCursorVisible = !m_bCursorVisible;
    setInvalid(0);
    if (pane != nullptr)
        setTimer(pane->getCommonTimeInterval(Pane::eIntervalCursorBlink));
}

void TextEdit::onStyleSheetChanged()
{
    m_nCursorWidth = getStyleProperty<int>("cursor-width", m_nCursorWidth);
    Widget::onStyleSheetChanged();
}

// Paints from back to front: panel, selection, underline, text, caret. Positions are measured from
// the scroll offset, since the text before it is not drawn.
void TextEdit::fnPaintDefault(PaintContext& context) const
{
    m_aDrawer.drawPanelItem(*this, context);
    const Margin& margin = getMargin();
    const int left = margin.left;
    const int right = getSize().x - margin.right;
    const int top = margin.top;
    const int bottom = getSize().y - margin.bottom;
    const int length = static_cast<int>(m_strText.size());
    const int offset = std::clamp(m_nScrollOffset, 0, length);
    const std::string shown = m_strText.substr(std::size_t(offset));
    const int alignment = m_aDrawer.getHorizontalAlignmentOffset(*this, shown, right - left);

    if (hasSelection())
    {
        const int low = std::clamp(std::min(m_nSelStart, m_nSelEnd), 0, length);
        const int high = std::clamp(std::max(m_nSelStart, m_nSelEnd), 0, length);
        // The part scrolled out to the left is skipped: with 2..8 selected and offset 5, the bar
        // covers 5..8 and starts at the text's left edge. On the right it is cut at the margin.
        const int from = std::max(low, offset);
        if (high > from)
        {
            const int x = left + alignment + textWidth(offset, from);
            const int x2 = std::min(right, x + textWidth(from, high));
            if (x2 > x)
                m_aDrawer.drawPanelRect(*this, GP::Rect{x, top, x2, bottom}, eRoleSelectionBackground,
                                        context);
        }
    }
    if (m_nMarkedStart != -1 && m_nMarkedEnd > m_nMarkedStart)
    {
        const int from = std::clamp(std::max(m_nMarkedStart, offset), 0, length);
        const int to = std::clamp(m_nMarkedEnd, 0, length);
        // These two distances count from the start of the shown text; margin and alignment are not
        // added, unlike for the selection bar.
        m_aDrawer.drawTextUnderline(*this, textWidth(offset, from), textWidth(from, to), context);
    }
    m_aDrawer.drawTextItem(*this, shown, context, eRotationNone);

    // A caret to the left of the scroll offset is out of view and would otherwise be drawn at the
    // left edge, since textWidth gives 0 there.
    if (!isInput() || !m_bCursorVisible || m_nCursorWidth <= 0 || m_nCursor < offset)
        return;
    const std::uint32_t colour =
        m_aDrawer.getColor(*this, eRoleSelectionForeground, false, m_aDrawer.getPaletteColourIndex());
    if (colour == 0)
        return;
    const int x = left + alignment + textWidth(offset, std::min(m_nCursor, length));
    // The line's end point is not drawn: from the inner top down to the last inner row.
    for (int i = 0; i < m_nCursorWidth; ++i)
        context.drawLine(GP::Point{x + i, top}, GP::Point{x + i, bottom}, colour, false);
}

bool TextEdit::canTextDragStart(const GP::Point& point) const
{
    if (!hasSelection())
        return false;
    const int position = getCursorPositionFromPoint(point);
    // The upper end is excluded: with 2..5 selected, positions 2 to 4 start a drag and 5 does not.
    return position >= std::min(m_nSelStart, m_nSelEnd) && position < std::max(m_nSelStart, m_nSelEnd);
}

void TextEdit::startTextDrag()
{
    if (!hasSelection())
        return;
    const int low = std::min(m_nSelStart, m_nSelEnd);
    const int high = std::max(m_nSelStart, m_nSelEnd);
    std::string text = m_strText.substr(std::size_t(low), std::size_t(high - low));
    // Without line breaks the whole text can be dropped into a field like this one, where
    // prepareText would otherwise cut it at the first break.
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    if (text.empty())
        return;
    UIA::TextClipBoardFormat format;
    format.setValue(text);
    UIA::DragDropManager::DoDrag(format, s_nTextEditDragCopy, nullptr);
}

bool TextEdit::dropText(UIA::DragDropReceiveEventData* data, UIA::TextClipBoardFormat& format)
{
    data->effect = s_nTextEditDragCopy;
    // The drop position is given in window coordinates. Subtracting the widget's corner makes it
    // relative to the field, as getCursorPositionFromPoint expects.
    const GP::Point origin = getTranslatedLocalToWindow(GP::Point{-getOrigin().x, -getOrigin().y});
    const GP::Point local{data->position.x - origin.x, data->position.y - origin.y};
    // Moving the caret without extending clears the selection, so the insert below adds the
    // dropped text and does not replace what was selected.
    setCursorUnchecked(snap(getCursorPositionFromPoint(local)), false);
    adjustOffset();
    insert(GP::StringUtil::fromUTF_filter(format.getValue()), false, -1);
    return true;
}

void TextEdit::setSelectedRange(const tRange& range)
{
    // Only stores the two ends; it neither moves the caret nor asks for a repaint.
    m_nSelStart = range.location;
    m_nSelEnd = range.location + static_cast<int>(range.length);
}

UIA::TextInputBase::tRange TextEdit::getSelectedRange() const
{
    // The two ends come in either order; the range starts at the lower one.
    const int low = std::min(m_nSelStart, m_nSelEnd);
    return tRange{low, static_cast<std::uint64_t>(std::max(m_nSelStart, m_nSelEnd) - low)};
}

void TextEdit::setMarkedRange(const tRange& range)
{
    m_nMarkedStart = range.location;
    m_nMarkedEnd = range.location + static_cast<int>(range.length);
}

UIA::TextInputBase::tRange TextEdit::getMarkedRange() const
{
    // Without a mark this gives location -1 and length 0; insert tests that length to see whether
    // a composition is under way.
    return tRange{m_nMarkedStart, static_cast<std::uint64_t>(std::max(0, m_nMarkedEnd - m_nMarkedStart))};
}

// The range is ignored: the answer is the screen rectangle of the whole field.
GP::Rect TextEdit::screenRectForRange(const tRange&) const
{
    const GP::Point origin = getTranslatedLocalToScreen(GP::Point{-getOrigin().x, -getOrigin().y});
    return GP::Rect{origin.x, origin.y, origin.x + getSize().x, origin.y + getSize().y};
}

} // namespace VX::TWL
