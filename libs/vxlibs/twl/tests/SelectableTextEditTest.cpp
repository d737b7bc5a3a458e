/*
 * Checks a widget that stacks a button and a text edit and shows one of them at a time. A double
 * click brings up the text edit with its text selected, and Escape or Return brings the button
 * back. The fixture puts one such widget into the pane's root and gathers its two signals and the
 * inner text edit's commit in a single log, so that order can be compared across both objects. The
 * switching tests send mouse and key events to the pane, then read the top index, the "isInput"
 * attribute and both texts. Taking the log also empties it, so each stage is compared on its own.
 */
#include "vx/twl/SelectableTextEdit.h"
#include "TextInputTestSupport.h"
#include "vx/twl/Button.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SelectableTextEditTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
namespace UIA = VX::UIA;
using namespace TextInputTestSupport;

namespace
{

/// A selectable text edit at (10, 10) 100 x 20 showing "name"; its signals and the text edit's committed
/// signal write into one log.
class SelectableTextEditTest : public PaneTest
{
protected:
    std::shared_ptr<SelectableTextEdit> m_pEdit = std::make_shared<SelectableTextEdit>();
    std::vector<std::string> m_vecLog;
    using tLog = std::vector<std::string>;

    void SetUp() override
    {
        PaneTest::SetUp();
        m_pRoot->insertChild(m_pEdit, "selectable").style("name", nullptr);
        m_pEdit->setMinSize(Point{});
        // With the size set next, the widget covers x 10 to 110 and y 10 to 30, so the clicks at
        // (50, 20) land inside it.
        m_pEdit->setPos(Point{10, 10});
        m_pEdit->setSize(Point{100, 20});
        m_pEdit->connect<SelectableTextEdit::eSignalEditing>([this] { m_vecLog.push_back("editing"); });
        m_pEdit->connect<SelectableTextEdit::eSignalButton>([this] { m_vecLog.push_back("button"); });
        m_pEdit->getTextEdit()->connect<TextEdit::eSignalCommitted>(
            [this](const std::string& text) { m_vecLog.push_back("committed:" + text); });
        update();
    }

    bool key(std::uint32_t value) { return TextInputTestSupport::sendKeyDown(m_aPane, value); }
    void type(const std::string& text) { TextInputTestSupport::sendText(m_aPane, text); }
    // Null means that the attribute was never set, which differs from "false". Check for null
    // before dereferencing.
    const std::string* isInput() const { return m_pEdit->getAttribute("isInput"); }
    bool editing() const { return m_pEdit->getTextEdit()->isInput(); }
    tLog take() { return TextInputTestSupport::takeLog(m_vecLog); }
};

} // namespace

TEST_F(SelectableTextEditTest, ChildrenAreLinkedToTheStack)
{
    ASSERT_EQ(m_pEdit->getChildren().size(), 2u);
    EXPECT_EQ(m_pEdit->getButton()->getId().str(), "button");
    EXPECT_EQ(m_pEdit->getTextEdit()->getId().str(), "textedit");
    EXPECT_EQ(m_pEdit->getButton()->getParent(), m_pEdit) << "made in the constructor, linked on insertion";
    EXPECT_EQ(m_pEdit->getTextEdit()->getParent(), m_pEdit);
    // Index 0 is the button and index 1 the text edit.
    EXPECT_EQ(m_pEdit->getTopIndex(), 0);
    EXPECT_EQ(m_pEdit->getButton()->getText(), "name");
    EXPECT_EQ(m_pEdit->getTextEdit()->getText(), "name");
    EXPECT_EQ(m_pEdit->getClass(), "SelectableTextEdit");
}

TEST_F(SelectableTextEditTest, OnlyADoubleClickStartsEditingWithAllSelected)
{
    sendClick(Point{50, 20});
    update();
    EXPECT_FALSE(editing());
    EXPECT_EQ(m_pEdit->getTopIndex(), 0);
    EXPECT_EQ(isInput(), nullptr) << "no attribute before the first switch";
    EXPECT_TRUE(take().empty());

    // The last argument 3 makes this a double click; the plain click above left the button on top.
    sendClick(Point{50, 20}, 1, 3);
    update();
    EXPECT_TRUE(editing());
    EXPECT_EQ(m_pEdit->getTopIndex(), 1);
    ASSERT_NE(isInput(), nullptr);
    EXPECT_EQ(*isInput(), "true");
    EXPECT_EQ(m_pEdit->getTextEdit()->getSelectionStart(), 0);
    // "name" has four characters, so 0 to 4 is the whole text.
    EXPECT_EQ(m_pEdit->getTextEdit()->getSelectionEnd(), 4);
    EXPECT_EQ(take(), (tLog{"editing"}));
    EXPECT_TRUE(m_pEdit->getTextEdit()->isActive()) << "the text input shows";
    EXPECT_FALSE(m_pEdit->getButton()->isActive());
}

TEST_F(SelectableTextEditTest, EscapeBringsTheOldTextBackReturnTheNewOne)
{
    sendClick(Point{50, 20}, 1, 3);
    type("first");
    EXPECT_EQ(m_pEdit->getTextEdit()->getText(), "first") << "typing replaces the selected text";
    EXPECT_TRUE(key(s_nEscape));
    EXPECT_FALSE(editing());
    EXPECT_EQ(m_pEdit->getButton()->getText(), "name");
    ASSERT_NE(isInput(), nullptr);
    EXPECT_EQ(*isInput(), "false");
    EXPECT_EQ(m_pEdit->getTopIndex(), 0);
    // No "committed" entry appears here: Escape leaves editing without a commit, so the button
    // keeps "name".
    EXPECT_EQ(take(), (tLog{"editing", "button"}));

    sendClick(Point{50, 20}, 1, 3);
    type("second");
    EXPECT_TRUE(key(s_nReturn));
    EXPECT_EQ(m_pEdit->getButton()->getText(), "second");
    EXPECT_EQ(*isInput(), "false");
    EXPECT_EQ(take(), (tLog{"editing", "committed:second", "button"}))
        << "the commit comes before the switch";

    // Setting the text from code reaches both children and emits nothing, unlike a commit by the
    // user.
    m_pEdit->setText("set");
    EXPECT_EQ(m_pEdit->getButton()->getText(), "set");
    EXPECT_EQ(m_pEdit->getTextEdit()->getText(), "set");
    EXPECT_TRUE(take().empty());
}

} // namespace SelectableTextEditTests
