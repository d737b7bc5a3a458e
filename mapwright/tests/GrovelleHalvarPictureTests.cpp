// The Grovelle Halvar picture over the real model: its tree of 92 elements and the group buttons' page
// twins, the page menus and relabelling per page set, switching page sets on and off, and the selection
// marks with the label visibility; painted in the project's skin, the selected element and the twins.
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/GrovelleHalvarModel.h"
#include "vx/mapwright/GrovelleHalvarWidget.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/uia/EventData.h"
#include "vx/uia/testing/PixelProbe.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GrovelleHalvarPictureTests
{
namespace
{

namespace TWL = VX::TWL;
using Names = std::vector<std::string>;

std::string attribute(const TWL::Widget& widget, const char* name)
{
    const std::string* value = widget.getAttribute(name);
    return value ? *value : "<none>";
}

// Looks through the direct children alone and takes the first whose id matches; a nested widget is
// reached by calling this again on its parent, as for the transport rows. Gives null when nothing
// matches.
std::shared_ptr<TWL::Widget> child(const TWL::Widget& parent, const std::string& name)
{
    for (const auto& widget : parent.getChildren())
        if (widget->getId().str() == name)
            return widget;
    return nullptr;
}

// Row names of section 0's selection, in the order the model keeps them. Tests compare the whole
// list, so the order counts; a missing selection gives an empty list.
Names selectedIn(const VX::Model& model)
{
    Names names;
    if (const auto* selection = model.getSectionSelection(0))
        for (const auto& row : selection->m_vecRows)
            names.push_back(row.getName());
    return names;
}

// Member order matters: model refers into modelHandle, so the handle has to be built first, and
// picture, which is given the model's address, is declared last so that its share is released
// before the model goes.
struct tRig
{
    tRig() : modelHandle(VX::makeModel<VX::GrovelleHalvarInstanceModel>(0)), model(*modelHandle)
    {
        // The model is initialised before the widget is constructed over it. A failure here is
        // recorded, yet construction goes on, so later failures in a test may stem from this one.
        EXPECT_TRUE(model.init());
        EXPECT_TRUE(model.initControllerAndMapping());
        picture = std::make_shared<VX::GrovelleHalvarWidget>(&model);
    }
    VX::tModelHandle<VX::GrovelleHalvarInstanceModel> modelHandle;
    VX::GrovelleHalvarInstanceModel& model;
    std::shared_ptr<VX::GrovelleHalvarWidget> picture;
};

// The visible text sits on the button inside the element's text edit. Neither step is checked for
// null, so this suits only elements that have both.
std::string labelOf(const VX::AssignableWidgetBase& element)
{
    return element.getTextEdit()->getButton()->getText();
}

// Gives "ButtonGroupA" to "ButtonGroupH". Index k stands for the letter 'A' + k, and the tests use
// the same index for the twin in getGroupNaviButtons().
Names groups()
{
    Names names;
    for (char letter = 'A'; letter <= 'H'; ++letter)
        names.push_back(std::string("ButtonGroup") + letter);
    return names;
}

TEST(GrovelleHalvarPicture, TheTreeHoldsNinetyTwoElementsAndHiddenTwins)
{
    tRig rig;
    const auto& elements = rig.picture->getElementWidgets();
    EXPECT_EQ(elements.size(), 92u);
    // Pads are keyed by their trigger, as in "Pad1_TRIGGER", so the bare pad name must not be
    // found.
    EXPECT_EQ(elements.count("Pad1"), 0u);
    EXPECT_EQ(elements.count("FSw1Ring"), 0u) << "the ring contacts have no element";
    for (const auto& [id, element] : elements)
    {
        SCOPED_TRACE(id);
        // Every element carries the same widget id, so the map key and the style are what tell one
        // from another.
        EXPECT_EQ(element->getId().str(), "AssignableButton");
        EXPECT_EQ(attribute(*element, "selected"), "false");
        const bool pad = id.find("_TRIGGER") != std::string::npos;
        // A pad's style is its id up to the underscore: "Pad13_TRIGGER" gives "Pad13". Any other
        // element wears its full id as its style.
        EXPECT_EQ(element->getStyle().str(), pad ? id.substr(0, id.find('_')) : id);
    }
    EXPECT_EQ(attribute(*elements.at("FSw1"), "page"), "<Page>");
    EXPECT_EQ(attribute(*elements.at("ButtonEnter"), "page"), "<Page>");
    EXPECT_EQ(attribute(*elements.at("EncoderKnob3"), "page"), "Knob");
    EXPECT_EQ(attribute(*elements.at("Pad2_TRIGGER"), "page"), "Group");
    EXPECT_EQ(attribute(*elements.at("EncoderLevel"), "page"), "Master");
    EXPECT_EQ(attribute(*elements.at("DialJogwheelTurn"), "page"), "Jogwheel");

    Names padKeys;
    for (const auto& [id, element] : rig.picture->getPageElements(1))
        padKeys.push_back(id);
    Names expected;
    for (unsigned pad = 1; pad <= 16; ++pad)
        expected.push_back("Pad" + std::to_string(pad) + "_TRIGGER");
    // The page elements arrive in string order, not pad order: '0' sorts before '_', so
    // "Pad10_TRIGGER" comes ahead of "Pad1_TRIGGER". The numerically built list has to be sorted
    // the same way before comparing.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(padKeys, expected);
    EXPECT_EQ(rig.picture->getPageElements(0).size(), 16u);
    EXPECT_EQ(rig.picture->getPageElements(2).size(), 1u);
    EXPECT_EQ(rig.picture->getPageElements(3).size(), 2u);

    const auto mainPanel = child(*rig.picture, "MainPanel");
    ASSERT_TRUE(mainPanel);
    EXPECT_TRUE(mainPanel->isNoAlign());
    // The dragger has to be the last child of the picture itself, not of the main panel.
    EXPECT_EQ(rig.picture->getChildren().back()->getId().str(), "BoxDragger");
    // Finds the first child whose style starts with "Pad", passing over the "Padmode" button, and
    // stops there. Child order is what is checked: pad 13 leads, not pad 1.
    for (const auto& widget : mainPanel->getChildren())
        if (widget->getStyle().str().rfind("Pad", 0) == 0 && widget->getStyle().str() != "Padmode")
        {
            EXPECT_EQ(widget.get(), elements.at("Pad13_TRIGGER").get()) << "the first pad child";
            break;
        }

    // The transport rows inside the transport panel.
    const auto transport = child(*mainPanel, "TransportPanel");
    ASSERT_TRUE(transport);
    EXPECT_EQ(attribute(*transport, "forController"), "GVH");
    EXPECT_EQ(attribute(*transport, "isTransport"), "false");
    const auto row1 = child(*transport, "TransportRow1");
    const auto row2 = child(*transport, "TransportRow2");
    ASSERT_TRUE(row1 && row2);
    EXPECT_EQ(row1->getChildren().size(), 4u);
    EXPECT_EQ(row2->getChildren().size(), 3u);
    // Pointers are compared, so the widget in the row must be the very object the element map
    // holds, not a lookalike with the same style.
    EXPECT_EQ(row1->getChildren().front().get(), elements.at("ButtonTrnsploop").get());
    EXPECT_EQ(row2->getChildren().back().get(), elements.at("ButtonTrnsperase").get());
    EXPECT_EQ(attribute(*elements.at("ButtonTrnspplay"), "asTransport"), "false");

    // Fatal on a wrong count, because the loop below indexes eight entries.
    ASSERT_EQ(rig.picture->getGroupNaviButtons().size(), 8u);
    for (std::size_t k = 0; k < 8; ++k)
    {
        // The picture hands out weak pointers, so each twin is locked before use. Twin 0 has the
        // id "ButtonGroupANavi", the style "ButtonGroupA" and the text "A".
        const auto twin = rig.picture->getGroupNaviButtons()[k].lock();
        ASSERT_TRUE(twin);
        EXPECT_EQ(twin->getId().str(), groups()[k] + "Navi");
        EXPECT_EQ(twin->getStyle().str(), groups()[k]);
        EXPECT_EQ(twin->getText(), std::string(1, char('A' + k))) << "lettered as its group button";
        EXPECT_FALSE(twin->isVisible());
        EXPECT_FALSE(twin->isEnabled());
        EXPECT_EQ(attribute(*twin, "mouseInput"), "true");
        EXPECT_EQ(std::dynamic_pointer_cast<VX::AssignableWidgetBase>(twin), nullptr) << "no element";
    }
}

TEST(GrovelleHalvarPicture, PageMenusAndRelabellingPerSet)
{
    tRig rig;
    const auto mainPanel = child(*rig.picture, "MainPanel");
    // Set 7 is outside the four sets with their own entry here and is expected to give the knob
    // menu, the same as set 0.
    const std::pair<unsigned, const char*> menus[] = {{0, "KnobSelectionMenu"},
                                                      {1, "GroupSelectionMenu"},
                                                      {2, "MasterSelectionMenu"},
                                                      {3, "JogwheelSelectionMenu"},
                                                      {7, "KnobSelectionMenu"}};
    for (const auto& [set, name] : menus)
        EXPECT_EQ(rig.picture->getPageMenu(set), child(*mainPanel, name)) << set;

    const auto& elements = rig.picture->getElementWidgets();
    // Writes a marker into every label, so that any label refreshed afterwards shows by no longer
    // reading "stale".
    for (const auto& [id, element] : elements)
        element->setLabelText("stale");
    // Set 4 must leave every label alone.
    rig.picture->updatePageEntries(4);
    for (const auto& [id, element] : elements)
        EXPECT_EQ(labelOf(*element), "stale") << id;
    // Set 2 has a single page element, so only EncoderLevel takes its text from the model and the
    // rest keep the marker.
    rig.picture->updatePageEntries(2);
    for (const auto& [id, element] : elements)
        if (id == "EncoderLevel")
            EXPECT_EQ(labelOf(*element), rig.model.getAssignmentLabel(id));
        else
            EXPECT_EQ(labelOf(*element), "stale") << id;
}

TEST(GrovelleHalvarPicture, PadPagesPutTheTwinsInPlaceOfTheGroupButtons)
{
    tRig rig;
    const auto& elements = rig.picture->getElementWidgets();
    const auto menu = rig.picture->getPageMenu(1);
    // Starts from an empty selection, so that what remains later comes from the two ids added
    // here: one group button that will be hidden and one button that stays.
    rig.model.clearAssignmentSelection();
    rig.model.setOrAddAssignmentSelection("ButtonGroupC", VX::IAssignmentSupport::eSelectAddToggle);
    rig.model.setOrAddAssignmentSelection("Button2", VX::IAssignmentSupport::eSelectAddToggle);

    rig.picture->enablePageSet(1, true);
    for (const std::string& id : groups())
    {
        EXPECT_FALSE(elements.at(id)->isVisible()) << id;
        EXPECT_FALSE(elements.at(id)->isEnabled()) << id;
    }
    for (const auto& weakTwin : rig.picture->getGroupNaviButtons())
    {
        EXPECT_TRUE(weakTwin.lock()->isVisible());
        EXPECT_TRUE(weakTwin.lock()->isEnabled());
    }
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(selectedIn(rig.model), Names{"Button2"}) << "hidden buttons leave the selection";
    // The twins alone stand in the group buttons' places: nothing else is put over them.
    for (const auto& child : elements.at("ButtonGroupC")->getParent()->getChildren())
        EXPECT_FALSE(child->getStyle().str() == "ButtonGroupC" && child->isVisible() &&
                     dynamic_cast<TWL::Button*>(child.get()) == nullptr)
            << child->getId().str();

    // Twin 3 selects pad page 3.
    while (rig.model.getNumPages(1) < 5)
        rig.model.addPage(1, "");
    // Puts the set on page 0 first, so that index 3 below can only come from the click. The loop
    // above made sure that page exists.
    rig.model.selectPage(1, 0);
    VX::UIA::MouseButtonEventData data;
    rig.picture->getGroupNaviButtons()[3].lock()->onMouse(TWL::Widget::eMouseClick + 1, &data);
    EXPECT_EQ(rig.model.getSelectedPageIndex(1), 3u);
    // The current page's twin is marked, as the unit lights its group button.
    rig.picture->updatePageEntries(1);
    // Checks all eight twins, so exactly one may be marked.
    for (std::size_t k = 0; k < rig.picture->getGroupNaviButtons().size(); ++k)
        EXPECT_EQ(rig.picture->getGroupNaviButtons()[k].lock()->isSelected(), k == 3) << k;
    rig.model.selectPage(1, 1);
    // The test refreshes the entries after changing the page and before reading the marks; the
    // mark must then move from twin 3 to twin 1, not be added to it.
    rig.picture->updatePageEntries(1);
    EXPECT_TRUE(rig.picture->getGroupNaviButtons()[1].lock()->isSelected());
    EXPECT_FALSE(rig.picture->getGroupNaviButtons()[3].lock()->isSelected());

    // Selects the group button again while it is hidden. Switching the set off must not drop it,
    // and since it was added last it follows Button2 in the expected list.
    rig.model.setOrAddAssignmentSelection("ButtonGroupC", VX::IAssignmentSupport::eSelectAddToggle);
    rig.picture->enablePageSet(1, false);
    for (const std::string& id : groups())
    {
        EXPECT_TRUE(elements.at(id)->isVisible()) << id;
        EXPECT_TRUE(elements.at(id)->isEnabled()) << id;
    }
    for (const auto& weakTwin : rig.picture->getGroupNaviButtons())
        EXPECT_FALSE(weakTwin.lock()->isVisible());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(selectedIn(rig.model), (Names{"Button2", "ButtonGroupC"})) << "coming back keeps the selection";

    // The knob set switches only its menu.
    rig.picture->enablePageSet(0, false);
    EXPECT_FALSE(rig.picture->getPageMenu(0)->isVisible());
    for (const auto& [id, element] : elements)
        EXPECT_TRUE(element->isVisible()) << id;
}

TEST(GrovelleHalvarPicture, SelectionMarksAndLabelVisibility)
{
    tRig rig;
    const auto& elements = rig.picture->getElementWidgets();
    rig.picture->deselectAssignment();
    rig.picture->selectAssignment("EncoderKnob3");
    // No element has this id. The call must neither create an entry nor take the mark from
    // EncoderKnob3, which is still the selected one below.
    rig.picture->selectAssignment("ButtonKnobCap3");
    EXPECT_EQ(elements.size(), 92u) << "an id without an element adds none";
    // Hides labels, not elements: each element stays visible, and the selected one keeps its
    // label.
    rig.picture->setLabelVisibility(false);
    for (const auto& [id, element] : elements)
    {
        EXPECT_TRUE(element->isVisible()) << id;
        EXPECT_EQ(element->isLabelShown(), id == "EncoderKnob3") << id;
    }
    EXPECT_EQ(attribute(*elements.at("EncoderKnob3"), "selected"), "true");
    EXPECT_FALSE(rig.picture->useAutoSelectionFrameForAssignment("Nothing"));
    EXPECT_TRUE(rig.picture->wantsSelectionHandling("Nothing"));
    EXPECT_TRUE(rig.picture->supportsLabelVisibility("EncoderKnob3"));

    rig.picture->enablePageSet(2, true);
    // Turning labels on again must not bring back an element that page set 2 has hidden;
    // EncoderKnob1 serves as the counterexample that stays visible.
    rig.picture->setLabelVisibility(true);
    EXPECT_FALSE(elements.at("ButtonIn1")->isVisible()) << "a disabled element stays hidden";
    EXPECT_TRUE(elements.at("ButtonIn1")->getStyle().str() == "ButtonIn1");
    EXPECT_TRUE(elements.at("EncoderKnob1")->isVisible());
    rig.picture->deselectAssignment();
    EXPECT_EQ(attribute(*elements.at("EncoderKnob3"), "selected"), "false");
}

/// The picture in the project's skin, painted off screen.
class HalvarPaintedPicture : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        // The base sets up the pane before the skin is loaded and the picture inserted. The rig is
        // a member, so its model and picture already exist by now.
        ProjectSkinPane::SetUp();
        useProjectSkin(kSize, "default.css");
        m_pRoot->insertChild(m_aRig.picture, "Picture");
        m_aRig.picture->setPos(VX::GP::Point{0, 0});
        m_aRig.picture->setSize(kSize);
        paintSettled();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        // Releases the root's share of the picture while the rig's model is still alive. Members
        // of this class are destroyed before the base, so a picture left in the root could outlast
        // the model it points to.
        m_pRoot->clearChildren();
        ProjectSkinPane::TearDown();
    }

    static constexpr VX::GP::Point kSize{1000, 660};
    tRig m_aRig;
};

TEST_F(HalvarPaintedPicture, ASelectedElementAndTheTwinsWearTheSheetsLooks)
{
    using VX::UIA::Testing::checkPixels;
    // These pixel values have to agree with the loaded skin; a colour changed in the sheets must
    // be changed here too.
    constexpr std::uint32_t kAccent = 0xFF3D8FD6;
    constexpr std::uint32_t kSelectedFill = 0xFF24466A;
    constexpr std::uint32_t kPlainBorder = 0xFF17181B;
    constexpr std::uint32_t kTwinFill = 0xFF6B4A12;
    const auto& elements = m_aRig.picture->getElementWidgets();
    // A probe on the left border and one just inside it, half way down.
    const auto edge = [](const TWL::Widget& widget)
    {
        const VX::GP::Rect drawn = paneRect(widget);
        // With y1 = 100 and y2 = 120 the probe lies at y = 110 in the leftmost column, away from
        // the corners.
        return VX::GP::Point{drawn.x1, (drawn.y1 + drawn.y2) / 2};
    };
    const VX::GP::Point mute = edge(*elements.at("ButtonMute"));
    const VX::GP::Point solo = edge(*elements.at("ButtonSolo"));

    // The selected fill shows where the element's label and face leave its ground uncovered.
    const auto fillPixels = [&](const VX::UIA::Picture& picture)
    {
        // Right and bottom edges are excluded: x1 = 10 and x2 = 30 scan columns 10 to 29.
        const VX::GP::Rect drawn = paneRect(*elements.at("ButtonMute"));
        int count = 0;
        for (int y = drawn.y1; y < drawn.y2; ++y)
            for (int x = drawn.x1; x < drawn.x2; ++x)
                count += VX::UIA::Testing::pixelAt(picture, x, y) == kSelectedFill ? 1 : 0;
        return count;
    };

    m_aRig.picture->selectAssignment("ButtonMute");
    const VX::UIA::Picture& selected = paintSettled();
    // checkPixels gives an empty string when every probe matches. ButtonSolo is the control: its
    // border must stay plain while ButtonMute is selected.
    EXPECT_EQ(checkPixels(selected, {{mute.x, mute.y, kAccent}, {solo.x, solo.y, kPlainBorder}}), "");
    EXPECT_GT(fillPixels(selected), 0);
    m_aRig.picture->deselectAssignment();
    const VX::UIA::Picture& plain = paintSettled();
    EXPECT_EQ(checkPixels(plain, {{mute.x, mute.y, kPlainBorder}}), "");
    // Zero here shows that the selected colour does not occur in the plain look, which gives the
    // count above its meaning.
    EXPECT_EQ(fillPixels(plain), 0);

    // The twins stand where the group buttons are, in the twins' colours only while pad pages are on.
    std::vector<VX::GP::Point> twins;
    // Probe points are taken while the twins are still hidden, and the same points are used for
    // the pictures before and after the switch.
    for (const auto& weak : m_aRig.picture->getGroupNaviButtons())
        twins.push_back(edge(*weak.lock()));
    ASSERT_EQ(twins.size(), 8u);
    const VX::UIA::Picture& before = paintSettled();
    // Three pixels in from the left edge the probe is past the border and on the fill. A non-empty
    // result means the twin's colour is not there.
    for (const VX::GP::Point& twin : twins)
        EXPECT_NE(checkPixels(before, {{twin.x + 3, twin.y, 0xFF6B4A12u}}), "") << "hidden";
    m_aRig.picture->enablePageSet(1, true);
    const VX::UIA::Picture& shown = paintSettled();
    // Amber keys, the current page's (the first) lit.
    for (std::size_t k = 0; k < twins.size(); ++k)
        EXPECT_EQ(checkPixels(shown, {{twins[k].x, twins[k].y, kPlainBorder},
                                      {twins[k].x + 3, twins[k].y, k == 0 ? 0xFFD68F3Du : kTwinFill}}),
                  "")
            << k;
}

} // namespace
} // namespace GrovelleHalvarPictureTests
