/*
 * Gives a deck of the R5 picture a page menu whose entries are set up when it opens; a deck that
 * never calls insertPageMenu returns a null menu.
 */
#include "vx/mapwright/DeckoraTrelkinR5DeckWidget.h"

#include "vx/mapwright/DeckoraTrelkinR5Widget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

DeckoraTrelkinR5DeckWidget::DeckoraTrelkinR5DeckWidget(Model* model, DeckoraTrelkinR5Widget& picture)
    : DeckoraSectionWidget(model, picture), IGuiSinglePageSupport(model), m_pR5Picture(&picture)
{
}

DeckoraTrelkinR5DeckWidget::~DeckoraTrelkinR5DeckWidget() = default;

void DeckoraTrelkinR5DeckWidget::updatePageEntries(unsigned pageSet)
{
    // Only page set 0 is passed on, so calls for other sets do nothing.
    if (pageSet == 0)
        IGuiSinglePageSupport::updatePageEntries(pageSet);
}

std::shared_ptr<TWL::ButtonMenu> DeckoraTrelkinR5DeckWidget::getPageMenu(unsigned)
{
    return m_pPageMenu;
}

void DeckoraTrelkinR5DeckWidget::insertPageMenu(TWL::Widget& parent, const std::string& caption)
{
    m_pPageMenu = std::make_shared<TWL::ButtonMenu>();
    parent.insertChild(m_pPageMenu, "PageSelectionMenu");
    m_pPageMenu->style(caption, "AT1PageSelectionStyle");
    // The menu belongs to the deck's tree: the deck is there whenever the menu opens.
    std::weak_ptr<TWL::ButtonMenu> menu = m_pPageMenu;
    // The handler holds the menu weakly: a captured shared_ptr would let the menu keep itself
    // alive through its own signal.
    m_pPageMenu->connect<TWL::ButtonMenu::eSignalOpening>([this, menu]() { setupPageMenuEntries(0, menu); });
}

} // namespace VX
