// Picking a picture's controls by keys: the direction rule over rectangles, and a picture's walk over its
// elements as a press selects them (only the shown, enabled, selectable ones of the current section).
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/PictureKeyMoves.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestPicture.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/Pane.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PictureKeyTests
{
namespace
{

using VX::AssignableWidgetBase;
using VX::ControllerWidget;
using VX::eKeyMove;
using VX::GP::Point;
using VX::GP::Rect;
using VX::TESTING::TestModel;
using Names = std::vector<std::string>;
namespace TWL = VX::TWL;

/// A small groove box: three knobs and a button in the top row (the button smaller and a little lower), a
/// grid of two by two pads below the first two knobs, and a wide strip along the foot.
///
///     Knob1 Knob2 Knob3      Button1
///     Pad1  Pad2
///     Pad3  Pad4
///     Touchstrip.........
const std::vector<std::pair<std::string, Rect>> s_aGrooveBox = {
    {"Knob1", Rect{10, 10, 50, 50}},         {"Knob2", Rect{60, 10, 100, 50}},
    {"Knob3", Rect{110, 10, 150, 50}},       {"Button1", Rect{200, 14, 230, 40}},
    {"Pad1", Rect{10, 70, 50, 110}},         {"Pad2", Rect{60, 70, 100, 110}},
    {"Pad3", Rect{10, 120, 50, 160}},        {"Pad4", Rect{60, 120, 100, 160}},
    {"Touchstrip", Rect{10, 180, 150, 200}},
};

std::vector<Rect> grooveBoxRects()
{
    std::vector<Rect> rects;
    for (const auto& [name, rect] : s_aGrooveBox)
        rects.push_back(rect);
    return rects;
}

std::size_t indexOf(const std::string& name)
{
    for (std::size_t index = 0; index < s_aGrooveBox.size(); ++index)
        if (s_aGrooveBox[index].first == name)
            return index;
    return VX::DETAIL::s_nNoKeyTarget;
}

std::string nameAt(std::size_t index)
{
    return index < s_aGrooveBox.size() ? s_aGrooveBox[index].first : "-";
}

const char* moveName(eKeyMove move)
{
    switch (move)
    {
    case eKeyMove::eLeft:
        return "Left";
    case eKeyMove::eRight:
        return "Right";
    case eKeyMove::eUp:
        return "Up";
    case eKeyMove::eDown:
        return "Down";
    case eKeyMove::eFirst:
        return "Home";
    case eKeyMove::eLast:
        return "End";
    }
    return "?";
}

} // namespace

TEST(PictureKeyMoves, ReadingOrderIsRowByRowFromTheTopLeft)
{
    Names names;
    for (const std::size_t index : VX::DETAIL::readingOrder(grooveBoxRects()))
        names.push_back(nameAt(index));
    EXPECT_EQ(names,
              (Names{"Knob1", "Knob2", "Knob3", "Button1", "Pad1", "Pad2", "Pad3", "Pad4", "Touchstrip"}))
        << "the smaller button a little lower still reads in the knobs' row";

    // A tall fader beside two rows belongs to the row it starts in; rectangles without height still count.
    const std::vector<Rect> mixed = {Rect{100, 0, 120, 100}, Rect{0, 60, 40, 80}, Rect{0, 5, 40, 25},
                                     Rect{50, 5, 50, 5}};
    EXPECT_EQ(VX::DETAIL::readingOrder(mixed), (std::vector<std::size_t>{2, 3, 0, 1}));
    EXPECT_TRUE(VX::DETAIL::readingOrder({}).empty());
}

TEST(PictureKeyMoves, EachArrowGoesToTheNearestControlThatWay)
{
    const struct
    {
        const char* from;
        eKeyMove move;
        const char* expected; ///< "-": none lies that way
    } table[] = {
        {"Knob1", eKeyMove::eRight, "Knob2"},
        {"Knob1", eKeyMove::eDown, "Pad1"},
        {"Knob1", eKeyMove::eLeft, "-"},
        {"Knob1", eKeyMove::eUp, "-"},
        {"Knob2", eKeyMove::eLeft, "Knob1"},
        {"Knob2", eKeyMove::eDown, "Pad2"},
        {"Knob3", eKeyMove::eRight, "Button1"}, // the smaller button lies in the row
        {"Knob3", eKeyMove::eDown, "Pad2"},     // nothing right below it: the nearest below
        {"Button1", eKeyMove::eLeft, "Knob3"},
        {"Button1", eKeyMove::eRight, "-"},
        {"Pad1", eKeyMove::eUp, "Knob1"},
        {"Pad1", eKeyMove::eRight, "Pad2"},
        {"Pad1", eKeyMove::eDown, "Pad3"},
        {"Pad4", eKeyMove::eUp, "Pad2"},
        {"Pad4", eKeyMove::eLeft, "Pad3"},
        {"Pad4", eKeyMove::eDown, "Touchstrip"},
        {"Pad3", eKeyMove::eDown, "Touchstrip"},
        {"Touchstrip", eKeyMove::eUp, "Pad4"}, // the one above its middle
        {"Touchstrip", eKeyMove::eLeft, "-"},  // the pads lie above it, not beside it
        {"Touchstrip", eKeyMove::eDown, "-"},
        {"Knob1", eKeyMove::eFirst, "-"}, // Home and End are no direction
    };
    const std::vector<Rect> rects = grooveBoxRects();
    for (const auto& row : table)
    {
        SCOPED_TRACE(std::string(row.from) + " " + moveName(row.move));
        EXPECT_EQ(nameAt(VX::DETAIL::nearestInDirection(rects, indexOf(row.from), row.move)), row.expected);
    }
    EXPECT_EQ(VX::DETAIL::nearestInDirection(rects, rects.size(), eKeyMove::eRight),
              VX::DETAIL::s_nNoKeyTarget);
}

namespace
{

/// The groove box as a picture over the test model in a 400 x 300 pane: each control an element placed by
/// hand, filed under section 0, as a device's picture makes it. A press selects as a click does.
class PictureKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_aPane.setSize(Point{400, 300});
        m_pPicture = std::make_shared<ControllerWidget>(&m_aModel);
        m_pPicture->style(TWL::eAlignTopToBottom, nullptr);
        for (const auto& [name, rect] : s_aGrooveBox)
            place(*m_pPicture, name, rect);
        m_aModel.sigSelectionChanged.connect([this] { ++m_nSelectionChanges; });
        m_aPane.setRoot(m_pPicture, "Picture");
        settle();
    }

    std::shared_ptr<AssignableWidgetBase> place(TWL::Widget& parent, const std::string& name,
                                                const Rect& rect)
    {
        const std::shared_ptr<TWL::Widget> owner = parent.shared_from_this();
        auto element =
            std::dynamic_pointer_cast<AssignableWidgetBase>(m_pPicture->insertAssignableWidget<TWL::Button>(
                owner, name, name, name, TWL::eAlignTopToBottom, false, false, false, true, false));
        element->setNoAlign(true);
        element->setMinSize(Point{});
        element->setPos(Point{rect.x1, rect.y1});
        element->setSize(Point{rect.getWidth(), rect.getHeight()});
        m_mapElements[name] = element;
        return element;
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            VX::GP::Region dirty;
            m_aPane.update(dirty);
        }
    }

    /// The model's selection: the selected controls, or the control shown without assignment.
    Names selected() const
    {
        Names names;
        const auto* selection = m_aModel.getSectionSelection(m_aModel.getCurrentDeviceSection());
        for (const auto& row : selection->m_vecRows)
            names.push_back(row.getName());
        if (!selection->m_strUnassignedControl.empty())
            names.push_back(selection->m_strUnassignedControl);
        return names;
    }

    /// The move with the whole pane in view; the name of the element given, "-" for none.
    std::string move(eKeyMove key, const Rect& view = Rect{0, 0, 400, 300})
    {
        const std::optional<ControllerWidget::tKeyTarget> target = m_pPicture->selectByKey(key, view);
        return target ? target->m_strName : "-";
    }

    VX::TWL::TEST::RegionPool m_aPool;
    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>();
    TestModel& m_aModel = *m_pOwnedModel;
    TWL::Pane m_aPane;
    std::shared_ptr<ControllerWidget> m_pPicture;
    std::map<std::string, std::shared_ptr<AssignableWidgetBase>> m_mapElements;
    int m_nSelectionChanges = 0;
};

} // namespace

TEST_F(PictureKeyTest, TheKeysWalkThePictureSelectingEachControlAsAPressDoes)
{
    const struct
    {
        eKeyMove key;
        const char* selected;
    } walk[] = {
        {eKeyMove::eFirst, "Knob1"},     {eKeyMove::eRight, "Knob2"}, {eKeyMove::eRight, "Knob3"},
        {eKeyMove::eRight, "Button1"},   {eKeyMove::eDown, "Pad2"},   {eKeyMove::eDown, "Pad4"},
        {eKeyMove::eDown, "Touchstrip"}, {eKeyMove::eUp, "Pad4"},     {eKeyMove::eLeft, "Pad3"},
        {eKeyMove::eUp, "Pad1"},         {eKeyMove::eUp, "Knob1"},    {eKeyMove::eLast, "Touchstrip"},
    };
    for (const auto& step : walk)
    {
        SCOPED_TRACE(std::string(moveName(step.key)) + " to " + step.selected);
        const int changes = m_nSelectionChanges;
        EXPECT_EQ(move(step.key), step.selected);
        EXPECT_EQ(selected(), Names{step.selected}) << "the model's selection, as a press makes it";
        EXPECT_EQ(m_nSelectionChanges, changes + 1);
    }

    // At the edge the selection stays, and the control that holds it is given to be shown.
    const int changes = m_nSelectionChanges;
    EXPECT_EQ(move(eKeyMove::eDown), "Touchstrip");
    EXPECT_EQ(selected(), Names{"Touchstrip"});
    EXPECT_EQ(m_nSelectionChanges, changes);
}

TEST_F(PictureKeyTest, TheMoveStartsFromTheSelectionWhoeverMadeIt)
{
    // A click on a pad, then an arrow: from the pad.
    EXPECT_EQ(move(eKeyMove::eFirst), "Knob1");
    m_mapElements["Pad4"]->select(VX::IAssignmentSupport::eSelectReplace);
    EXPECT_EQ(move(eKeyMove::eLeft), "Pad3");
    // The model's own change (a touch on the hardware).
    m_aModel.setAssignmentSelectionTo("Knob3");
    EXPECT_EQ(move(eKeyMove::eRight), "Button1");
    // Of several selected controls, the model's current one.
    m_aModel.setAssignmentSelectionTo("Pad1");
    m_aModel.setOrAddAssignmentSelection("Pad2", VX::IAssignmentSupport::eSelectAddToggle);
    EXPECT_EQ(move(eKeyMove::eDown), "Pad4");
    EXPECT_EQ(selected(), Names{"Pad4"}) << "the move selects one control";
}

TEST_F(PictureKeyTest, WithNothingSelectedTheFirstControlInViewIsSelected)
{
    ASSERT_TRUE(selected().empty());
    // The view shows the pads and the strip only (the picture is scrolled down).
    EXPECT_EQ(move(eKeyMove::eRight, Rect{0, 65, 400, 300}), "Pad1");
    m_aModel.clearAssignmentSelection();
    EXPECT_EQ(move(eKeyMove::eUp, Rect{0, 175, 400, 300}), "Touchstrip");
    m_aModel.clearAssignmentSelection();
    EXPECT_EQ(move(eKeyMove::eDown, Rect{500, 500, 600, 600}), "Knob1") << "none in view: the first of all";
    m_aModel.clearAssignmentSelection();
    EXPECT_EQ(move(eKeyMove::eLast, Rect{0, 0, 100, 40}), "Touchstrip") << "End whatever is in view";
}

TEST_F(PictureKeyTest, OnlyShownEnabledSelectableControlsCount)
{
    m_mapElements["Knob2"]->setVisible(false);
    m_mapElements["Knob3"]->setEnabled(false);
    m_mapElements["Button1"]->setAttribute("ignoreWidget", "true");
    // A control inside a panel that does not show.
    auto hidden = std::make_shared<TWL::Bar>();
    m_pPicture->insertChild(hidden, "HiddenPanel").style(TWL::eAlignTopToBottom, nullptr);
    hidden->setNoAlign(true);
    hidden->setPos(Point{0, 0});
    hidden->setSize(Point{400, 300});
    place(*hidden, "Encoder1", Rect{60, 10, 100, 50});
    hidden->setActive(false);
    // An element that is no control of the picture's registry (unbound) is no target either.
    auto unbound =
        std::dynamic_pointer_cast<AssignableWidgetBase>(m_pPicture->insertAssignableWidget<TWL::Button>(
            m_pPicture, "Pedal", "Pedal", "Pedal", TWL::eAlignTopToBottom, false, false, false, true, true));
    unbound->setNoAlign(true);
    unbound->setPos(Point{160, 10});
    unbound->setSize(Point{30, 40});
    settle();

    std::vector<ControllerWidget::tKeyTarget> targets;
    m_pPicture->collectKeyTargets(targets);
    Names names;
    for (const auto& target : targets)
        names.push_back(target.m_strName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"Knob1", "Pad1", "Pad2", "Pad3", "Pad4", "Touchstrip"}));

    EXPECT_EQ(move(eKeyMove::eFirst), "Knob1");
    EXPECT_EQ(move(eKeyMove::eRight), "Pad2") << "past the hidden, the disabled and the ignored ones";
    EXPECT_EQ(move(eKeyMove::eUp), "Knob1");
}

namespace
{

/// The test device's picture in three sections (their elements all filed under section 0 as built, each
/// shown only in its own section), in a pane of 600 x 400.
class SectionPictureKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_aPane.setSize(Point{600, 400});
        m_pPicture = VX::TESTING::TestPicture::create(m_aModel);
        m_aPane.setRoot(m_pPicture, "Picture");
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            VX::GP::Region dirty;
            m_aPane.update(dirty);
        }
    }
    std::string move(eKeyMove key)
    {
        const auto target = m_pPicture->selectByKey(key, Rect{0, 0, 600, 400});
        return target ? target->m_strName : "-";
    }

    VX::TWL::TEST::RegionPool m_aPool;
    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>("Test Device", 3);
    TestModel& m_aModel = *m_pOwnedModel;
    TWL::Pane m_aPane;
    std::shared_ptr<VX::TESTING::TestPicture> m_pPicture;
};

} // namespace

TEST_F(SectionPictureKeyTest, OnlyTheCurrentSectionsControlsCount)
{
    EXPECT_EQ(move(eKeyMove::eFirst), "Knob1");
    EXPECT_EQ(move(eKeyMove::eLast), "Encoder1");
    EXPECT_EQ(move(eKeyMove::eRight), "Encoder1") << "the other sections' controls do not show";

    // The model switches, and the picture follows it as the main window makes it.
    m_aModel.selectDeviceSection(1);
    m_pPicture->showDeviceSection(1);
    settle();
    ASSERT_EQ(m_aModel.getCurrentDeviceSection(), 1u);
    EXPECT_EQ(move(eKeyMove::eFirst), "Knob3");
    EXPECT_EQ(move(eKeyMove::eDown), "Pad1");
    EXPECT_EQ(move(eKeyMove::eLast), "Strip1") << "a control the template does not have is still picked";
    const auto* selection = m_aModel.getSectionSelection(1);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->m_strUnassignedControl, "Strip1") << "shown with nothing to edit, as a click does";
    EXPECT_EQ(move(eKeyMove::eUp), "Fader1") << "from the control shown without assignment";
}

} // namespace PictureKeyTests
