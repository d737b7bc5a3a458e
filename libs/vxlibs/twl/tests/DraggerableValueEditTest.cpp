#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DraggerableValueEditTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
using tLog = std::vector<std::string>;

namespace
{

/// An edit of 0 … 127 at (10, 10) 100 x 20; its value signal writes "v<int>" into a log.
class DraggerableValueEditTest : public PaneTest
{
protected:
    std::shared_ptr<DraggerableValueEdit> m_pEdit = std::make_shared<DraggerableValueEdit>();
    tLog m_vecLog;

    void SetUp() override
    {
        PaneTest::SetUp();
        m_pRoot->insertChild(m_pEdit, "edit").style(0, 128, eAlignBottomToTop, "knob", false);
        m_pEdit->setMinSize(Point{});
        m_pEdit->setPos(Point{10, 10});
        m_pEdit->setSize(Point{100, 20});
        m_pEdit->connect<0>([this](int v, float) { m_vecLog.push_back("v" + std::to_string(v)); });
        update();
    }
    Dragger& dragger() const { return *m_pEdit->getDragger(); }
    TextEdit& textEdit() const { return *m_pEdit->getTextEdit(); }
    /// Types a text into the open text edit and ends the input, as Return or a click elsewhere does.
    void commit(const std::string& text)
    {
        ASSERT_EQ(m_pEdit->getTopIndex(), 1);
        textEdit().setText(text, false);
        m_aPane.resetInput();
        update();
    }
    tLog take()
    {
        tLog log;
        log.swap(m_vecLog);
        return log;
    }
};

} // namespace

TEST_F(DraggerableValueEditTest, ADraggerOverATextEdit)
{
    EXPECT_EQ(m_pEdit->getClass(), "DraggerableValueEdit");
    ASSERT_EQ(m_pEdit->getChildren().size(), 2u);
    EXPECT_EQ(m_pEdit->getChildren()[0]->getId().str(), "Dragger");
    EXPECT_EQ(m_pEdit->getChildren()[1]->getId().str(), "TextEdit");
    EXPECT_EQ(dragger().getParent(), m_pEdit);
    EXPECT_EQ(m_pEdit->getTopIndex(), 0);
    EXPECT_TRUE(dragger().grabOnDragOnly);
    for (const Widget* widget :
         {static_cast<const Widget*>(m_pEdit.get()), static_cast<const Widget*>(&dragger()),
          static_cast<const Widget*>(&textEdit())})
        EXPECT_EQ(widget->getStyle().str(), "knob") << widget->getClass();
    EXPECT_EQ(dragger().getCount(), 128);
}

TEST_F(DraggerableValueEditTest, ADoubleClickEditsTheValueAsText)
{
    m_pEdit->setValue(42, true);
    EXPECT_EQ(take(), (tLog{"v42"}));
    sendClick(Point{20, 20}, 1, 3);
    EXPECT_EQ(m_pEdit->getTopIndex(), 1);
    EXPECT_EQ(textEdit().getText(), "42");
    EXPECT_EQ(textEdit().getSelectionStart(), 0);
    EXPECT_EQ(textEdit().getSelectionEnd(), 2);
    EXPECT_EQ(m_aPane.getInputWidget(), &textEdit());

    commit(" 12 ");
    EXPECT_EQ(dragger().getValue(), 12);
    EXPECT_EQ(take(), (tLog{"v12"}));
    EXPECT_EQ(m_pEdit->getTopIndex(), 0) << "the end of editing shows the Dragger";

    m_pEdit->switchToTextEdit();
    commit("12x");
    EXPECT_EQ(dragger().getValue(), 12) << "refused";
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(m_pEdit->getTopIndex(), 0);
}

TEST_F(DraggerableValueEditTest, SetValueLeavesTheTextEditAndItsSelection)
{
    m_pEdit->switchToTextEdit();
    ASSERT_EQ(m_pEdit->getTopIndex(), 1);
    m_pEdit->setValue(5, false);
    EXPECT_EQ(m_pEdit->getTopIndex(), 0);
    EXPECT_EQ(textEdit().getSelectionStart(), -1);
    EXPECT_EQ(textEdit().getSelectionEnd(), -1);
    EXPECT_EQ(textEdit().getMarkedRange().location, -1);
    EXPECT_EQ(dragger().getValue(), 5);

    // With an invalid-value text the edit starts empty.
    m_pEdit->setInvalidValue("--");
    m_pEdit->switchToTextEdit();
    EXPECT_EQ(textEdit().getText(), "");
}

TEST_F(DraggerableValueEditTest, MidiNoteModeShowsAndTakesNoteNames)
{
    m_pEdit->enableMidiNoteMode();
    EXPECT_TRUE(m_pEdit->isMidiNoteMode());
    m_pEdit->setValue(60, false);
    m_pEdit->switchToTextEdit();
    EXPECT_EQ(textEdit().getText(), "C3");
    commit("c#-2");
    EXPECT_EQ(dragger().getValue(), 1);
    EXPECT_EQ(take(), (tLog{"v1"}));
    for (const char* refused : {"E#3", "G#8"})
    {
        m_pEdit->switchToTextEdit();
        commit(refused);
        EXPECT_EQ(dragger().getValue(), 1) << refused;
    }
    m_pEdit->switchToTextEdit();
    commit("64");
    EXPECT_EQ(dragger().getValue(), 64) << "a number is still taken";
}

} // namespace DraggerableValueEditTests
