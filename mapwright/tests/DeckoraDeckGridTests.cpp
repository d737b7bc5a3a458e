// The first-generation deck pictures (R3, R5) in the project's skin, as a person reads them: every drawing
// sits centred in its plate under the plate's centred name and label; the side decks' plates stand in
// evenly spaced columns, the mirrored right deck starting its columns where the left one does; and each
// channel strip of the mixer keeps its buttons in line with its knobs.
#include "DeckPictureRig.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace DeckoraDeckGridTests
{
namespace
{

using DeckPictureRig::collectElements;
using VX::GP::Rect;
namespace TWL = VX::TWL;

struct tDeckCase
{
    const char* name;
    VX::tControllerModelBinding row;
};

void PrintTo(const tDeckCase& deck, std::ostream* out)
{
    *out << deck.name;
}

const tDeckCase s_aDecks[] = {
    {"R3", {"Deckora Trelkin R3", 1, &VX::makeDeckoraTrelkinR3Controller}},
    {"R5", {"Deckora Trelkin R5", 1, &VX::makeDeckoraTrelkinR5Controller}},
};

constexpr unsigned s_nLeftDeck = 0;
constexpr unsigned s_nMixer = 1;
constexpr unsigned s_nRightDeck = 2;

class DeckGridTest : public DeckPictureRig::DeckPictureTest, public ::testing::WithParamInterface<tDeckCase>
{
protected:
    DeckGridTest() : DeckPictureTest(GetParam().row, "mwgrid") {}

    /// The controls of a section as laid out in the skin, the section shown.
    std::vector<VX::AssignableWidgetBase*> shownControls(unsigned section)
    {
        m_pPicture->choosePanelWidget(section, true, true);
        paintSettled();
        std::vector<VX::AssignableWidgetBase*> elements;
        collectElements(*m_pPicture->getStack()->getChildren().at(section), elements);
        return elements;
    }

    /// The left edges of the plates of a side deck, each once, left to right.
    std::set<int> columnsOf(unsigned section)
    {
        std::set<int> lefts;
        for (const VX::AssignableWidgetBase* element : shownControls(section))
            lefts.insert(paneRect(*element).x1);
        return lefts;
    }
};

/// The element's drawing: its child "Button".
const TWL::Widget* drawingOf(const VX::AssignableWidgetBase& element)
{
    for (const auto& child : element.getChildren())
        if (child->getId().str() == "Button")
            return child.get();
    return nullptr;
}

/// Every widget of the name below `root`.
void collectNamed(const TWL::Widget& root, const std::string& name, std::vector<const TWL::Widget*>& out)
{
    for (const auto& child : root.getChildren())
    {
        if (child->getId().str() == name)
            out.push_back(child.get());
        collectNamed(*child, name, out);
    }
}

} // namespace

TEST_P(DeckGridTest, EveryDrawingSitsCentredInItsPlate)
{
    std::size_t drawings = 0;
    for (const unsigned section : {s_nLeftDeck, s_nMixer, s_nRightDeck})
        for (const VX::AssignableWidgetBase* element : shownControls(section))
        {
            const TWL::Widget* drawing = drawingOf(*element);
            ASSERT_NE(drawing, nullptr) << element->getAssignmentName();
            const Rect plate = paneRect(*element);
            const Rect drawn = paneRect(*drawing);
            ASSERT_GT(drawn.getWidth(), 0) << element->getAssignmentName();
            ++drawings;
            // Twice the centres, so that an odd difference of widths leaves one pixel either way.
            EXPECT_LE(std::abs((drawn.x1 + drawn.x2) - (plate.x1 + plate.x2)), 1)
                << element->getAssignmentName() << " in section " << section << ": drawing at " << drawn.x1
                << ".." << drawn.x2 << ", plate " << plate.x1 << ".." << plate.x2;
        }
    EXPECT_GT(drawings, 0u);
}

TEST_P(DeckGridTest, TheSideDecksPlatesStandInEvenlySpacedColumns)
{
    const std::set<int> left = columnsOf(s_nLeftDeck);
    const std::set<int> right = columnsOf(s_nRightDeck);
    for (const auto& [section, columns] : {std::pair{s_nLeftDeck, left}, {s_nRightDeck, right}})
    {
        SCOPED_TRACE(section);
        ASSERT_GE(columns.size(), 3u);
        const int pitch = *std::next(columns.begin()) - *columns.begin();
        int previous = *columns.begin();
        for (auto it = std::next(columns.begin()); it != columns.end(); ++it)
        {
            EXPECT_EQ(*it - previous, pitch) << "a plate out of the columns at x " << *it;
            previous = *it;
        }
    }
    EXPECT_EQ(*right.begin(), *left.begin())
        << "the mirrored deck starts its columns where the left one does";
    EXPECT_EQ(right.size(), left.size());
}

TEST_P(DeckGridTest, EachChannelStripKeepsItsButtonsInLineWithItsKnobs)
{
    shownControls(s_nMixer);
    std::vector<const TWL::Widget*> strips;
    collectNamed(*m_pPicture->getStack()->getChildren().at(s_nMixer), "ChannelStrip", strips);
    ASSERT_GE(strips.size(), 2u);
    for (const TWL::Widget* strip : strips)
    {
        std::vector<VX::AssignableWidgetBase*> elements;
        collectElements(*strip, elements);
        ASSERT_FALSE(elements.empty());
        std::set<int> lefts;
        for (const VX::AssignableWidgetBase* element : elements)
            lefts.insert(paneRect(*element).x1);
        EXPECT_EQ(lefts.size(), 1u) << "the strip of " << elements.front()->getAssignmentName()
                                    << " has plates at " << lefts.size() << " left edges";
    }
}

INSTANTIATE_TEST_SUITE_P(FirstGenerationDecks, DeckGridTest,
                         ::testing::ValuesIn(std::begin(s_aDecks), std::end(s_aDecks)),
                         [](const ::testing::TestParamInfo<tDeckCase>& info) { return info.param.name; });

} // namespace DeckoraDeckGridTests
