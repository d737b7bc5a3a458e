// The Grovelle MK2 picture over the real model: its tree, registries and captions, the group mode, the page
// buttons and menus, the transport panel after a template change, and how the project's skin paints the
// group mode and a selected element.
#include "GrovelleDeviceRig.h"
#include "GrovellePictureRig.h"
#include "vx/mapwright/testing/PictureTree.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/GrovelleMK2Widget.h"
#include "vx/mapwright/GrovelleModel.h"
#include "vx/mapwright/PictureSymbols.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/Stack.h"
#include "vx/uia/testing/PixelProbe.h"
#include "vx/uia/testing/PngEncoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace GrovelleMK2PictureTests
{
namespace
{

using VX::GrovelleMK2Widget;
using VX::IAssignmentSupport;
using VX::GP::Point;
using namespace PictureTree;
using Names = std::vector<std::string>;
namespace TWL = VX::TWL;
using Element = VX::AssignableWidget<TWL::Button>;

// Reduces an element map to its names, so the tests can compare which controls it holds without
// looking at the widgets.
std::set<std::string> keysOf(const GrovelleMK2Widget::tElementMap& map)
{
    std::set<std::string> keys;
    for (const auto& entry : map)
        keys.insert(entry.first);
    return keys;
}

// Builds on the rig that supplies the model, the picture and the pane, and adds two ways of
// finding a widget: page buttons by position and elements by assignment name.
class GrovelleMK2PictureTest
    : public GrovellePictureRigSupport::GrovellePictureRig<VX::GrovelleMK2InstanceModel, GrovelleMK2Widget>
{
protected:
    // The eight page buttons sit in bars of four, so index 5 is found in bar 1 at place 1. The
    // checked at() and the cast to a reference throw when the tree has a different shape, so a
    // test fails there instead of reading a wrong widget.
    TWL::Button& pageButton(std::size_t index) const
    {
        const auto& bars = at(*m_pPicture, {"NotAssignableGroupButtons"})->getChildren();
        return dynamic_cast<TWL::Button&>(*bars.at(index / 4)->getChildren().at(index % 4));
    }

    // Searches the whole picture on each call and returns the first element with that assignment
    // name. An unknown name throws with the name as its message, and an element that is not a
    // button fails the cast.
    Element& element(const std::string& id) const
    {
        std::vector<VX::AssignableWidgetBase*> elements;
        collectElements(*m_pPicture, elements);
        for (VX::AssignableWidgetBase* element : elements)
            if (element->getAssignmentName() == id)
                return dynamic_cast<Element&>(*element);
        throw std::out_of_range(id);
    }
};

} // namespace

// Walks the finished tree without showing it, checking the whole set of elements first and then
// the places, captions and attributes of single ones.
TEST_F(GrovelleMK2PictureTest, TheTreeHoldsEveryControlOnceWithItsCaptionAndClass)
{
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    EXPECT_EQ(m_pPicture->getModel(), &m_aModel);
    std::vector<VX::AssignableWidgetBase*> elements;
    collectElements(*m_pPicture, elements);
    // The number of elements is checked here and the number of distinct names after the loop. Only
    // both together show that no control appears twice, since a set drops duplicates silently.
    ASSERT_EQ(elements.size(), 70u);
    std::set<std::string> names;
    for (VX::AssignableWidgetBase* element : elements)
    {
        names.insert(element->getAssignmentName());
        const auto* button = dynamic_cast<Element*>(element);
        ASSERT_NE(button, nullptr) << element->getAssignmentName();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the style name begins with the prefix.
        EXPECT_EQ(button->getControl()->getStyle().str().rfind("GRV2_", 0), 0u)
            << element->getAssignmentName();
    }
    EXPECT_EQ(names.size(), 70u) << "each control once";

    std::set<std::string> knobPage;
    std::set<std::string> pads;
    // Builds the expected names: Button1 to Button8 and Knob1 to Knob8 for the knob pages, Pad1 to
    // Pad16 for the pad pages. A control that the picture files under the wrong set breaks the
    // comparison.
    for (int i = 1; i <= 8; ++i)
    {
        knobPage.insert("Button" + std::to_string(i));
        knobPage.insert("Knob" + std::to_string(i));
    }
    for (int i = 1; i <= 16; ++i)
        pads.insert("Pad" + std::to_string(i));
    EXPECT_EQ(keysOf(m_pPicture->getKnobPageElements()), knobPage);
    EXPECT_EQ(keysOf(m_pPicture->getPadPageElements()), pads);

    // Collected in a vector because the order counts here: the first bar of the panel holds the
    // highest pad numbers, from left to right.
    Names topRow;
    for (const auto& child : at(*m_pPicture, {"LowerRightPanel", "Group1stBar"})->getChildren())
        topRow.push_back(dynamic_cast<VX::AssignableWidgetBase&>(*child).getAssignmentName());
    EXPECT_EQ(topRow, (Names{"Pad13", "Pad14", "Pad15", "Pad16"}));

    // For each control, the text it shows and the style it is painted with. The caption need not
    // be the assignment name: GroupA shows "A", Knob3 shows "3", and the step and master buttons
    // show arrow symbols.
    const std::map<std::string, std::pair<std::string, std::string>> captions = {
        {"NoteRep", {"NOTE\nREPEAT", "GRV2_button"}},
        {"Dial", {"DIAL", "GRV2_dial"}},
        {"MasterL", {VX::s_szPictureArrowLeft, "GRV2_button_left"}},
        {"MasterR", {VX::s_szPictureArrowRight, "GRV2_button_right"}},
        {"StepL", {VX::s_szPictureArrowLeft, "GRV2_button_left"}},
        {"StepR", {VX::s_szPictureArrowRight, "GRV2_button_right"}},
        {"Shift", {"SHIFT", "GRV2_button_mid"}},
        {"AutoWrite", {"AUTO WRITE", "GRV2_button"}},
        {"GroupA", {"A", "GRV2_button_group"}},
        {"Knob3", {"3", "GRV2_encoder_screen"}},
        {"Pad15", {"15", "GRV2_button_pad"}},
    };
    for (const auto& [id, caption] : captions)
    {
        EXPECT_EQ(element(id).getControl()->getText(), caption.first) << id;
        EXPECT_EQ(element(id).getControl()->getStyle().str(), caption.second) << id;
    }
    // A widget's id is separate from its assignment name. Lookups by id need the exact spelling
    // expected here, while element() goes by the assignment name.
    EXPECT_EQ(element("Pad15").getId().str(), "Buton3");
    EXPECT_EQ(element("NoteRep").getId().str(), "ButtonNoteRepeat");

    const auto secondRow = at(*m_pPicture, {"TransportPanel", "TransportButtons2ndRow"});
    ASSERT_NE(secondRow, nullptr);
    const auto& row = secondRow->getChildren();
    // The size is asserted before the row is indexed at 2 and 3 below.
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(dynamic_cast<VX::AssignableWidgetBase&>(*row[2]).getAssignmentName(), "Erase");
    // Shift, which no factory template assigns, is a control of its own beside the transport buttons, not
    // one of them.
    const auto& shift = *row[3];
    EXPECT_EQ(shift.getId().str(), "ButtonShift");
    // Compares addresses: the widget in the row and the element found by name must be one and the
    // same object.
    EXPECT_EQ(&shift, &element("Shift"));
    EXPECT_EQ(attribute(shift, "mouseInput"), "true");
    EXPECT_EQ(attribute(shift, "asTransport"), "<none>");

    const auto spacer = at(*m_pPicture, {"PadsSpacerBar"});
    ASSERT_EQ(spacer->getChildren().size(), 2u);
    EXPECT_EQ(spacer->getChildren()[0]->getId().str(), "PadsButtonBar");
    EXPECT_EQ(spacer->getChildren()[1]->getId().str(), "PadsSpacerLabel");
    EXPECT_EQ(dynamic_cast<TWL::Bar&>(*spacer).getFlex(), 1);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(attribute(pageButton(i), "mouseInput"), "true") << i;
    // The dragger has to remain the last child, so anything added to the picture must go in before
    // it.
    EXPECT_EQ(m_pPicture->getChildren().back()->getId().str(), "BoxDragger");
}

TEST_F(GrovelleMK2PictureTest, PageButtonsFollowThePadPagesAndSelectThem)
{
    // One row of the page test. In the two strings each character stands for one button, the first
    // for button 0, with 1 for on and 0 for off.
    struct tCase
    {
        unsigned long pages;
        unsigned long selected;
        const char* enabled;
        const char* selectedButtons;
    };
    // With three pages and page 1 selected, the first three buttons are enabled and only the
    // second is selected. The other row covers the full eight pages with the last one selected.
    const tCase cases[] = {{3, 1, "11100000", "01000000"}, {8, 7, "11111111", "00000001"}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.pages);
        setGroupPages(m_aModel, c.pages, c.selected);
        // All buttons are first made enabled and selected, so the update has to clear the ones
        // that do not apply as well as set those that do.
        for (std::size_t i = 0; i < 8; ++i)
        {
            pageButton(i).setEnabled(true);
            pageButton(i).setSelected(true);
        }
        m_pPicture->updatePageEntries(1);
        std::string enabled;
        std::string selected;
        for (std::size_t i = 0; i < 8; ++i)
        {
            enabled += pageButton(i).isEnabled() ? '1' : '0';
            selected += pageButton(i).isSelected() ? '1' : '0';
        }
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(selected, c.selectedButtons);
    }
    // Page 7 is the selected one at this point, so an update of the pad pages would clear button
    // 0. It stays selected only if set 2 is ignored.
    pageButton(0).setSelected(true);
    m_pPicture->updatePageEntries(2);
    EXPECT_TRUE(pageButton(0).isSelected()) << "another set changes nothing";

    EXPECT_EQ(m_pPicture->getPageMenu(0)->getId().str(), "PageSelectionMenu");
    EXPECT_EQ(m_pPicture->getPageMenu(0)->getStyle().str(), "GVXPageSelectionStyle");
    // Set 0 has its own menu, while any other number tried here, even 5, which is no real set,
    // gets the group menu.
    for (unsigned set : {1u, 5u})
        EXPECT_EQ(m_pPicture->getPageMenu(set)->getId().str(), "GroupSelectionMenu") << set;
    EXPECT_EQ(m_pPicture->getPageMenu(1)->getStyle().str(), "GRV2GroupSelectionStyle");

    // Four pages with the first selected, so that a click on button 2 has a page to go to and
    // causes a real change.
    setGroupPages(m_aModel, 4, 0);
    m_aModel.getMapHandler().setPagesOfTypeEnabled(1, true);
    showPicture();
    m_pPicture->updatePageEntries(1);
    // The picture is shown and painted before the click, so that the buttons have their final
    // places when the mouse position is worked out from them.
    paintSettled();
    std::size_t changes = 0;
    // Connected after the pages are prepared, so the counter sees the changes made by the clicks
    // and none from the preparation.
    m_aModel.sigPageChanged.connect([&](unsigned) { ++changes; });
    click(*m_pPane, pageButton(2), 0);
    EXPECT_EQ(m_aModel.getSelectedPageIndex(1), 2u);
    EXPECT_EQ(changes, 1u);
    click(*m_pPane, pageButton(2), 0);
    EXPECT_EQ(changes, 1u) << "the current page again changes nothing";
}

// Both stacks hold the group mode's face at index 1 and the other at index 0, and they have to
// switch together with the panel's selected state.
TEST_F(GrovelleMK2PictureTest, TheGroupModeFollowsTheTemplateAndTheSwitch)
{
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on);
        // The switch is set on the map handler, without telling the picture; showing the picture
        // must bring it into line with the template.
        m_aModel.getMapHandler().setPagesOfTypeEnabled(1, on);
        showPicture();
        EXPECT_EQ(dynamic_cast<TWL::Stack&>(*findNamed(*m_pPicture, "GroupButtonStack")).getTopIndex(),
                  on ? 1 : 0);
        EXPECT_EQ(dynamic_cast<TWL::Stack&>(*findNamed(*m_pPicture, "GroupSelectionMenuStack")).getTopIndex(),
                  on ? 1 : 0);
        EXPECT_EQ(findNamed(*m_pPicture, "LowerRightGroupPanel")->isSelected(), on);
    }

    // The loop ended with the pad pages off, so a group button can be selected here.
    m_aModel.setAssignmentSelectionTo("GroupC");
    m_pPicture->enablePageSet(1, false);
    EXPECT_EQ(selectedIn(m_aModel), Names{"GroupC"}) << "switching off leaves the selection";
    // Switching on through the picture reaches the model, which drops the group buttons from the
    // selection. Nothing would be left, so it falls back to Pad1.
    m_pPicture->enablePageSet(1, true);
    EXPECT_EQ(selectedIn(m_aModel), Names{"Pad1"}) << "the only selection gone, the model's default";
    EXPECT_TRUE(findNamed(*m_pPicture, "LowerRightGroupPanel")->isSelected());

    const auto& pageMenu = *m_pPicture->getPageMenu(0);
    // Set 0 governs the knob page menu alone. The group stack stays at 1, where the switch above
    // put it, and the group menu stays visible through both passes.
    for (bool on : {false, true})
    {
        m_pPicture->enablePageSet(0, on);
        EXPECT_EQ(pageMenu.isVisible(), on);
        EXPECT_EQ(dynamic_cast<TWL::Stack&>(*findNamed(*m_pPicture, "GroupButtonStack")).getTopIndex(), 1);
        EXPECT_TRUE(m_pPicture->getPageMenu(1)->isVisible());
    }
}

TEST_F(GrovelleMK2PictureTest, TheSkinPaintsTheGroupModeAndASelectedElement)
{
    // Takes the colour at the middle of a widget's width, three pixels below its top edge. It
    // paints afresh on each call, so a changed attribute shows at once. A point outside the
    // picture gives 0, which none of the expected colours equals.
    const auto colourAt = [this](const TWL::Widget& widget)
    {
        const Point p = widget.getPanePos();
        return VX::UIA::Testing::pixelAt(paintSettled(), p.x + widget.getSize().x / 2, p.y + 3).value_or(0u);
    };
    m_pPicture->enablePageSet(1, true);
    // The face below the name of its page, near the button's bottom edge.
    const Point face{pageButton(0).getPanePos().x + pageButton(0).getSize().x / 2,
                     pageButton(0).getPanePos().y + pageButton(0).getSize().y - 3};
    EXPECT_EQ(VX::UIA::Testing::pixelAt(paintSettled(), face.x, face.y).value_or(0u), 0xFF6B4A12u)
        << "the page buttons' amber";
    const auto& panel = *findNamed(*m_pPicture, "LowerRightGroupPanel");
    // Samples the panel's topmost row of pixels, where the frame is drawn, unlike colourAt, which
    // looks three pixels further in.
    const auto frame = [&]
    {
        const Point p = panel.getPanePos();
        return VX::UIA::Testing::pixelAt(paintSettled(), p.x + panel.getSize().x / 2, p.y).value_or(0u);
    };
    EXPECT_EQ(frame(), 0xFFD68F3Du) << "the pads framed in amber";
    m_pPicture->enablePageSet(1, false);
    EXPECT_NE(frame(), 0xFFD68F3Du);

    // The picture in both group modes, for a person to look at.
    const std::filesystem::path artefacts(VX_MAPWRIGHT_ARTEFACT_DIR);
    std::filesystem::create_directories(artefacts);
    // Mode 0 is written with the group mode off as the file ending in 1, and mode 1 with it on as
    // the file ending in 2. The loop leaves the group mode on for the checks below.
    for (int mode = 0; mode < 2; ++mode)
    {
        m_pPicture->enablePageSet(1, mode == 1);
        const auto png = VX::UIA::Testing::encodePng(paintSettled());
        std::ofstream(artefacts / ("GrovelleMK2-" + std::to_string(mode + 1) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        EXPECT_GT(png.size(), 0u);
    }

    // The attribute is set on the element directly and the model's selection is not involved, so
    // these checks concern the skin's painting alone. The unselected colour is taken first for
    // comparison.
    Element& pad = element("Pad6");
    pad.setAttribute("selected", "false");
    const std::uint32_t plain = colourAt(pad);
    pad.setAttribute("selected", "true");
    EXPECT_NE(colourAt(pad), plain);
    EXPECT_EQ(colourAt(pad), 0xFF2F6FA8u) << "the skin's selection colour";
}

namespace
{

// Uses the device rig instead of the picture rig, because the test sets a template property
// through the model and builds its own picture.
class GrovelleMK2TransportTest
    : public GrovelleDeviceRigSupport::GrovelleDeviceRig<VX::GrovelleMK2InstanceModel>
{
};

} // namespace

TEST_F(GrovelleMK2TransportTest, SixTransportElementsFollowTheTemplatesHostTransportAndGridNone)
{
    // The manager reads the service's version (the fake's is past 0x10500) once.
    VX::ControllerManager::getInstance();
    // Made after the manager above has been fetched and never shown; the test reads attributes
    // only, so no painting is needed.
    auto picture = std::make_shared<GrovelleMK2Widget>(m_pModel.get());
    const auto panel = at(*picture, {"TransportPanel"});
    EXPECT_EQ(attribute(*panel, "forController"), "GVCMK2");
    EXPECT_EQ(attribute(*panel, "isTransport"), "false");
    // Listed in the order in which the tree is walked, since the names found are compared as a
    // vector.
    const Names transport = {"Restart", "StepL", "StepR", "Play", "Rec", "Erase"};
    // On comes first and then off, so the attributes must change in both directions and cannot
    // pass by keeping their starting "false".
    for (unsigned value : {1u, 0u})
    {
        SCOPED_TRACE(value);
        m_pModel->setTemplateIntegerProperty(VX::HWL2::kMapPropHandleTransport, value, 0);
        // The picture is told of the change by hand here; the check is that this one call brings
        // the panel and its six elements up to date.
        picture->onTemplateChanged();
        const char* expected = value != 0 ? "true" : "false";
        std::vector<VX::AssignableWidgetBase*> elements;
        collectElements(*picture, elements);
        Names following;
        for (VX::AssignableWidgetBase* element : elements)
        {
            // Elements without the attribute are passed over, Shift and Grid among them. The
            // others must carry the template's value and together make up exactly the expected
            // list.
            const std::string as = attribute(*element, "asTransport");
            if (as != "<none>")
            {
                following.push_back(element->getAssignmentName());
                EXPECT_EQ(as, expected) << element->getAssignmentName();
            }
        }
        EXPECT_EQ(following, transport) << "\"Grid\" has none";
        EXPECT_EQ(attribute(*panel, "isTransport"), expected);
    }
}

} // namespace GrovelleMK2PictureTests
