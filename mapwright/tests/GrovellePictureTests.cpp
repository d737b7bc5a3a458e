// The Grovelle MK1 picture over the real model, on a pane styled with the project's skin: its tree and
// registries, the group page buttons and both page menus, the arrow and page buttons clicked, and how the
// skin paints the group area in both group modes and a selected element.
#include "GrovellePictureRig.h"
#include "vx/mapwright/testing/PictureTree.h"

#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/GrovelleModel.h"
#include "vx/mapwright/GrovelleWidget.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/Label.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/Stack.h"
#include "vx/uia/EventData.h"
#include "vx/uia/testing/PixelProbe.h"
#include "vx/uia/testing/PngEncoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace GrovellePictureTests
{
namespace
{

using PictureTree::collectElements;
using PictureTree::findNamed;
using VX::GrovelleWidget;
using VX::IAssignmentSupport;
using VX::GP::Point;
using Names = std::vector<std::string>;
namespace TWL = VX::TWL;

using PictureTree::at;
using PictureTree::attribute;
using PictureTree::collectElements;
using PictureTree::findNamed;

// Reduces a registry to its names, so that it compares with a plain set of strings and a failed
// comparison prints readable names instead of widget pointers.
std::set<std::string> keysOf(const GrovelleWidget::tElementMap& map)
{
    std::set<std::string> keys;
    for (const auto& entry : map)
        keys.insert(entry.first);
    return keys;
}

using PictureTree::selectedIn;

// Adds short ways to the group page buttons and to clicks. The base builds the model and the first
// picture before each test, and its showPicture replaces that picture, after which references
// taken from the old one must not be used.
class GrovellePictureTest
    : public GrovellePictureRigSupport::GrovellePictureRig<VX::GrovelleInstanceModel, GrovelleWidget>
{
protected:
    // Changes the model's pages; a test that wants a defined picture state calls updatePageEntries
    // afterwards.
    void setGroupPages(unsigned long count, unsigned long selected)
    {
        PictureTree::setGroupPages(m_aModel, count, selected);
    }

    // The letter must be A to H, as the path is looked up and dereferenced without a check. The
    // cast to a reference throws if the widget found is not a button.
    TWL::Button& groupPageButton(char letter) const
    {
        return dynamic_cast<TWL::Button&>(
            *at(*m_pPicture, {"NotAssignableGroupButtons", std::string("Button") + letter}));
    }

    /// The name of the page a group page button selects, shown on it.
    TWL::Label& pageName(char letter) const
    {
        return dynamic_cast<TWL::Label&>(*at(groupPageButton(letter), {"PageName"}));
    }

    void click(const TWL::Widget& widget, std::uint32_t modifiers)
    {
        PictureTree::click(*m_pPane, widget, modifiers);
    }
};

} // namespace

// Walks the finished tree and checks it against the registries the picture keeps, so that a
// control left out, doubled or registered in the wrong place shows up.
TEST_F(GrovellePictureTest, TheTreeHoldsEveryControlOnceWithItsCaption)
{
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    EXPECT_EQ(m_pPicture->getModel(), &m_aModel);
    std::vector<VX::AssignableWidgetBase*> elements;
    collectElements(*m_pPicture, elements);
    ASSERT_EQ(elements.size(), 65u);
    std::set<std::string> names;
    unsigned buttons = 0;
    unsigned draggers = 0;
    for (VX::AssignableWidgetBase* element : elements)
    {
        names.insert(element->getAssignmentName());
        buttons += dynamic_cast<VX::AssignableWidget<TWL::Button>*>(element) != nullptr ? 1 : 0;
        draggers += dynamic_cast<VX::AssignableWidget<TWL::Dragger>*>(element) != nullptr ? 1 : 0;
    }
    // As many different names as elements means that no control occurs twice. The two kinds
    // counted next add up to the same number, 54 + 11 = 65, which leaves no element of a third
    // kind.
    EXPECT_EQ(names.size(), 65u) << "each control once";
    EXPECT_EQ(buttons, 54u);
    EXPECT_EQ(draggers, 11u);

    // Compared as a whole, so an extra entry fails as well as a missing one. These are the
    // elements that a change of page in set 0 relabels, so a pad entered here would get its label
    // from the wrong update.
    EXPECT_EQ(keysOf(m_pPicture->getScreenElements()),
              (std::set<std::string>{"Button1", "Button2", "Button3", "Button4", "Button5", "Button6",
                                     "Button7", "Button8", "Knob1", "Knob2", "Knob3", "Knob4", "Knob5",
                                     "Knob6", "Knob7", "Knob8"}));
    std::set<std::string> pads;
    for (int i = 1; i <= 16; ++i)
        pads.insert("Pad" + std::to_string(i));
    EXPECT_EQ(keysOf(m_pPicture->getPadElements()), pads);

    // The pads as on the device: 13 to 16 in the top row.
    const auto topRow = at(*m_pPicture, {"LowerRightGroupPanel", "Group1stBar"});
    ASSERT_NE(topRow, nullptr);
    Names rowNames;
    Names rowControls;
    for (const auto& child : topRow->getChildren())
    {
        // The id gives the place within the row and the assignment name gives the control: place 1
        // holds Pad13. Children are visited in order, so a swapped pair fails too.
        rowNames.push_back(child->getId().str());
        rowControls.push_back(dynamic_cast<VX::AssignableWidgetBase&>(*child).getAssignmentName());
    }
    EXPECT_EQ(rowNames, (Names{"Buton1", "Buton2", "Buton3", "Buton4"}));
    EXPECT_EQ(rowControls, (Names{"Pad13", "Pad14", "Pad15", "Pad16"}));

    // A control's name, its place in the tree and its caption are three separate things: Repeat
    // sits under the id Button1 and reads "NOTE", a line break, then "REPEAT".
    const std::map<std::string, Names> captions = {
        {"Repeat", {"MasterControls", "Button1"}},
        {"Sample", {"3rdRow", "Button2"}},
        {"Keyboard", {"PadsButtonBar", "16LvlButton"}},
    };
    const std::map<std::string, std::string> expected = {
        {"Repeat", "NOTE\nREPEAT"}, {"Sample", "SAMPLING"}, {"Keyboard", "PAD MODE"}};
    for (const auto& [control, path] : captions)
    {
        const auto element =
            std::dynamic_pointer_cast<VX::AssignableWidget<TWL::Button>>(at(*m_pPicture, path));
        // Covers both a wrong path and a widget of another kind, since the cast gives null for
        // either; the lines after it dereference the pointer.
        ASSERT_NE(element, nullptr) << control;
        EXPECT_EQ(element->getAssignmentName(), control);
        EXPECT_EQ(element->getControl()->getText(), expected.at(control));
    }

    // The transport panel and its seven elements; the second row ends in a plain button.
    const auto panel = at(*m_pPicture, {"LowerLeftPanel", "TransportPanel"});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(attribute(*panel, "forController"), "GVCMK1");
    EXPECT_EQ(attribute(*panel, "isTransport"), "false");
    Names transport;
    // The elements are recognised by having the attribute set to the text "false", so it has to be
    // set explicitly on these seven.
    for (VX::AssignableWidgetBase* element : elements)
        if (attribute(*element, "asTransport") == "false")
            transport.push_back(element->getAssignmentName());
    // The list is in the order of the tree walk, so moving a button within the panel changes it.
    EXPECT_EQ(transport, (Names{"Loop", "Prev.", "Next", "Grid", "Play", "Record", "Erase"}));
    for (const std::string& name : transport)
        EXPECT_TRUE(m_pPicture->findTransportEntry(name)) << name;
    const auto secondRow = at(*panel, {"TransportButtons2ndRow"});
    ASSERT_NE(secondRow, nullptr);
    const auto plain = secondRow->getChildren().back();
    EXPECT_EQ(plain->getId().str(), "Button4");
    // Being no assignable widget, it is not among the 65 elements and has no control that a click
    // could select.
    EXPECT_EQ(dynamic_cast<VX::AssignableWidgetBase*>(plain.get()), nullptr);
    EXPECT_NE(dynamic_cast<TWL::Button*>(plain.get()), nullptr);
    for (char letter = 'A'; letter <= 'H'; ++letter)
        EXPECT_EQ(attribute(groupPageButton(letter), "mouseInput"), "true") << letter;
    EXPECT_EQ(m_pPicture->getChildren().back()->getId().str(), "BoxDragger");
}

// First the buttons are compared for several page counts, then the effect of each set number on
// the labels is told apart.
TEST_F(GrovellePictureTest, GroupPageButtonsFollowThePagesOfTheGroupSet)
{
    struct tCase
    {
        unsigned long pages;
        unsigned long selected;
        // Place 0 stands for button A and place 7 for H, so a mismatch shows at once which button
        // is wrong.
        const char* enabled; ///< one letter per group button, '1' enabled
        const char* selectedButtons;
    };
    // With three pages and index 1 selected, A to C are enabled and B is selected. Ten pages are
    // more than there are buttons, so the last two have none. With no pages at all, index 0
    // selects nothing, though a button for that index exists.
    const tCase cases[] = {
        {3, 1, "11100000", "01000000"}, {8, 7, "11111111", "00000001"}, {10, 2, "11111111", "00100000"},
        {1, 0, "10000000", "10000000"}, {0, 0, "00000000", "00000000"},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pages) + " pages");
        setGroupPages(c.pages, c.selected);
        // Every button enabled, selected and named first: the update decides.
        for (char letter = 'A'; letter <= 'H'; ++letter)
        {
            groupPageButton(letter).setEnabled(true);
            groupPageButton(letter).setSelected(true);
            pageName(letter).setText("stale");
        }
        // Must overwrite all three stale properties, including on buttons that have no page.
        m_pPicture->updatePageEntries(1);
        std::vector<std::string> names;
        m_aModel.getAllPageNames(1, names);
        std::string enabled;
        std::string selected;
        for (char letter = 'A'; letter <= 'H'; ++letter)
        {
            enabled += groupPageButton(letter).isEnabled() ? '1' : '0';
            selected += groupPageButton(letter).isSelected() ? '1' : '0';
            // Each button carries the name of the page it selects; one without a page none.
            const std::size_t index = std::size_t(letter - 'A');
            // A button beyond the last page has no entry in names, so the index is checked before
            // use: with three pages, D has index 3 and expects an empty text.
            EXPECT_EQ(pageName(letter).getText(), index < names.size() ? names[index] : "") << letter;
        }
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(selected, c.selectedButtons);
    }

    // A set other than 0 and 1 changes nothing; set 0 relabels the screen elements only.
    setGroupPages(3, 0);
    // Serves as a marker: with three pages, H has none, and an update of the group set would take
    // its selection away. That it is still selected shows that set 2 did not start one.
    groupPageButton('H').setSelected(true);
    // Labels are given through the selection, so each control is selected before its own label is
    // set.
    m_aModel.setAssignmentSelectionTo("Knob1");
    m_aModel.setLabelForCurrentSelectedAssignment("Cutoff");
    m_aModel.setAssignmentSelectionTo("Pad1");
    m_aModel.setLabelForCurrentSelectedAssignment("Kick");
    auto& knob = dynamic_cast<VX::AssignableWidgetBase&>(*m_pPicture->getScreenElements().at("Knob1"));
    auto& pad = dynamic_cast<VX::AssignableWidgetBase&>(*m_pPicture->getPadElements().at("Pad1"));
    // Clears what the two widgets show while the model keeps "Cutoff" and "Kick", so a text that
    // returns must come from the update just called.
    knob.setLabelText("");
    pad.setLabelText("");
    m_pPicture->updatePageEntries(2);
    EXPECT_EQ(knob.getTextEdit()->getButton()->getText(), "");
    EXPECT_TRUE(groupPageButton('H').isSelected());
    m_pPicture->updatePageEntries(0);
    EXPECT_EQ(knob.getTextEdit()->getButton()->getText(), "Cutoff");
    // Still empty, because the pads belong to set 1; the next update brings their label back.
    EXPECT_EQ(pad.getTextEdit()->getButton()->getText(), "");
    m_pPicture->updatePageEntries(1);
    EXPECT_EQ(pad.getTextEdit()->getButton()->getText(), "Kick");
}

TEST_F(GrovellePictureTest, PageMenusAndTheGroupModeSwitch)
{
    EXPECT_EQ(m_pPicture->getPageMenu(0)->getId().str(), "PageSelectionMenu");
    EXPECT_EQ(m_pPicture->getPageMenu(0)->getStyle().str(), "GVXPageSelectionStyle");
    // Number 2 gets the group menu as well, so asking for a set beyond the two still yields a
    // menu.
    for (unsigned set : {1u, 2u})
        EXPECT_EQ(m_pPicture->getPageMenu(set)->getId().str(), "GroupSelectionMenu") << set;
    EXPECT_EQ(m_pPicture->getPageMenu(1)->getStyle().str(), "GroupSelectionStyle");

    // A new picture starts in the template's mode.
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on);
        // Switched in the map handler before the picture is built, without enablePageSet, so the
        // new picture has to read the mode for itself.
        m_aModel.getMapHandler().setPagesOfTypeEnabled(1, on);
        showPicture();
        // Index 1 is the layer for the pad-group pages and index 0 the one with the assignable
        // group buttons; the menu stack is numbered the same way.
        EXPECT_EQ(dynamic_cast<TWL::Stack&>(*findNamed(*m_pPicture, "GroupButtonStack")).getTopIndex(),
                  on ? 1 : 0);
        EXPECT_EQ(dynamic_cast<TWL::Stack&>(*findNamed(*m_pPicture, "GroupSelectionMenuStack")).getTopIndex(),
                  on ? 1 : 0);
        EXPECT_EQ(findNamed(*m_pPicture, "LowerRightGroupPanel")->isSelected(), on);
    }

    // Taken after the last showPicture of this test. Another one would replace the tree and leave
    // these references pointing to destroyed widgets.
    const auto& buttonStack = dynamic_cast<TWL::Stack&>(*findNamed(*m_pPicture, "GroupButtonStack"));
    const auto& menuStack = dynamic_cast<TWL::Stack&>(*findNamed(*m_pPicture, "GroupSelectionMenuStack"));
    const auto& groupPanel = *findNamed(*m_pPicture, "LowerRightGroupPanel");
    const auto& pageMenu = *m_pPicture->getPageMenu(0);
    const auto& groupMenu = *m_pPicture->getPageMenu(1);
    // Both stacks and the selected state of the panel must change together, otherwise the area
    // would show the buttons of one mode with the menu or the look of the other.
    const auto expectMode = [&](bool on)
    {
        EXPECT_EQ(buttonStack.getTopIndex(), on ? 1 : 0);
        EXPECT_EQ(menuStack.getTopIndex(), on ? 1 : 0);
        EXPECT_EQ(groupPanel.isSelected(), on);
    };

    m_aModel.setAssignmentSelectionTo("Pad5");
    // Selects a group button next to a pad, so that it can be seen which of the two a switch
    // removes.
    m_aModel.setOrAddAssignmentSelection("A", IAssignmentSupport::eSelectAddToggle);
    m_pPicture->enablePageSet(1, false);
    expectMode(false);
    EXPECT_FALSE(groupMenu.isVisible());
    EXPECT_EQ(selectedIn(m_aModel), (Names{"Pad5", "A"})) << "switching off removes nothing";

    // Now Pad5, A and H are selected. Switching on takes both group buttons out and keeps the pad,
    // so a mixed selection is not lost as it is with the model's own setPagesOfTypeEnabled, which
    // falls back to Pad1.
    m_aModel.setOrAddAssignmentSelection("H", IAssignmentSupport::eSelectAddToggle);
    m_pPicture->enablePageSet(1, true);
    expectMode(true);
    EXPECT_TRUE(groupMenu.isVisible());
    EXPECT_EQ(selectedIn(m_aModel), Names{"Pad5"}) << "the group buttons leave the selection";

    // Set 0 only shows or hides its menu.
    for (bool on : {false, true})
    {
        m_pPicture->enablePageSet(0, on);
        EXPECT_EQ(pageMenu.isVisible(), on);
        // The group area must stay in its mode whichever way set 0 is switched.
        expectMode(true);
        EXPECT_TRUE(groupMenu.isVisible());
    }
}

// The starting point leaves room for every step: a template before the current one, a page before
// and after the one reached first, and enough group pages for button C.
TEST_F(GrovellePictureTest, ArrowsStepPagesOrTemplatesAndPageButtonsSelectGroupPages)
{
    // Gives a second template, and selecting it makes a step back to index 0 possible.
    m_aModel.duplicateTemplateSelection({0});
    m_aModel.selectTemplate(1);
    m_aModel.addPage(0, "Second");
    m_aModel.addPage(0, "Third");
    // Index 2 is the third page, so the left arrow has a page to go to.
    m_aModel.selectPage(0, 2);
    m_aModel.getMapHandler().setPagesOfTypeEnabled(1, true);
    // Starts from the number of pages already there, so it adds just what is missing for four; a
    // template that has them gets none.
    for (unsigned long pages = m_aModel.getNumPages(1); pages < 4; ++pages)
        m_aModel.addPage(1, "G" + std::to_string(pages));
    // The picture is built again once the model is complete, so that it shows the selected
    // template with its pages and mode.
    showPicture();
    ASSERT_GE(m_aModel.getNumPages(1), 4u);

    const auto& left = *findNamed(*m_pPicture, "2ndRowLeftButton");
    const auto& right = *findNamed(*m_pPicture, "2ndRowRightButton");
    // Without a modifier the arrow moves from page 2 to 1 in set 0 and leaves the template at 1;
    // the right arrow then undoes it.
    click(left, 0);
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), 1u);
    EXPECT_EQ(m_aModel.getCurrentTemplateIndex(), 1u);
    click(right, 0);
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), 2u);
    // With shift the same arrow steps the template instead, from 1 to 0, and the right one goes
    // back to 1.
    click(left, VX::UIA::eModShift);
    EXPECT_EQ(m_aModel.getCurrentTemplateIndex(), 0u);
    click(right, VX::UIA::eModShift);
    EXPECT_EQ(m_aModel.getCurrentTemplateIndex(), 1u);

    m_pPicture->enablePageSet(1, true);
    // Lets the picture settle in the new mode before the pane is clicked, as the page buttons have
    // just come to the front of their stack.
    paintSettled();
    // C is the third letter and selects index 2; A afterwards goes back to index 0, so both clicks
    // cause a visible change.
    click(groupPageButton('C'), 0);
    EXPECT_EQ(m_aModel.getSelectedPageIndex(1), 2u);
    click(groupPageButton('A'), 0);
    EXPECT_EQ(m_aModel.getSelectedPageIndex(1), 0u);

    // The plain button at the end of the transport rows selects nothing.
    m_aModel.setAssignmentSelectionTo("Pad3");
    // The search starts from the row, because ids of this form are numbered within their row and
    // are not a name for one control.
    click(*findNamed(*findNamed(*m_pPicture, "TransportButtons2ndRow"), "Button4"), 0);
    EXPECT_EQ(selectedIn(m_aModel), Names{"Pad3"});
    EXPECT_EQ(m_aModel.getSelectedPageIndex(1), 0u);
}

// Colours are read from the painted pane. Since every reading paints anew, a change of mode or
// attribute is seen without an extra call.
TEST_F(GrovellePictureTest, TheSkinPaintsTheGroupAreaByModeAndASelectedElement)
{
    const auto colourAt = [this](const TWL::Widget& widget)
    {
        const Point p = widget.getPanePos();
        // Halfway across but three pixels below the top edge, so the reading is of the upper
        // border area and not of the middle of the widget.
        const Point centre{p.x + widget.getSize().x / 2, p.y + 3};
        // A point outside the painted image gives 0, which equals neither of the colours expected
        // in this test.
        return VX::UIA::Testing::pixelAt(paintSettled(), centre.x, centre.y).value_or(0u);
    };
    // In group mode the page buttons show, in their own look; otherwise the assignable group buttons.
    // A page button's face below the name of its page, near its bottom edge.
    const std::uint32_t pageButtonLook = 0xFF6B4A12;
    const auto faceOf = [this](const TWL::Widget& widget)
    {
        const Point p = widget.getPanePos();
        return VX::UIA::Testing::pixelAt(paintSettled(), p.x + widget.getSize().x / 2,
                                         p.y + widget.getSize().y - 3)
            .value_or(0u);
    };
    m_pPicture->enablePageSet(1, true);
    const std::uint32_t onPageButton = faceOf(groupPageButton('A'));
    EXPECT_EQ(onPageButton, pageButtonLook);
    // Fixed as a pane position while the page buttons are in front, so the same place can be read
    // after the switch, when another widget is there.
    const Point spot{groupPageButton('A').getPanePos().x,
                     groupPageButton('A').getPanePos().y + groupPageButton('A').getSize().y};
    const auto colourAtSpot = [&]
    { return VX::UIA::Testing::pixelAt(paintSettled(), spot.x + 20, spot.y - 3).value_or(0u); };
    // Shows that the spot really lies on a page button. Without this, the inequality in the other
    // mode could hold simply because the spot misses the button.
    EXPECT_EQ(colourAtSpot(), pageButtonLook);
    m_pPicture->enablePageSet(1, false);
    EXPECT_NE(colourAtSpot(), pageButtonLook) << "the assignable group buttons show";
    m_pPicture->enablePageSet(1, true);
    EXPECT_EQ(colourAtSpot(), pageButtonLook);

    // The picture in both group modes, for a person to look at: "Grovelle-1.png" without, "Grovelle-2.png"
    // with the pad-group pages.
    const std::filesystem::path artefacts(VX_MAPWRIGHT_ARTEFACT_DIR);
    // Does nothing if the folder is already there, so repeated runs write over the same two files.
    std::filesystem::create_directories(artefacts);
    for (int mode = 0; mode < 2; ++mode)
    {
        m_pPicture->enablePageSet(1, mode == 1);
        const auto png = VX::UIA::Testing::encodePng(paintSettled());
        // Binary mode keeps bytes that look like line ends unchanged. The stream is a temporary,
        // so the file is closed at the end of this statement.
        std::ofstream(artefacts / ("Grovelle-" + std::to_string(mode + 1) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        EXPECT_GT(png.size(), 0u);
    }

    auto& pad = dynamic_cast<VX::AssignableWidgetBase&>(*m_pPicture->getPadElements().at("Pad6"));
    // Set on the widget directly and not by a selection in the model, which limits the check to
    // what the skin makes of the attribute.
    pad.setAttribute("selected", "false");
    const std::uint32_t plain = colourAt(pad);
    pad.setAttribute("selected", "true");
    const std::uint32_t selected = colourAt(pad);
    // Needed beside the exact colour: a pad that had this colour in both states would pass the
    // next line alone.
    EXPECT_NE(plain, selected);
    EXPECT_EQ(selected, 0xFF2F6FA8u) << "the skin's selection colour";
}

} // namespace GrovellePictureTests
