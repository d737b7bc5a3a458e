// The inspector's number and note fields by keys: a typed number or note name, committed with Return,
// reaches the selected control's assignment, and the focus stays on the field so that Tab goes on.
#include "MidiAssignmentPanelFixture.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace MidiAssignmentKeyTests
{

using namespace MidiAssignmentPanelFixture;

namespace
{

class PanelKeys : public PanelTest
{
protected:
    /// The parameter panel's one-value edit titled `title`; null without one.
    std::shared_ptr<VX::OneValueEdit> field(const std::string& title) const
    {
        const auto panel = m_pPanel->getParameterPanel(kMain);
        if (!panel)
            return {};
        for (const auto& child : panel->getChildren())
            if (auto edit = std::dynamic_pointer_cast<VX::OneValueEdit>(child))
                if (titleOf(*edit) == title)
                    return edit;
        return {};
    }
    /// Keys as the window sends them: "<Return>", "<Escape>", "<Tab>", "<End>" press those keys; a
    /// character is its key and, nobody taking the key, the text it types.
    void press(const std::string& keys)
    {
        for (std::size_t at = 0; at < keys.size();)
        {
            std::uint32_t code = 0;
            std::string typed;
            for (const auto& [name, value] : {std::pair<const char*, std::uint32_t>{"<Return>", 5},
                                              {"<Escape>", 1},
                                              {"<Tab>", 3},
                                              {"<End>", 11}})
                if (keys.compare(at, std::string(name).size(), name) == 0)
                {
                    code = value;
                    at += std::string(name).size();
                }
            if (code == 0)
            {
                typed = keys.substr(at++, 1);
                code = typed == "#" ? ('3' | VX::UIA::eModShift)
                                    : std::uint32_t(std::toupper(static_cast<unsigned char>(typed[0])));
            }
            VX::UIA::KeyDownEventData down;
            down.key = code;
            if (!m_aPane.onKey(VX::UIA::eEventKeyDown, &down) && !typed.empty())
            {
                VX::UIA::TextEventData text;
                text.text = typed;
                m_aPane.onKey(VX::UIA::eEventText, reinterpret_cast<VX::UIA::KeyEventData*>(&text));
            }
            update();
        }
    }
};

} // namespace

TEST_F(PanelKeys, TypedNumbersAndNotesReachTheAssignmentAndTheFieldKeepsTheFocus)
{
    const struct
    {
        const char* control;
        const char* title;
        const char* keys;
        unsigned stored;
    } table[] = {
        {"Knob1", "Number", "42<Return>", 42}, {"Knob1", "Number", "300<Return>", 127}, // held in the range
        {"Knob1", "Number", "9<Escape>", 7}, // the old number stays
        {"Knob1", "Number", "<End>", 127},     {"Pad1", "Note", "C#3<Return>", 61},
        {"Pad1", "Note", "a-1<Return>", 21},   {"Pad1", "Note", "64<Return>", 64},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(std::string(row.control) + " " + row.keys);
        select({row.control});
        m_pModel->setSelectedAssignmentMidiID(7, kMain);
        m_pPanel->updateValues();
        update();
        std::shared_ptr<VX::OneValueEdit> edit = field(row.title);
        ASSERT_TRUE(edit);
        VX::TWL::Dragger& dragger = *edit->getEdit()->getDragger();
        dragger.setFocus();
        press(row.keys);
        EXPECT_EQ(stored(row.control).getMidiID(), row.stored);
        // The panel shows the new value in its field, which still has the focus.
        edit = field(row.title);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->getEdit()->getDragger()->getValue(), int(row.stored));
        EXPECT_EQ(m_aPane.getFocusWidget(), edit->getEdit()->getDragger().get())
            << "the focus stays on the field";
        EXPECT_EQ(m_aPane.getInputWidget(), nullptr);
    }

    // Tab goes on from the field to the next stop.
    const auto* before = m_aPane.getFocusWidget();
    press("<Tab>");
    EXPECT_NE(m_aPane.getFocusWidget(), before);
    EXPECT_NE(m_aPane.getFocusWidget(), nullptr);
}

} // namespace MidiAssignmentKeyTests
