#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/MidiStrings.h"

#include "vx/uia/EventData.h"
#include "vx/uia/backend/Keys.h"

#include <gtest/gtest.h>

#include <cctype>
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

using tKeys = VX::UIA::DETAIL::Keys;

/// The same edit focused as Tab leaves it, and the keys as the window sends them: a key press, and for a
/// press nobody took that types a character, the typed text after it. "<Return>", "<Escape>", "<Tab>",
/// "<PageUp>", "<PageDown>", "<Home>" and "<End>" press those keys; anything else is typed.
class DraggerableValueEditKeys : public DraggerableValueEditTest
{
protected:
    void SetUp() override
    {
        DraggerableValueEditTest::SetUp();
        dragger().setCanFocus(true);
        m_pNext->setCanFocus(true);
        m_pRoot->insertChild(m_pNext, "next");
        m_pNext->setPos(Point{10, 40});
        m_pNext->setSize(Point{20, 20});
        update();
        dragger().setFocus();
    }

    void keyDown(std::uint32_t key)
    {
        VX::UIA::KeyDownEventData data;
        data.key = key;
        if (m_aPane.onKey(VX::UIA::eEventKeyDown, &data))
            return;
        // What the key types, on a US keyboard.
        std::string typed;
        const std::uint32_t code = key & tKeys::s_nCodeMask;
        if (code >= ' ' && code < 0x7F)
            typed = (key & VX::UIA::eModShift) != 0 && code == '3' ? "#" : std::string(1, char(code));
        if (typed.empty())
            return;
        if ((key & VX::UIA::eModShift) == 0)
            typed[0] = char(std::tolower(static_cast<unsigned char>(typed[0])));
        VX::UIA::TextEventData text;
        text.text = typed;
        m_aPane.onKey(VX::UIA::eEventText, reinterpret_cast<VX::UIA::KeyEventData*>(&text));
    }
    void press(const std::string& keys)
    {
        const std::pair<const char*, std::uint32_t> named[] = {{"<Return>", 5},
                                                               {"<Escape>", tKeys::eKeyEscape},
                                                               {"<Tab>", tKeys::eKeyTab},
                                                               {"<PageUp>", tKeys::eKeyPageUp},
                                                               {"<PageDown>", tKeys::eKeyPageDown},
                                                               {"<Home>", tKeys::eKeyHome},
                                                               {"<End>", tKeys::eKeyEnd}};
        for (std::size_t at = 0; at < keys.size();)
        {
            bool found = false;
            for (const auto& [name, key] : named)
                if (keys.compare(at, std::string(name).size(), name) == 0)
                {
                    keyDown(key);
                    at += std::string(name).size();
                    found = true;
                    break;
                }
            if (found)
                continue;
            const char c = keys[at++];
            if (c == '#')
                keyDown('3' | VX::UIA::eModShift);
            else if (std::isupper(static_cast<unsigned char>(c)))
                keyDown(std::uint32_t(c) | VX::UIA::eModShift);
            else
                keyDown(std::uint32_t(std::toupper(static_cast<unsigned char>(c))));
            update();
        }
        update();
    }
    std::string focusName() const
    {
        const Widget* focus = m_aPane.getFocusWidget();
        return focus == nullptr ? "none" : focus->getId().str();
    }

    std::shared_ptr<TestWidget> m_pNext = std::make_shared<TestWidget>();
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

namespace DraggerableValueEditTests
{

// Return or a typed character opens the text edit from the keyboard, Return commits, Escape keeps the old
// value; the focus is back on the Dragger afterwards, so that Tab goes on. The page keys and Home and End
// step the Dragger's value.
TEST_F(DraggerableValueEditKeys, TheKeyboardTypesTheValue)
{
    const struct
    {
        const char* keys;
        int minimum;
        int count;
        int start;
        int expected;
        const char* shown;
    } numbers[] =
        {
            {"42<Return>", 0, 128, 64, 42, "42"},
            {"<Return>17<Return>", 0, 128, 64, 17, "17"}, // typed over the selected value
            {"<Return><Return>", 0, 128, 64, 64, "64"},   // unchanged: nothing committed
            {"4<Escape>", 0, 128, 64, 64, "64"},
            {"300<Return>", 0, 128, 64, 127, "127"}, // held in the range
            {"x", 0, 128, 64, 64, "64"},             // a letter starts no number
            {"-", 0, 128, 64, 64, "64"},             // nor a sign where no value is negative
            {"-5<Return>", -64, 128, 20, -5, "-5"},
            {"<PageUp>", 0, 128, 64, 74, "74"},
            {"<PageDown>", 0, 128, 4, 0, "0"},
            {"<Home>", 10, 20, 15, 10, "10"},
            {"<End>", 10, 20, 15, 29, "29"},
            {"<End><PageUp>", 10, 20, 15, 29, "29"},
        },
      notes[] = {
          {"C#3<Return>", 0, 128, 64, 61, "C#3"},
          {"a-1<Return>", 0, 128, 64, 21, "A-1"},
          {"60<Return>", 0, 128, 64, 60, "C3"},         // a number is still a note
          {"h", 0, 128, 64, 64, "E3"},                  // no note starts with H
          {"G#8<Return>", 0, 128, 64, 64, "E3"},        // beyond the notes: refused
          {"<Return>D2<Return>", 0, 128, 64, 50, "D2"}, // typed over the selected name
      };
    const auto run = [this](const auto& row)
    {
        SCOPED_TRACE(row.keys);
        m_pEdit->getDragger()->setRange(row.minimum, row.count, false);
        m_pEdit->setValue(row.start, false);
        take();
        dragger().setFocus();
        press(row.keys);
        EXPECT_EQ(dragger().getValue(), row.expected);
        EXPECT_EQ(m_pEdit->getTopIndex(), 0) << "the Dragger shows again";
        EXPECT_EQ(m_aPane.getInputWidget(), nullptr);
        EXPECT_EQ(focusName(), "Dragger") << "the focus stays on the field";
        const std::string shown = m_pEdit->isMidiNoteMode()
                                      ? VX::UIA::MidiStrings::getMidiNoteName(row.expected)
                                      : dragger().getValueText();
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(take(), row.expected == row.start ? tLog{} : tLog{"v" + std::to_string(row.expected)});
    };
    for (const auto& row : numbers)
        run(row);
    m_pEdit->enableMidiNoteMode();
    for (const auto& row : notes)
        run(row);
}

TEST_F(DraggerableValueEditKeys, ATypedCharacterReplacesTheValueAndTabGoesOnAfterTheCommit)
{
    m_pEdit->setValue(118, false);
    press("1");
    ASSERT_EQ(m_pEdit->getTopIndex(), 1) << "the first digit opens the text edit";
    EXPECT_EQ(m_aPane.getInputWidget(), &textEdit());
    EXPECT_EQ(textEdit().getText(), "1") << "in place of the old value";
    EXPECT_EQ(textEdit().getCursor(), 1);
    press("00");
    EXPECT_EQ(textEdit().getText(), "100");
    EXPECT_EQ(dragger().getValue(), 118) << "nothing applies before Return";
    press("<Return>");
    EXPECT_EQ(dragger().getValue(), 100);
    EXPECT_EQ(take(), (tLog{"v100"}));
    EXPECT_EQ(focusName(), "Dragger");
    press("<Tab>");
    EXPECT_EQ(focusName(), "next") << "Tab goes on from the field";

    // Return opens the edit with the value selected, as a double click does.
    dragger().setFocus();
    press("<Return>");
    ASSERT_EQ(m_pEdit->getTopIndex(), 1);
    EXPECT_EQ(textEdit().getText(), "100");
    EXPECT_EQ(textEdit().getSelectionStart(), 0);
    EXPECT_EQ(textEdit().getSelectionEnd(), 3);
    press("<Escape>");
    EXPECT_EQ(m_pEdit->getTopIndex(), 0);
    EXPECT_EQ(focusName(), "Dragger");
    EXPECT_TRUE(take().empty());

    // A shortcut is no typing, and a field that shows no Dragger leaves the keys alone.
    VX::UIA::KeyDownEventData ctrlReturn;
    ctrlReturn.key = 5 | VX::UIA::eModCommand;
    EXPECT_FALSE(m_pEdit->onDraggerKey(VX::UIA::eEventKeyDown, &ctrlReturn));
    EXPECT_EQ(m_pEdit->getTopIndex(), 0);
}

} // namespace DraggerableValueEditTests
