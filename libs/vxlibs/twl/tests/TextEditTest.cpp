/*
 * Drives a text edit without a font through the pane's events and checks its text, cursor,
 * selection and the order of its signals. Key presses, committed text, compositions and input
 * method commands go in through small helpers; every signal is written into one shared log, which
 * a test takes and empties between steps. Cursor and selection positions are byte offsets into
 * UTF-8 text. Most tests begin by putting the edit into a known editing state, and that step
 * clears the log as well.
 */
#include "vx/twl/TextEdit.h"
#include "TextInputTestSupport.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropManager.h"
#include "vx/uia/ExchangeData.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextEditTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
namespace UIA = VX::UIA;
using namespace TextInputTestSupport;

namespace
{

/// "a", the two bytes of e acute, "b".
const std::string s_strTwoByte = "a\xC3\xA9"
                                 "b";

/// A text edit at (10, 10) 100 x 20 in a pane (no style sheet, so no font); every signal writes into one
/// log ("started", "changed:<text>", "ended", "committed:<text>", "return", "tab:<shift>").
class TextEditTest : public PaneTest
{
protected:
    std::shared_ptr<TextEdit> m_pEdit = std::make_shared<TextEdit>();
    // One log for all signals, so that a comparison checks their order relative to each other and
    // not just that they came.
    std::vector<std::string> m_vecLog;
    using tLog = std::vector<std::string>;

    void SetUp() override
    {
        PaneTest::SetUp();
        m_pRoot->insertChild(m_pEdit, "edit").style("", nullptr, false);
        m_pEdit->setMinSize(Point{});
        m_pEdit->setPos(Point{10, 10});
        m_pEdit->setSize(Point{100, 20});
        m_pEdit->connect<TextEdit::eSignalStarted>([this] { m_vecLog.push_back("started"); });
        m_pEdit->connect<TextEdit::eSignalChanged>([this](const std::string& t)
                                                   { m_vecLog.push_back("changed:" + t); });
        m_pEdit->connect<TextEdit::eSignalEnded>([this] { m_vecLog.push_back("ended"); });
        m_pEdit->connect<TextEdit::eSignalCommitted>([this](const std::string& t)
                                                     { m_vecLog.push_back("committed:" + t); });
        m_pEdit->connect<TextEdit::eSignalReturn>([this] { m_vecLog.push_back("return"); });
        m_pEdit->connect<TextEdit::eSignalTab>([this](bool shift)
                                               { m_vecLog.push_back(shift ? "tab:1" : "tab:0"); });
        update();
    }

    // The key goes to the pane, not to the edit, so focus and input decide who gets it. The result
    // is false when nobody took it.
    bool key(std::uint32_t value) { return TextInputTestSupport::sendKeyDown(m_aPane, value); }
    void type(const std::string& text) { TextInputTestSupport::sendText(m_aPane, text); }
    // Replaces the text being composed by `text`. The caret is counted from the start of the
    // composition, not of the whole text.
    void compose(const std::string& text, std::uint64_t caret)
    {
        UIA::MarkedTextEventData data;
        data.text = text;
        data.caret = caret;
        m_aPane.onEvent(UIA::eEventMarkedText, &data);
    }
    // Sends an editing command of the input method by its number. The tests use 0 and 1 for a step
    // left and right, 5 for the line end, and 8 and 9 for deleting.
    void command(std::uint32_t id, bool extend)
    {
        UIA::KeyCommandEventData data;
        data.command = id;
        data.extendSelection = extend ? 1 : 0;
        m_aPane.onEvent(UIA::eEventKeyCommand, &data);
    }
    /// Editing of a text, the log cleared.
    void startEditing(const std::string& text, int cursor)
    {
        // The order matters: the text is set before editing starts, so it is the one Escape goes
        // back to, and the cursor is set afterwards, because starting to edit can move it.
        // Clearing the log last drops the "started" entry.
        m_pEdit->setText(text, false);
        m_aPane.setInput(m_pEdit.get());
        m_pEdit->setCursorUnchecked(cursor, false);
        m_vecLog.clear();
    }
    tLog take() { return TextInputTestSupport::takeLog(m_vecLog); }
    std::pair<int, int> selection() const
    {
        // The pair is not sorted: after the cursor's end has moved past the other one, the first
        // value can be the larger.
        return {m_pEdit->getSelectionStart(), m_pEdit->getSelectionEnd()};
    }
};

} // namespace

TEST_F(TextEditTest, SetTextSignalsOnlyChangesAndCommitsOnlyWhenNotEditing)
{
    // Not being edited, the edit has no later moment to commit, so both signals come at once, the
    // change first.
    m_pEdit->setText("abc", true);
    EXPECT_EQ(take(), (tLog{"changed:abc", "committed:abc"}));
    m_pEdit->setText("abc", true);
    EXPECT_TRUE(take().empty()) << "the same text again";
    // With false as the second argument the text changes silently, whatever it was before.
    m_pEdit->setText("xyz", false);
    EXPECT_TRUE(take().empty());

    m_aPane.setInput(m_pEdit.get());
    EXPECT_EQ(take(), (tLog{"started"}));
    m_pEdit->setText("typed", true);
    EXPECT_EQ(take(), (tLog{"changed:typed"})) << "committed waits for the end of editing";
    // The commit comes before "ended", so a handler of the end already finds the text committed.
    m_aPane.resetInput();
    EXPECT_EQ(take(), (tLog{"committed:typed", "ended"}));
}

TEST_F(TextEditTest, SetTextDropsInvalidUtf8SoTheCharacterWalkHolds)
{
    // A lone continuation byte, a cut-off two-byte lead and a byte that never occurs in UTF-8.
    m_pEdit->setText("a\x80"
                     "b\xFF"
                     "c\xC3",
                     false);
    // Just the three bad bytes are gone; the letters next to them stay, even where a bad byte
    // comes directly before a letter.
    EXPECT_EQ(m_pEdit->getText(), "abc");
    m_pEdit->setCursorUnchecked(3, false);
    // Two characters back from 3 is 1. The walk finds character borders by looking at the bytes,
    // so a stray byte left in the text would put it off.
    m_pEdit->moveCursor(-2, false);
    EXPECT_EQ(m_pEdit->getCursor(), 1);
}

TEST_F(TextEditTest, PreparedTextEndsAtItsFirstControlCharacter)
{
    struct tCase
    {
        const char* pasted;
        const char* result;
    };
    // The two bytes of e acute are above the control range and must pass untouched, while a lead
    // byte with nothing after it is dropped. A leading line feed leaves an empty text.
    const tCase cases[] = {
        {"ab\ncd", "ab"}, {"\ncd", ""}, {"ab\tcd", "ab"}, {"ab\rcd", "ab"}, {"x\xC3\xA9y", "x\xC3\xA9y"},
        {"ok\xC3", "ok"},
    };
    for (const tCase& c : cases)
    {
        std::string text = c.pasted;
        // Works in place: the string handed in is the one shortened.
        TextEdit::prepareText(text);
        EXPECT_EQ(text, c.result) << c.pasted;
    }
}

TEST_F(TextEditTest, PasteAndCopyGoThroughTheClipboard)
{
    // Provides the clipboard for this test and must outlive every copy and paste in it, so it is
    // declared first.
    UIA::Testing::ScopedHeadlessBackend backend;
    // Puts the text on the clipboard and presses Command-V. The key must count as taken even when
    // nothing gets inserted, as with "\ncd".
    auto paste = [&](const std::string& text)
    {
        UIA::TextClipBoardFormat format;
        format.setValue(text);
        UIA::ClipBoard::setFormat(format);
        EXPECT_TRUE(key(UIA::eModCommand | 'V'));
    };
    startEditing("", 0);
    paste("ab\ncd");
    EXPECT_EQ(m_pEdit->getText(), "ab");
    EXPECT_EQ(m_pEdit->getCursor(), 2);
    paste("\ncd");
    EXPECT_EQ(m_pEdit->getText(), "ab") << "nothing before the line feed";
    paste("X\tY");
    EXPECT_EQ(m_pEdit->getText(), "abX");
    // Three pastes but two entries: the one that inserted nothing signals no change.
    EXPECT_EQ(take(), (tLog{"changed:ab", "changed:abX"}));

    // Shift-Home selects "abX", Command-C copies it, Command-X cuts it.
    EXPECT_TRUE(key(UIA::eModShift | s_nHome));
    EXPECT_TRUE(key(UIA::eModCommand | 'C'));
    UIA::TextClipBoardFormat copied;
    ASSERT_TRUE(UIA::ClipBoard::getFormat(copied));
    EXPECT_EQ(copied.getValue(), "abX");
    // Cutting works on the selection made above, which shows that copying has left it in place.
    EXPECT_TRUE(key(UIA::eModCommand | 'X'));
    EXPECT_EQ(m_pEdit->getText(), "");
    paste("q");
    EXPECT_TRUE(key(UIA::eModCommand | 'A'));
    EXPECT_EQ(selection(), (std::pair<int, int>{0, 1}));
    EXPECT_TRUE(key(UIA::eModShift | s_nForwardDelete)) << "Shift-Forward Delete cuts";
    EXPECT_EQ(m_pEdit->getText(), "");
    // The same object is filled again, so "q" here proves that the cut replaced the "abX" copied
    // earlier.
    ASSERT_TRUE(UIA::ClipBoard::getFormat(copied));
    EXPECT_EQ(copied.getValue(), "q");
}

TEST_F(TextEditTest, CursorStepsOverWholeCharacters)
{
    // In bytes, "a" is at 0, e acute takes 1 and 2, and "b" is at 3. A step over the accented
    // letter therefore goes from 1 to 3, and 2 must never be a cursor position.
    startEditing(s_strTwoByte, 1);
    EXPECT_TRUE(key(s_nRight));
    EXPECT_EQ(m_pEdit->getCursor(), 3);
    EXPECT_TRUE(key(s_nLeft));
    EXPECT_EQ(m_pEdit->getCursor(), 1);
    command(1, false);
    EXPECT_EQ(m_pEdit->getCursor(), 3) << "the input method's move right";
    command(0, false);
    EXPECT_EQ(m_pEdit->getCursor(), 1) << "the input method's move left";
    m_pEdit->setCursorUnchecked(3, false);
    // Removes both bytes of the character before the cursor; taking just one would leave invalid
    // UTF-8 behind.
    EXPECT_TRUE(key(s_nBackspace));
    EXPECT_EQ(m_pEdit->getText(), "ab");
    EXPECT_EQ(m_pEdit->getCursor(), 1);

    // At either end nothing is deleted.
    EXPECT_TRUE(key(s_nHome));
    // The key is still taken at the start of the text, although there is nothing to delete;
    // otherwise it would go on to other widgets.
    EXPECT_TRUE(key(s_nBackspace));
    EXPECT_TRUE(key(s_nEnd));
    EXPECT_TRUE(key(s_nForwardDelete));
    // The cursor is at the end here, so this deletion finds nothing, while command 9 below takes
    // the character before the cursor and turns "ab" into "a".
    command(8, false);
    EXPECT_EQ(m_pEdit->getText(), "ab");
    command(9, false);
    EXPECT_EQ(m_pEdit->getText(), "a");
}

TEST_F(TextEditTest, DoubleClickSelectsTheWordAroundTheCursor)
{
    struct tCase
    {
        const char* text;
        int cursor;
        int start;
        int end;
    };
    // Covers a cursor inside a word, at the very start and at the very end. In "one two" the
    // cursor at 7 has no character after it and still selects the last word, 4 to 7.
    const tCase cases[] = {
        {"one two", 5, 4, 7}, {" two", 2, 1, 4}, {"one two", 0, 0, 3}, {"one two", 7, 4, 7}, {"one", 1, 0, 3},
    };
    for (const tCase& c : cases)
    {
        startEditing(c.text, c.cursor);
        m_pEdit->selectWord();
        EXPECT_EQ(selection(), (std::pair<int, int>{c.start, c.end})) << c.text << " at " << c.cursor;
        EXPECT_EQ(m_pEdit->getCursor(), c.end) << c.text << " at " << c.cursor;
    }

    // Through the pane: without a font the press keeps the cursor where it is.
    startEditing("one two", 5);
    // Same text and cursor as the first case, so the same word, 4 to 7, is expected whatever the
    // point clicked.
    sendClick(Point{50, 20}, 1, 3);
    EXPECT_EQ(selection(), (std::pair<int, int>{4, 7}));
    EXPECT_EQ(m_pEdit->getCursor(), 7);
}

TEST_F(TextEditTest, ShiftMovesTheEndTheCursorIsAt)
{
    startEditing("abcdef", 3);
    // From 3 to the start: 3 stays fixed and the cursor's end becomes 0.
    EXPECT_TRUE(key(UIA::eModShift | s_nHome));
    EXPECT_EQ(selection(), (std::pair<int, int>{0, 3}));
    EXPECT_EQ(m_pEdit->getCursor(), 0);
    EXPECT_TRUE(key(UIA::eModShift | s_nRight));
    EXPECT_EQ(selection(), (std::pair<int, int>{1, 3})) << "the far end stays";
    EXPECT_EQ(m_pEdit->getCursor(), 1);
    // The cursor is at 1 and the fixed end at 3. Jumping to 6 carries the cursor's end past the
    // fixed one, so the pair reads 6, 3 and is not swapped.
    command(5, true);
    EXPECT_EQ(selection(), (std::pair<int, int>{6, 3})) << "the cursor's end jumps to the line end";
    // The step starts from the cursor, at 6, and not from the border of the selection, so it ends
    // at 5.
    EXPECT_TRUE(key(s_nLeft)) << "a move without Shift ends the selection";
    EXPECT_FALSE(m_pEdit->hasSelection());
    EXPECT_EQ(m_pEdit->getCursor(), 5);
    // A location of -1 tells the input method that nothing is selected.
    EXPECT_EQ(m_pEdit->getSelectedRange().location, -1);
}

TEST_F(TextEditTest, EscapeRestoresTheStartTextWithoutACommit)
{
    startEditing("old", 3);
    type("er");
    EXPECT_EQ(m_pEdit->getText(), "older");
    // Throws away the entries from typing, so that the next comparison sees only what Escape
    // causes.
    take();
    EXPECT_TRUE(key(s_nEscape));
    EXPECT_EQ(m_pEdit->getText(), "old");
    // Going back to "old" is itself a change and is signalled, but no "committed" follows, since
    // the result equals the text editing began with.
    EXPECT_EQ(take(), (tLog{"changed:old", "ended"}));
    EXPECT_FALSE(m_pEdit->isInput());
}

TEST_F(TextEditTest, AnEscapeHandlerSeesTheTypedTextCommittedFirst)
{
    // Connecting a handler changes what Escape does: the typed text is kept and committed, and the
    // handler runs last, once editing has ended.
    m_pEdit->connect<TextEdit::eSignalEscape>([this] { m_vecLog.push_back("escape"); });
    startEditing("old", 3);
    type("er");
    take();
    EXPECT_TRUE(key(s_nEscape));
    EXPECT_EQ(m_pEdit->getText(), "older");
    EXPECT_EQ(take(), (tLog{"committed:older", "ended", "escape"}));
}

TEST_F(TextEditTest, ReturnAndTabEndEditingAfterTheCommit)
{
    EXPECT_FALSE(key(s_nReturn)) << "without the focus the key is not the text edit's";
    // Focus alone does not start editing; it only makes the edit the receiver of keys.
    m_aPane.setFocus(*m_pEdit);
    m_pEdit->setText("abc", false);
    m_pEdit->setCursorUnchecked(2, false);
    // The keypad flag is combined with the key code and must not keep it from being recognised.
    // Starting this way moves the cursor from 2 to 0, so the "x" typed next goes in front of
    // "abc".
    EXPECT_TRUE(key(s_nReturn | UIA::s_nKeypadFlag)) << "Return starts editing, the keypad's Enter too";
    EXPECT_TRUE(m_pEdit->isInput());
    EXPECT_EQ(m_pEdit->getCursor(), 0);
    type("x");
    EXPECT_TRUE(key(s_nReturn));
    EXPECT_FALSE(m_pEdit->isInput());
    // "return" comes last, so its handler can rely on the text being committed and the editing
    // being over.
    EXPECT_EQ(take(), (tLog{"started", "changed:xabc", "committed:xabc", "ended", "return"}));

    EXPECT_TRUE(key(UIA::eModShift | s_nTab)) << "not editing: only the signal";
    EXPECT_EQ(take(), (tLog{"tab:1"}));
    m_aPane.setInput(m_pEdit.get());
    EXPECT_TRUE(key(s_nTab));
    EXPECT_EQ(take(), (tLog{"started", "ended", "tab:0"})) << "an unchanged text commits nothing";
    EXPECT_FALSE(key(s_nHome)) << "not editing: other keys are left to others";

    // Nobody listening to Tab: the pane's, which steps the focus on to the next stop.
    auto next = std::make_shared<VX::TWL::TEST::TestWidget>();
    m_pRoot->insertChild(next, "next");
    next->setPos(Point{10, 40});
    next->setSize(Point{100, 20});
    next->setCanFocus(true);
    update();
    // Connecting nullptr removes the handler. With nobody listening the edit leaves Tab to the
    // pane, and the key still counts as taken.
    m_pEdit->connect<TextEdit::eSignalTab>(nullptr);
    m_aPane.setFocus(*m_pEdit);
    EXPECT_TRUE(key(s_nTab));
    EXPECT_EQ(m_aPane.getFocusWidget(), next.get());
    EXPECT_TRUE(take().empty());
}

TEST_F(TextEditTest, CompositionReplacesItselfUntilCommitted)
{
    startEditing("ab", 1);
    // The composition goes in at the cursor, 1, giving "a", "xy", "b". A caret of 1 inside it puts
    // the cursor at 1 + 1 = 2.
    compose("xy", 1);
    EXPECT_EQ(m_pEdit->getText(), "axyb");
    EXPECT_EQ(m_pEdit->getMarkedRange().location, 1);
    EXPECT_EQ(m_pEdit->getMarkedRange().length, 2u);
    EXPECT_EQ(m_pEdit->getCursor(), 2);
    // The caret comes in UTF-16 units: after the one unit of e acute is after its two bytes.
    compose("\xC3\xA9z", 1);
    EXPECT_EQ(m_pEdit->getText(), "a\xC3\xA9zb");
    // The composition still starts at 1, and one UTF-16 unit is two bytes here: 1 + 2 = 3. Adding
    // the caret without converting it would land inside the character.
    EXPECT_EQ(m_pEdit->getCursor(), 3);
    type("Q");
    EXPECT_EQ(m_pEdit->getText(), "aQb") << "the committed text takes the composition's place";
    EXPECT_EQ(m_pEdit->getMarkedRange().length, 0u);
    EXPECT_EQ(m_pEdit->getCursor(), 2);

    // Composes after "aQ" and then sends nothing: the "zz" must vanish again without touching the
    // text around it.
    compose("zz", 2);
    compose("", 0);
    EXPECT_EQ(m_pEdit->getText(), "aQb") << "an empty composition removes the composing text";
    EXPECT_EQ(m_pEdit->getMarkedRange().location, -1);
    EXPECT_EQ(m_pEdit->getMarkedRange().length, 0u);

    m_pEdit->setMarkedRange(UIA::TextInputBase::tRange{4, 2});
    EXPECT_EQ(m_pEdit->getMarkedRange().location, 4);
    EXPECT_EQ(m_pEdit->getMarkedRange().length, 2u);
    // A range is a location and a length, while the selection is a start and an end: 1 with length
    // 2 becomes 1 to 3.
    m_pEdit->setSelectedRange(UIA::TextInputBase::tRange{1, 2});
    EXPECT_EQ(selection(), (std::pair<int, int>{1, 3}));
    EXPECT_EQ(m_pEdit->screenRectForRange(UIA::TextInputBase::tRange{1, 2}), (VX::GP::Rect{10, 10, 110, 30}))
        << "the whole widget, whatever the range";
}

TEST_F(TextEditTest, CursorBlinksWhileEditingOnly)
{
    startEditing("abc", 0);
    EXPECT_TRUE(m_pEdit->isCursorVisible());
    // Each phase of the blink lasts five timer runs, so after four the cursor still shows and the
    // next one hides it.
    runTimers(4);
    EXPECT_TRUE(m_pEdit->isCursorVisible());
    runTimers(1);
    EXPECT_FALSE(m_pEdit->isCursorVisible());
    runTimers(5);
    EXPECT_TRUE(m_pEdit->isCursorVisible());
    // Three runs before the key and four after it make seven, more than one phase. The cursor can
    // still be visible only because the key set the count back to zero.
    runTimers(3);
    EXPECT_TRUE(key(s_nRight));
    runTimers(4);
    EXPECT_TRUE(m_pEdit->isCursorVisible()) << "a key starts the blink over";
    EXPECT_TRUE(key(s_nReturn));
    EXPECT_FALSE(m_pEdit->isCursorVisible());
    // The pane would otherwise keep running a timer for an edit that shows no cursor.
    EXPECT_LE(m_aPane.getWidgetTimer(m_pEdit.get()), 0) << "no timer once editing has ended";
}

TEST_F(TextEditTest, DroppedTextIsInsertedAsACopy)
{
    startEditing("ab", 2);
    UIA::TextClipBoardFormat text;
    text.setValue("cd\nef");
    UIA::ExchangeData exchange(text, false);
    UIA::DragDropRequestEventData request;
    request.data = &exchange;
    request.allowedEffects = UIA::DragDropManager::eDropEffectCopy | UIA::DragDropManager::eDropEffectMove;
    // The drag events go straight to the edit, not through the pane. Accepting one also means
    // entering itself as the target in the request.
    EXPECT_TRUE(m_pEdit->onEvent(UIA::eEventDragRequest, &request)) << "text is welcome";
    EXPECT_EQ(request.acceptingTarget, m_pEdit.get());
    UIA::DragDropReceiveEventData receive;
    receive.data = &exchange;
    receive.position = Point{50, 20};
    EXPECT_TRUE(m_pEdit->onEvent(UIA::eEventDragReceive, &receive));
    EXPECT_EQ(receive.effect, 1u);
    // The text goes in at the cursor, 2, and is cut at its first control character like a pasted
    // one, so only "cd" of "cd\nef" arrives.
    EXPECT_EQ(m_pEdit->getText(), "abcd");

    // A drag may start only inside the selection (without a font every point is at the cursor).
    EXPECT_FALSE(m_pEdit->canTextDragStart(Point{20, 10}));
    // Selects 1 to 3 with the cursor at 3. As every point counts as the cursor's position, the
    // point is at the end of the selection, which no longer belongs to it.
    m_pEdit->setCursorUnchecked(1, false);
    m_pEdit->setCursorUnchecked(3, true);
    EXPECT_FALSE(m_pEdit->canTextDragStart(Point{20, 10})) << "the cursor is at the selection's end";
    // The same selection made from the other side: the cursor is now at 1, the start, which does
    // belong to it, so the drag may begin.
    m_pEdit->setCursorUnchecked(3, false);
    m_pEdit->setCursorUnchecked(1, true);
    EXPECT_EQ(selection(), (std::pair<int, int>{1, 3}));
    EXPECT_TRUE(m_pEdit->canTextDragStart(Point{20, 10}));
}

} // namespace TextEditTests
