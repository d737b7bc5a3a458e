/*
 * Fills a left or right deck section from one shared side layout. The bars and controls are mostly
 * the same for both sides; the deck index picks the letters, the outer and effect bars and the
 * page menu, and the alignment mirrors the rows. Elements are inserted in the order in which they
 * are to stand in their bars.
 */
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/DeckoraJogDeckWidgets.h"
#include "vx/twl/Label.h"

namespace VX
{

namespace
{

/// A bar in `parent` under `name` with the alignment and no class; with `sized` maximum breadth and length
/// by extent.
std::shared_ptr<TWL::Bar> insertJogSideBar(TWL::Bar& parent, const char* name,
                                           TWL::eWidgetAlignment alignment, bool sized)
{
    return DETAIL::insertPanel(parent, name, alignment, nullptr,
                               sized ? DETAIL::ePanelSizing::eBreadthMaxAndLengthByExtent
                                     : DETAIL::ePanelSizing::eNone);
}

} // namespace

DeckoraJogSideDeckWidget::DeckoraJogSideDeckWidget(Model* model, DeckoraJogDeckPicture& picture,
                                                   eDeckType deck)
    : DeckoraJogDeckSectionWidget(model, picture)
{
    m_eDeckType = deck;
}

DeckoraJogSideDeckWidget::~DeckoraJogSideDeckWidget() = default;

void DeckoraJogSideDeckWidget::createElements()
{
    const tDeckoraJogSideLayout& layout = picture().getLayout().aSide;
    // Any type but eDeckLeft counts as the right deck. Deck 0 gives section 0 and deck 1 gives
    // section 2, which leaves section 1 to the mixer.
    const unsigned deck = m_eDeckType == eDeckLeft ? 0 : 1;
    const unsigned section = 2 * deck;
    const char* letters = layout.arrLetters[deck];
    // The right deck is the left one mirrored, its fader on the outer edge.
    const TWL::eWidgetAlignment outward = deck == 0 ? TWL::eAlignLeftToRight : TWL::eAlignRightToLeft;
    const tDeckoraJogBar& outer = layout.arrOuterBars[deck];

    const std::shared_ptr<TWL::Bar>& layer = createLayerBar(deck == 0 ? "PageLeft" : "PageRight");
    // The outer bar is the first child of the left deck and the last of the right one, hence the
    // second test at the end. A null name means the layout has no such bar.
    if (deck == 0 && outer.szName != nullptr)
        insertBar(layer, outer, section, nullptr);
    for (const tDeckoraJogBar& bar : layout.arrFXBars[deck])
        insertBar(layer, bar, section, nullptr);
    // Without a caption no menu is made, and getPageMenu() then returns null for this deck.
    if (layout.arrPageMenus[deck] != nullptr)
        insertPageMenu(*layer, layout.arrPageMenus[deck]);

    auto upper = insertJogSideBar(*layer, "PageUpper", TWL::eAlignTopToBottom, false);
    insertBar(upper, {"PageRow", outward, false, layout.collUpperRow}, section, letters);

    auto lower = insertJogSideBar(*layer, "PageLower", outward, false);
    // The fader column goes in before the buttons, so the outward alignment puts it at the left on
    // the left deck and at the right on the right deck.
    insertBar(lower, layout.aFaderColumn, section, letters);
    auto buttons = insertJogSideBar(*lower, "PageLowerButtons", TWL::eAlignTopToBottom, true);
    for (const tDeckoraJogBar& bar : layout.collButtonBars)
        insertBar(buttons, bar, section, letters);

    if (deck != 0 && outer.szName != nullptr)
        insertBar(layer, outer, section, nullptr);
}

} // namespace VX
