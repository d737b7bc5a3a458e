/*
 * Builds each drop-down edit of the inspector and checks the items its menu offers, the text its
 * button shows and the values it emits. A table-driven suite makes one edit per row and compares
 * items, shown text, title and layout, while the separate tests pick items and record what
 * valueChanged delivers. A pick runs the menu item's own action, so the path from item to signal
 * is exercised without a mouse or a popup. A value shared by the whole selection shows its item
 * text, and differing values show "...".
 */
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ChoiceValueEditTests
{
namespace
{

using VX::ChoiceValueEdit;
using VX::Multiple;
using IM = VX::HWL2::IMidiAssignment;
using IB = VX::HWL2::IButtonAssignment;
using IL = VX::HWL2::ILEDProperties;

// Wraps a value in the state that makes an edit show that value's text. The type is deduced from
// the argument, so one(3u) gives the Multiple<unsigned> that SelectionButton takes.
template <class T>
Multiple<T> one(T value)
{
    return Multiple<T>(value, Multiple<T>::eStateOne);
}
// The wrapped value is still carried, but the state decides what is shown: several(IB::eGate)
// shows "...", not "Gate".
template <class T>
Multiple<T> several(T value)
{
    return Multiple<T>(value, Multiple<T>::eStateSeveral);
}

// Keeps the menu's order, so a comparison fails on items in the wrong order as well as on missing
// or extra ones.
std::vector<std::string> itemTexts(const ChoiceValueEdit& edit)
{
    std::vector<std::string> texts;
    for (const auto& item : edit.getMenuButton()->getMenuBar()->getItems())
        texts.push_back(item.text);
    return texts;
}

// An edit built without a value, such as ButtonReactionEdit, gives an empty text here until a
// value is set or picked.
std::string shown(const ChoiceValueEdit& edit)
{
    return edit.getMenuButton()->getText();
}

/// The user picks the menu item with this text.
void pick(const ChoiceValueEdit& edit, const std::string& text)
{
    // Returning after the first match runs one action even if two items had the same text, and
    // skips the failure below.
    for (const auto& item : edit.getMenuButton()->getMenuBar()->getItems())
        if (item.text == text)
        {
            item.action();
            return;
        }
    // Records a failure without ending the test, so the expectations after the pick still run and
    // report too.
    ADD_FAILURE() << "no item " << text;
}

// One row of the offer suite. It holds a factory and not a finished edit, so the widgets are made
// inside the running test and not while the table is built.
struct tOfferCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* m_szName;
    std::function<std::shared_ptr<ChoiceValueEdit>()> m_fnMake;
    // The expected item texts in menu order.
    std::vector<std::string> m_vecItems;
    // The button text right after construction: an item text for one value, "..." for several,
    // empty for edits that are made without a value.
    std::string m_strShown;
    const char* m_szTitle;
    // The id of the menu button. It differs between kinds of edit ("TypeMenu", "ActionMenu",
    // "ButtonMenu"), while the label's id is "Label" in all rows.
    const char* m_szMenuName;
};

std::vector<tOfferCase> offerCases()
{
    using VX::ButtonLEDStyle;
    using VX::ButtonTypeEdit;
    using VX::ColorModeEdit;
    return {
        {"NoteButtonOffersToggleAndGate",
         [] { return std::make_shared<ButtonTypeEdit>(IM::eNote, one(IB::eGate)); },
         {"Toggle", "Gate"},
         "Gate",
         "Mode",
         "TypeMenu"},
        {"ControlChangeButtonOffersFour",
         [] { return std::make_shared<ButtonTypeEdit>(IM::eControlChange, one(IB::eIncrement)); },
         {"Toggle", "Trigger", "Gate", "Inc"},
         "Inc",
         "Mode",
         "TypeMenu"},
        {"ButtonTypeOfSeveralValues",
         [] { return std::make_shared<ButtonTypeEdit>(IM::eControlChange, several(IB::eGate)); },
         {"Toggle", "Trigger", "Gate", "Inc"},
         "...",
         "Mode",
         "TypeMenu"},
        {"StripKnobLEDBlueDot",
         [] {
             // The last two arguments are the colour bit and its inversion; blue is shown when
             // they differ. Here true against false gives "Blue Dot".
             return std::make_shared<ButtonLEDStyle>(one(VX::eLEDStyleDot), VX::eLEDColorStripKnob, true,
                                                     false);
         },
         {"Orange Dot", "Blue Dot", "Orange Bar", "Blue Bar", "Orange Pan", "Blue Pan"},
         "Blue Dot",
         "LED Mode",
         "TypeMenu"},
        {"PlainLEDOffersDotAndBar",
         [] {
             // Bit and inversion are equal, so the text has no colour. The next row sets only the
             // inversion and must show "Blue Bar", although the menu offers just "Dot" and "Bar":
             // the shown text need not be one of the items.
             return std::make_shared<ButtonLEDStyle>(one(VX::eLEDStyleBar), VX::eLEDColorPlain, false, false);
         },
         {"Dot", "Bar"},
         "Bar",
         "LED Mode",
         "TypeMenu"},
        {"PlainLEDStillShowsABlueVariant",
         []
         { return std::make_shared<ButtonLEDStyle>(one(VX::eLEDStyleBar), VX::eLEDColorPlain, false, true); },
         {"Dot", "Bar"},
         "Blue Bar",
         "LED Mode",
         "TypeMenu"},
        {"RGBLEDAddsPan",
         []
         { return std::make_shared<ButtonLEDStyle>(one(VX::eLEDStylePan), VX::eLEDColorRGB, false, false); },
         {"Dot", "Bar", "Pan"},
         "Pan",
         "LED Mode",
         "TypeMenu"},
        {"LEDStyleOfSeveralValues",
         [] {
             // The colour bit is set here as well, yet several values show "..." and no blue
             // variant.
             return std::make_shared<ButtonLEDStyle>(several(VX::eLEDStyleDot), VX::eLEDColorRGB, true,
                                                     false);
         },
         {"Dot", "Bar", "Pan"},
         "...",
         "LED Mode",
         "TypeMenu"},
        {"ColorModeFullWithoutHSB",
         [] { return std::make_shared<ColorModeEdit>(one(IL::eDual), false, true); },
         {"Single", "Dual", "Indexed"},
         "Dual",
         "Color Mode",
         "TypeMenu"},
        {"ColorModeFullWithHSB",
         [] { return std::make_shared<ColorModeEdit>(one(IL::eHSB), true, true); },
         {"Single", "Dual", "HSB", "Indexed"},
         "HSB",
         "Color Mode",
         "TypeMenu"},
        {"ColorModeOfTwo",
         [] { return std::make_shared<ColorModeEdit>(several(IL::eSingle), true, false); },
         {"Single", "Dual"},
         "...",
         "Color Mode",
         "TypeMenu"},
        {"LEDControlWithHybrid",
         [] { return std::make_shared<VX::ButtonLEDControl>(one(VX::eLEDControlHybrid), true); },
         {"For MIDI In", "For MIDI Out", "Hybrid"},
         "Hybrid",
         "LED On",
         "TypeMenu"},
        {"LEDControlWithoutHybrid",
         [] { return std::make_shared<VX::ButtonLEDControl>(several(VX::eLEDControlMidiIn), false); },
         {"For MIDI In", "For MIDI Out"},
         "...",
         "LED On",
         "TypeMenu"},
        {"ReactionOfAKnobCap",
         [] { return std::make_shared<VX::ButtonReactionEdit>(true); },
         {"Release", "Touch"},
         "",
         "Action on",
         "ActionMenu"},
        {"ReactionOfAButton",
         [] { return std::make_shared<VX::ButtonReactionEdit>(false); },
         {"Up", "Down"},
         "",
         "Action on",
         "ActionMenu"},
        {"BipolarDisplay",
         [] { return std::make_shared<VX::KnobBipolarDisplayEdit>(); },
         {"Unipolar", "Bipolar"},
         "",
         "Display",
         "BipolarDisplayMenu"},
        {"DisplayDirection",
         [] { return std::make_shared<VX::KnobDisplayDirectionEdit>(); },
         {"Horizontal", "Vertical"},
         "",
         "Display",
         "DisplayDirectionMenu"},
        {"VelocityCurves",
         [] {
             // The items come from the map handed in, and the title is given by the caller. The
             // eight texts belong to the values 0 to 7, so "Linear" is 3 and "Fixed to Max" is 7.
             return std::make_shared<VX::SelectionButton>("Curve",
                                                          VX::SelectionButton::s_collKeyZoneVelocityCurves);
         },
         {"Soft 3", "Soft 2", "Soft 1", "Linear", "Hard 1", "Hard 2", "Hard 3", "Fixed to Max"},
         "",
         "Curve",
         "ButtonMenu"},
    };
}

class ChoiceOffers : public ::testing::TestWithParam<tOfferCase>
{
};

} // namespace

// Runs once for each row of offerCases and checks the structure all these edits share: a label
// first, then the menu button, laid out from left to right.
TEST_P(ChoiceOffers, ItemsAndShownValue)
{
    const tOfferCase& c = GetParam();
    const std::shared_ptr<ChoiceValueEdit> edit = c.m_fnMake();
    EXPECT_EQ(itemTexts(*edit), c.m_vecItems);
    EXPECT_EQ(shown(*edit), c.m_strShown);
    // Must stop the test on failure, because the lines below index children 0 and 1.
    ASSERT_EQ(edit->getChildren().size(), 2u);
    // The cast is unchecked and relies on the label being the first child.
    const auto& label = static_cast<const VX::TWL::Label&>(*edit->getChildren()[0]);
    EXPECT_EQ(label.getId().str(), "Label");
    EXPECT_EQ(label.getText(), c.m_szTitle);
    EXPECT_EQ(label.getStyle().str(), "LeftColumn");
    // Compares pointers: the second child has to be the very button that getMenuButton returns,
    // not one that looks like it.
    EXPECT_EQ(edit->getChildren()[1], edit->getMenuButton());
    EXPECT_EQ(edit->getMenuButton()->getId().str(), c.m_szMenuName);
    EXPECT_EQ(edit->getMenuButton()->getStyle().str(), "AssignMenuStyle");
    EXPECT_EQ(edit->getAlignment(), VX::TWL::eAlignLeftToRight);
}

// The name generator replaces the running number, so a failing row reads as
// Inspector/ChoiceOffers.ItemsAndShownValue/RGBLEDAddsPan.
INSTANTIATE_TEST_SUITE_P(Inspector, ChoiceOffers, ::testing::ValuesIn(offerCases()),
                         [](const ::testing::TestParamInfo<tOfferCase>& info)
                         { return info.param.m_szName; });

TEST(ChoiceEdits, OnlyAPickEmitsAlsoOfTheShownItem)
{
    VX::ButtonTypeEdit edit(IM::eControlChange, several(IB::eToggle));
    std::vector<IB::eButtonBehavior> emitted;
    edit.valueChanged.connect([&emitted](IB::eButtonBehavior b) { emitted.push_back(b); });
    EXPECT_EQ(shown(edit), "...");
    EXPECT_TRUE(emitted.empty());
    pick(edit, "Trigger");
    EXPECT_EQ(shown(edit), "Trigger");
    // The item is already shown now, and the pick must still emit. That is why the list below
    // holds eTrigger twice.
    pick(edit, "Trigger");
    EXPECT_EQ(emitted, (std::vector<IB::eButtonBehavior>{IB::eTrigger, IB::eTrigger}));
}

TEST(ChoiceEdits, LEDStylePicksEmitStyleAndColourBit)
{
    // Both inversions must look the same to the user while the emitted bit flips. Not inverted,
    // "Orange Bar" emits false and "Blue Pan" true; inverted, they emit true and false.
    for (const bool inverted : {false, true})
    {
        VX::ButtonLEDStyle edit(one(VX::eLEDStyleDot), VX::eLEDColorStripKnob, !inverted, inverted);
        EXPECT_EQ(shown(edit), "Blue Dot") << "the colour bit against its inversion";
        std::vector<std::pair<VX::LEDStyleType, bool>> emitted;
        edit.valueChanged.connect([&emitted](VX::LEDStyleType s, bool bit) { emitted.emplace_back(s, bit); });
        pick(edit, "Orange Bar");
        pick(edit, "Blue Pan");
        EXPECT_EQ(emitted, (std::vector<std::pair<VX::LEDStyleType, bool>>{{VX::eLEDStyleBar, inverted},
                                                                           {VX::eLEDStylePan, !inverted}}))
            << "inverted " << inverted;
        EXPECT_EQ(shown(edit), "Blue Pan");
        // Items are counted from 0, so the six items end at index 5 and 6 is the first one past
        // the end. The call must change neither the text nor the list of emissions.
        edit.selectItem(6, true);
        EXPECT_EQ(shown(edit), "Blue Pan") << "no seventh item";
        EXPECT_EQ(emitted.size(), 2u);
    }
}

TEST(ChoiceEdits, ColorModeIndexedEmitsThree)
{
    // Without HSB the menu is Single, Dual, Indexed, which puts "Indexed" at position 2. The value
    // emitted must still be 3, so an edit that passed on the menu position would fail here.
    VX::ColorModeEdit edit(one(IL::eSingle), false, true);
    std::vector<IL::eLEDColorMode> emitted;
    edit.valueChanged.connect([&emitted](IL::eLEDColorMode m) { emitted.push_back(m); });
    pick(edit, "Indexed");
    EXPECT_EQ(emitted, std::vector<IL::eLEDColorMode>{IL::eIndexed});
    EXPECT_EQ(int(emitted.front()), 3);
    EXPECT_EQ(shown(edit), "Indexed");
}

TEST(ChoiceEdits, SelectionButtonShowsMapTextsAndRefusesOtherValues)
{
    VX::SelectionButton edit("Curve", VX::SelectionButton::s_collKeyZoneVelocityCurves);
    std::vector<unsigned> emitted;
    edit.valueChanged.connect([&emitted](unsigned v) { emitted.push_back(v); });
    edit.setValue(one(3u));
    EXPECT_EQ(shown(edit), "Linear");
    // 8 is the first value without a text. The refusal has to come before any change, since
    // "Linear" is still expected after both throws.
    EXPECT_THROW(edit.setValue(one(8u)), std::out_of_range);
    EXPECT_THROW(edit.selectValue(99), std::out_of_range);
    EXPECT_EQ(shown(edit), "Linear");
    EXPECT_TRUE(emitted.empty());
    edit.setValue(several(1u));
    EXPECT_EQ(shown(edit), "...");
    pick(edit, "Fixed to Max");
    // The list holds the pick alone, which also shows that setValue did not emit, neither for one
    // value nor for several.
    EXPECT_EQ(emitted, std::vector<unsigned>{7});
}

TEST(ChoiceEdits, DisplayOperationsNeverEmit)
{
    VX::ButtonReactionEdit reaction(true);
    VX::KnobBipolarDisplayEdit bipolar;
    // Both edits count into the same variable, so a single check covers them.
    int emitted = 0;
    reaction.valueChanged.connect([&emitted](IB::eButtonReaction) { ++emitted; });
    bipolar.valueChanged.connect([&emitted](VX::HWL2::IKnobAssignment::eKnobBipolarDisplay) { ++emitted; });
    reaction.setValueFrom(one(IB::eOnPress));
    bipolar.setValueFrom(several(VX::HWL2::IKnobAssignment::eBipolar));
    EXPECT_EQ(shown(reaction), "Touch");
    EXPECT_EQ(shown(bipolar), "...");
    EXPECT_EQ(emitted, 0);
    // Hides the title only. The menu button stays visible, and the pick below still emits through
    // it.
    bipolar.showLabel(false);
    EXPECT_FALSE(bipolar.getChildren()[0]->isVisible());
    EXPECT_TRUE(bipolar.getMenuButton()->isVisible());
    pick(bipolar, "Unipolar");
    EXPECT_EQ(emitted, 1);
}

} // namespace ChoiceValueEditTests
