// The Grovelle Pipsa and Pipsa MK2 pictures over the real models: the tree and its wiring, the pad
// page marks on the pads, GROUP leaving the picture while pad pages are on, the arrows, the transport
// buttons of the two units.
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/GrovellePipsaModel.h"
#include "vx/mapwright/GrovellePipsaWidget.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/PictureSymbols.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GrovellePipsaPictureTests
{
namespace
{

namespace TWL = VX::TWL;
using Names = std::vector<std::string>;
using Element = VX::AssignableWidget<TWL::Button>;

/// The widget of the path of child names below `root`; null when one is missing.
std::shared_ptr<TWL::Widget> at(const TWL::Widget& root, const Names& path)
{
    // Walks down one name at a time. An empty path gives null, because `found` is set only by a
    // matching child. If several children share a name, the last one is taken.
    const TWL::Widget* widget = &root;
    std::shared_ptr<TWL::Widget> found;
    for (const std::string& name : path)
    {
        // Letting go of `found` does not end `widget`: its parent in the tree still holds it while
        // its children are searched.
        found = nullptr;
        for (const auto& child : widget->getChildren())
            if (child->getId().str() == name)
                found = child;
        if (!found)
            return nullptr;
        widget = found.get();
    }
    return found;
}

std::shared_ptr<Element> element(const TWL::Widget& root, const Names& path)
{
    // Null covers two cases, a path that does not exist and a widget that is not an assignable
    // button.
    return std::dynamic_pointer_cast<Element>(at(root, path));
}

std::string attribute(const TWL::Widget& widget, const char* name)
{
    const std::string* value = widget.getAttribute(name);
    return value ? *value : "<none>";
}

/// A set-up model and its picture.
template <class Instance, class Picture>
struct tRig
{
    // The picture takes the model's address and is made last, once the mapping exists. EXPECT is
    // used because a constructor cannot contain a gtest ASSERT.
    tRig() : modelHandle(VX::makeModel<Instance>(0)), model(*modelHandle)
    {
        EXPECT_TRUE(model.init());
        EXPECT_TRUE(model.initControllerAndMapping());
        picture = std::make_shared<Picture>(&model);
    }
    // The order of the members matters: `model` refers into the handle, and `picture`, declared
    // last, is destroyed first, while the model it points to still lives.
    VX::tModelHandle<Instance> modelHandle;
    Instance& model;
    std::shared_ptr<Picture> picture;
};

// The panel that holds the control rows; most paths below start from it.
const Names kMode = {"MainPanel", "LeftPanel", "ModePanel"};

// Takes the path by value, so extending it leaves `kMode` as it was.
Names withPath(Names path, std::initializer_list<std::string> more)
{
    path.insert(path.end(), more);
    return path;
}

TEST(GrovellePipsaPicture, TheTreeMenusAndInertParts)
{
    tRig<VX::GrovellePipsaInstanceModel, VX::GrovellePipsaWidget> rig;
    const TWL::Widget& picture = *rig.picture;
    EXPECT_EQ(picture.getChildren().back()->getId().str(), "BoxDragger");
    auto pageMenu =
        std::dynamic_pointer_cast<TWL::ButtonMenu>(at(picture, withPath(kMode, {"PageSelectionMenu"})));
    auto groupMenu = std::dynamic_pointer_cast<TWL::ButtonMenu>(
        at(picture, {"MainPanel", "RightPanel", "GroupSelectionMenu"}));
    // Both casts must have found a menu before their texts are read.
    ASSERT_TRUE(pageMenu && groupMenu);
    EXPECT_EQ(pageMenu->getText(), "Page1");
    EXPECT_EQ(groupMenu->getText(), "Group1");
    EXPECT_EQ(rig.picture->getPageMenu(0), pageMenu);
    // The model has just two page sets, yet index 2 also answers, with the menu of the pad pages.
    EXPECT_EQ(rig.picture->getPageMenu(2), groupMenu);

    // Every element id with its place and caption; the registered ones are those the model can select.
    struct tPlace
    {
        // `path` leads to the element in the tree, `id` is the control it stands for, `caption`
        // the text on its face, and `registered` whether the picture lists it as selectable.
        Names path;
        const char* id;
        const char* caption;
        bool registered;
    };
    // Child names give places, not control numbers. The pad rows run from the top while the pads
    // are numbered from the bottom, so row r and column c hold pad (4 - r) * 4 + c: row 1, column
    // 1 is Pad13, and row 4, column 4 is Pad4.
    const tPlace places[] = {
        {withPath(kMode, {"ControlRow1", "Button4"}), "Main", "MAIN", true},
        {withPath(kMode, {"ControlRow2", "Dial"}), "Dial", "DIAL", true},
        {withPath(kMode, {"ControlRow3", "Button1"}), "Nav", "NAV", true},
        {withPath(kMode, {"ControlRow3", "NavLeft"}), "Left", VX::s_szPictureArrowLeft, false},
        {withPath(kMode, {"ControlRow3", "NavRight"}), "Right", VX::s_szPictureArrowRight, false},
        {withPath(kMode, {"ControlRow3", "Button4"}), "Enter", "ENTER", true},
        {withPath(kMode, {"ControlRow4", "NoteRepeat"}), "Repeat", "REPEAT", true},
        {{"MainPanel", "LeftPanel", "TransportPanel", "ControlRow1", "Button2"},
         "Prev",
         VX::s_szPictureArrowLeft,
         true},
        {{"MainPanel", "FunctionPanel", "Button4"}, "Navigate", "VIEW", true},
        {{"MainPanel", "RightPanel", "PadPanel", "PadRow1", "Pad1"}, "Pad13", "13", true},
        {{"MainPanel", "RightPanel", "PadPanel", "PadRow4", "Pad4"}, "Pad4", "4", true},
    };
    const auto& registered =
        rig.picture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0);
    for (const tPlace& place : places)
    {
        SCOPED_TRACE(place.id);
        auto e = element(picture, place.path);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getAssignmentName(), place.id);
        EXPECT_EQ(e->getControl()->getText(), place.caption);
        // Checked both ways: a control must be listed, and the two navigation arrows must not be.
        EXPECT_EQ(registered.count(place.id) == 1, place.registered);
    }
    // "Nav", which no template assigns, is a control all the same: selected, it shows nothing to edit.
    auto nav = element(picture, withPath(kMode, {"ControlRow3", "Button1"}));
    EXPECT_TRUE(nav->isEnabled());
    EXPECT_EQ(attribute(*nav, "mouseInput"), "true");
    for (const char* arrow : {"NavLeft", "NavRight"})
    {
        // The arrows are not selected for editing. Their element is ignored and the face inside it
        // takes the mouse, so a click can step pages or templates.
        auto e = element(picture, withPath(kMode, {"ControlRow3", arrow}));
        EXPECT_EQ(attribute(*e, "ignoreWidget"), "true") << arrow;
        EXPECT_TRUE(e->getControl()->isEnabled()) << "the only enabled face";
        EXPECT_EQ(attribute(*e->getControl(), "mouseInput"), "true") << arrow;
        EXPECT_FALSE(e->getTextEdit()->isVisible()) << arrow;
    }
    // An ordinary element is the opposite case: its face is disabled.
    EXPECT_FALSE(element(picture, withPath(kMode, {"ControlRow1", "Button1"}))->getControl()->isEnabled());
    // Set 1, the pad pages, has the sixteen pads as its entries. The knob pages have none.
    EXPECT_EQ(rig.picture->getPageEntries(1).size(), 16u);
    EXPECT_TRUE(rig.picture->getPageEntries(0).empty());
}

/// Selects pad page `index` and whether each of pads 9 to 16 shows its face selected.
template <class Rig>
std::vector<bool> facesAfterSelecting(Rig& rig, unsigned long index)
{
    // The model is switched first, and then the picture is told to update, because it reads the
    // current page from the model.
    rig.model.selectPage(1, index);
    rig.picture->updatePageEntries(1);
    std::vector<bool> faces;
    for (unsigned pad = 9; pad <= 16; ++pad)
    {
        // Relies on pads 9 to 16 being entries of set 1, which the test of the tree confirms by
        // its count of sixteen.
        auto found = rig.picture->getPageEntries(1).find("Pad" + std::to_string(pad));
        faces.push_back(std::dynamic_pointer_cast<Element>(found->second)->getControl()->isSelected());
    }
    return faces;
}

TEST(GrovellePipsaPicture, ThePadOfTheCurrentPadPageShowsSelected)
{
    tRig<VX::GrovellePipsaInstanceModel, VX::GrovellePipsaWidget> rig;
    std::vector<std::string> names;
    rig.model.getAllPageNames(1, names);
    // Fills the template up to eight pad pages, the most the set allows, so that the indexes 5 and
    // 7 used below exist.
    while (names.size() < 8)
    {
        rig.model.addPage(1, "");
        rig.model.getAllPageNames(1, names);
    }
    ASSERT_EQ(names.size(), 8u);
    // Pads 1 to 8 are no page marks: a face selected there stays; every pad's label is refreshed.
    auto pad2 = std::dynamic_pointer_cast<Element>(rig.picture->getPageEntries(1).at("Pad2"));
    // A selection set by hand on a pad that marks no page; it must survive the three updates
    // below.
    pad2->getControl()->setSelected(true);
    auto pad3 = rig.picture->getPageEntries(1).at("Pad3");
    pad3->setLabelText("stale");

    //                                  Pad9   Pad10  Pad11  Pad12  Pad13  Pad14  Pad15  Pad16
    const std::vector<bool> first = {false, false, false, false, true, false, false, false};
    const std::vector<bool> sixth = {false, true, false, false, false, false, false, false};
    const std::vector<bool> eighth = {false, false, false, true, false, false, false, false};
    // The first four pages are marked on Pad13 to Pad16, the next four on Pad9 to Pad12. Index 0
    // gives Pad13, index 5 gives 9 + (5 - 4), that is Pad10, and index 7 gives Pad12.
    EXPECT_EQ(facesAfterSelecting(rig, 0), first);
    EXPECT_EQ(facesAfterSelecting(rig, 5), sixth);
    EXPECT_EQ(facesAfterSelecting(rig, 7), eighth);
    EXPECT_TRUE(pad2->getControl()->isSelected());
    EXPECT_EQ(pad3->getTextEdit()->getButton()->getText(), rig.model.getAssignmentLabel("Pad3"));
    // Without this line the comparison above would also pass if the model's own label were the
    // stale text.
    EXPECT_NE(pad3->getTextEdit()->getButton()->getText(), "stale");
}

TEST(GrovellePipsaPicture, PadPagesLeaveGroupOnThePictureUnselected)
{
    tRig<VX::GrovellePipsaInstanceModel, VX::GrovellePipsaWidget> rig;
    auto group = element(*rig.picture, withPath(kMode, {"ControlRow4", "GroupButton"}));
    auto pads = at(*rig.picture, {"MainPanel", "RightPanel", "PadPanel"});
    auto menu = rig.picture->getPageMenu(1);
    // "Group" is selected beforehand, so that its loss when the pad pages come on can be seen.
    rig.model.setAssignmentSelectionTo("Group");

    // GROUP selects the pad pages on the unit then: it stays on the picture, named, but not selected.
    rig.picture->enablePageSet(1, true);
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(group->getControl()->isVisible());
    EXPECT_EQ(group->getControl()->getText(), "GROUP");
    EXPECT_EQ(attribute(*group, "mouseInput"), "true");
    EXPECT_EQ(attribute(*pads, "hasMenu"), "true");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(rig.model.isAssignmentSelected("Group"));

    // Enabling the set has just cleared this selection. It is made again to show that switching
    // the set off does not touch it.
    rig.model.setAssignmentSelectionTo("Group");
    rig.picture->enablePageSet(1, false);
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(group->getControl()->isVisible());
    EXPECT_EQ(attribute(*pads, "hasMenu"), "false");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(rig.model.isAssignmentSelected("Group")) << "bringing GROUP back leaves the selection";

    // The knob pages' set only shows or hides its menu.
    rig.picture->enablePageSet(0, false);
    EXPECT_FALSE(rig.picture->getPageMenu(0)->isVisible());
    EXPECT_TRUE(group->isEnabled());
}

TEST(GrovellePipsaPicture, TheRightArrowStepsKnobPagesAndWithShiftTemplates)
{
    tRig<VX::GrovellePipsaInstanceModel, VX::GrovellePipsaWidget> rig;
    rig.model.addPage(0, "");
    rig.model.addTemplate("Second");
    // Adding a page and a template may change which one is current, so both are put back to the
    // first before the clicks.
    rig.model.selectTemplate(0);
    rig.model.selectPage(0, 0);
    std::vector<std::string> names;
    // The return value is the index of the current page; the names are merely a by-product here.
    ASSERT_EQ(rig.model.getAllPageNames(0, names), 0u);
    // A click on an arrow's face, with the modifier keys of the event.
    auto click = [&](const char* arrow, std::uint32_t modifiers)
    {
        // The click goes to the arrow's face, since that is the part which takes the mouse, and
        // the modifier keys travel in the event data.
        VX::UIA::MouseButtonEventData data;
        data.modifiers = modifiers;
        element(*rig.picture, withPath(kMode, {"ControlRow3", arrow}))
            ->getControl()
            ->onMouse(TWL::Widget::eMouseClick + 1, &data);
    };
    // Without Shift the page moves from 0 to 1 and the template stays at 0.
    click("NavRight", 0);
    EXPECT_EQ(rig.model.getAllPageNames(0, names), 1u);
    EXPECT_EQ(rig.model.getCurrentTemplateIndex(), 0u);
    // Alt is held as well, so Shift has to be recognised among other modifiers, not as the sole
    // one.
    click("NavRight", VX::UIA::eModShift | VX::UIA::eModAlt);
    EXPECT_EQ(rig.model.getCurrentTemplateIndex(), 1u);
    click("NavLeft", VX::UIA::eModShift);
    EXPECT_EQ(rig.model.getCurrentTemplateIndex(), 0u);
}

TEST(GrovellePipsaPicture, TheUnitsDifferInTheirRowsAndTransport)
{
    tRig<VX::GrovellePipsaInstanceModel, VX::GrovellePipsaWidget> mk1;
    tRig<VX::GrovellePipsaMK2InstanceModel, VX::GrovellePipsaMK2Widget> mk2;
    // Lists the controls of a row in the order of its children and skips children that are not
    // assignable buttons.
    auto ids = [](const TWL::Widget& picture, const Names& path)
    {
        Names found;
        for (const auto& child : at(picture, path)->getChildren())
            if (auto e = std::dynamic_pointer_cast<Element>(child))
                found.push_back(e->getAssignmentName());
        return found;
    };
    // Both units have the same four controls in this row, in a different order, so the lists are
    // compared unsorted.
    EXPECT_EQ(ids(*mk1.picture, withPath(kMode, {"ControlRow4"})),
              (Names{"Browse", "Sampling", "Group", "Repeat"}));
    EXPECT_EQ(ids(*mk2.picture, withPath(kMode, {"ControlRow4"})),
              (Names{"Group", "Browse", "Sampling", "Repeat"}));
    EXPECT_EQ(ids(*mk2.picture, withPath(kMode, {"ControlRow1"})), (Names{"F1", "F2", "F3", "Control"}));
    EXPECT_EQ(ids(*mk2.picture, withPath(kMode, {"ControlRow3"})), (Names{"Nav", "Left", "Right", "Main"}));

    const Names transport = {"MainPanel", "LeftPanel", "TransportPanel"};
    EXPECT_EQ(attribute(*at(*mk1.picture, transport), "forController"), "GVPMK1");
    EXPECT_EQ(attribute(*at(*mk2.picture, transport), "forController"), "GVPMK2");
    EXPECT_EQ(attribute(*at(*mk2.picture, transport), "isTransport"), "false");
    // The fourth place in the first transport row, which is "Grid" on both units.
    auto grid = [&](const TWL::Widget& picture) {
        return element(picture, withPath(transport, {"ControlRow1", "Button4"}));
    };
    // "false" means the button can follow the host's transport but does not at present. The MK2's
    // button lacks the attribute altogether.
    EXPECT_EQ(attribute(*grid(*mk1.picture), "asTransport"), "false");
    EXPECT_EQ(attribute(*grid(*mk2.picture), "asTransport"), "<none>");
    // A template change is when the transport marks are worked out again, so the missing attribute
    // is checked once more afterwards.
    mk2.picture->onTemplateChanged();
    EXPECT_EQ(attribute(*grid(*mk2.picture), "asTransport"), "<none>")
        << "the MK2's Grid never follows the host";
    EXPECT_TRUE(mk2.picture->findTransportEntry("Play"));
    EXPECT_FALSE(mk2.picture->findTransportEntry("Grid"));
    EXPECT_TRUE(mk1.picture->findTransportEntry("Grid"));
}

/// The picture in the project's skin, painted off screen.
class PipsaPaintedPicture : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    // The base class prepares the pane before the skin and the picture are put into it. The
    // painting at the end lets the layout settle, so the test can ask for real positions.
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(VX::GP::Point{820, 520}, "default.css");
        m_pRoot->insertChild(m_aRig.picture, "Picture");
        m_aRig.picture->setPos(VX::GP::Point{0, 0});
        m_aRig.picture->setSize(VX::GP::Point{820, 520});
        paintSettled();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        // The pane lets go of the picture before the base class tears down. The fixture's own
        // share goes later, together with the model.
        m_pRoot->clearChildren();
        ProjectSkinPane::TearDown();
    }

    tRig<VX::GrovellePipsaInstanceModel, VX::GrovellePipsaWidget> m_aRig;
};

TEST_F(PipsaPaintedPicture, ThePadPanelIsFramedWhilePadPagesAreOn)
{
    auto pads = at(*m_aRig.picture, {"MainPanel", "RightPanel", "PadPanel"});
    const VX::GP::Rect drawn = paneRect(*pads);
    // A panel without a size would put the probe at a meaningless place, so the test stops here in
    // that case.
    ASSERT_GT(drawn.x2 - drawn.x1, 300) << "the skin gives the pad panel its size";
    // A point on the panel's left edge at half its height, where the frame is drawn.
    const VX::GP::Point probe{drawn.x1, (drawn.y1 + drawn.y2) / 2};
    constexpr std::uint32_t kAccent = 0xFF3D8FD6;
    m_aRig.picture->enablePageSet(1, true);
    // The panel is marked for repainting by hand, so the next painting shows its new state.
    pads->setInvalid();
    // `checkPixels` returns an empty text when the colours match. The check after the switch-off
    // therefore expects a text that is not empty.
    EXPECT_EQ(VX::UIA::Testing::checkPixels(paintSettled(), {{probe.x, probe.y, kAccent}}), "");
    m_aRig.picture->enablePageSet(1, false);
    pads->setInvalid();
    EXPECT_NE(VX::UIA::Testing::checkPixels(paintSettled(), {{probe.x, probe.y, kAccent}}), "");
}

} // namespace
} // namespace GrovellePipsaPictureTests
