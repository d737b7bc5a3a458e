/*
 * Builds the picture of a jog deck from a layout table. The base picture makes a left, a mixer and
 * a right section widget, lets each create its own elements and then shows the three together. The
 * paged picture adds page support: it passes menu lookups and titles to the widget of the model's
 * current device section, and refreshes labels for the section the picture shows. The section
 * widget base turns the table's bars and controls into widgets registered with the picture, and
 * can hold one page menu.
 */
#include "vx/gp/Format.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/DeckoraJogDeckWidgets.h"
#include "vx/mapwright/IAssignable.h"
#include "vx/mapwright/INavigationWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/SelectableTextEdit.h"

namespace VX
{

namespace
{
/// The mixer's section, which has no page menu.
constexpr unsigned s_nPagedMixerSection = 1;
} // namespace

// Only the layout's address is kept, so the layout must outlive the picture; the section widgets
// read it again through getLayout().
DeckoraJogDeckPicture::DeckoraJogDeckPicture(Model* model, const tDeckoraJogDeckLayout& layout)
    : DeckoraSectionPicture(model), m_pLayout(&layout)
{
}

DeckoraJogDeckPicture::~DeckoraJogDeckPicture() = default;

void DeckoraJogDeckPicture::buildSections()
{
    Model* model = getModel();
    // Each widget is complete before createElements() runs, because that call registers controls
    // with this picture. Control names come last, when all three sections have their elements.
    auto left = std::make_shared<DeckoraJogSideDeckWidget>(model, *this, DeckoraSectionWidget::eDeckLeft);
    left->createElements();
    auto master = std::make_shared<DeckoraJogMasterDeckWidget>(model, *this);
    master->createElements();
    auto right = std::make_shared<DeckoraJogSideDeckWidget>(model, *this, DeckoraSectionWidget::eDeckRight);
    right->createElements();
    showSections(left, master, right);
    DETAIL::showControlNames(*this, model);
}

DeckoraJogDeckPagedPicture::DeckoraJogDeckPagedPicture(Model* model, const tDeckoraJogDeckLayout& layout)
    : DeckoraJogDeckPicture(model, layout), IGuiSinglePageSupport(model)
{
}

DeckoraJogDeckPagedPicture::~DeckoraJogDeckPagedPicture() = default;

std::shared_ptr<TWL::ButtonMenu> DeckoraJogDeckPagedPicture::getPageMenu(unsigned pageSet)
{
    Model* model = getModel();
    if (model == nullptr)
        return nullptr;
    // The mixer's widget passes this cast too, but it never inserts a page menu, so section 1
    // yields null just as a missing section does.
    const auto deck = std::dynamic_pointer_cast<DeckoraJogDeckSectionWidget>(
        sectionWidget(model->getCurrentDeviceSection()));
    return deck ? deck->getPageMenu(pageSet) : nullptr;
}

void DeckoraJogDeckPagedPicture::updatePageMenuTitle(unsigned pageSet, const std::string& title)
{
    Model* model = getModel();
    // The title goes to the model's current section, which can differ from the section shown until
    // updatePageEntries() has run.
    if (model == nullptr || model->getCurrentDeviceSection() == s_nPagedMixerSection)
        return;
    if (const auto deck = std::dynamic_pointer_cast<DeckoraJogDeckSectionWidget>(
            sectionWidget(model->getCurrentDeviceSection())))
        static_cast<IGuiPageSupport&>(*deck).updatePageMenuTitle(pageSet, title);
}

void DeckoraJogDeckPagedPicture::updatePageEntries(unsigned)
{
    Model* model = getModel();
    if (model == nullptr)
        return;
    // Read once, so that labels, navigation and model all use the same section number even if one
    // of the calls below changes the current section. The page set argument plays no part.
    const unsigned shown = getCurrentPanelSection();
    for (const auto& [id, control] : getSectionRegistry(shown))
        control->setLabelText(model->getAssignmentLabel(id));
    getNavigationWidget()->setSelectedSection(shown, true);
    // Kept as the page list leaves it: the model follows the section the picture shows.
    if (model->getCurrentDeviceSection() != shown)
        model->selectDeviceSection(shown);
}

// The picture is held by address and must outlive this widget.
DeckoraJogDeckSectionWidget::DeckoraJogDeckSectionWidget(Model* model, DeckoraJogDeckPicture& picture)
    : DeckoraSectionWidget(model, picture), IGuiSinglePageSupport(model), m_pJogPicture(&picture)
{
}

DeckoraJogDeckSectionWidget::~DeckoraJogDeckSectionWidget() = default;

void DeckoraJogDeckSectionWidget::updatePageEntries(unsigned pageSet)
{
    // A deck has the single page set 0; requests for other sets are dropped here.
    if (pageSet == 0)
        IGuiSinglePageSupport::updatePageEntries(pageSet);
}

// Gives the same menu for whatever set is asked, and null until insertPageMenu() has run.
std::shared_ptr<TWL::ButtonMenu> DeckoraJogDeckSectionWidget::getPageMenu(unsigned)
{
    return m_pPageMenu;
}

void DeckoraJogDeckSectionWidget::insertPageMenu(TWL::Widget& parent, const std::string& caption)
{
    m_pPageMenu = std::make_shared<TWL::ButtonMenu>();
    parent.insertChild(m_pPageMenu, "PageSelectionMenu");
    m_pPageMenu->style(caption, "AT1PageSelectionStyle");
    // The menu belongs to the deck's tree: the deck is there whenever the menu opens.
    std::weak_ptr<TWL::ButtonMenu> menu = m_pPageMenu;
    // The menu is captured weakly because a strong pointer inside the menu's own handler would
    // keep the menu alive through itself. The entries of page set 0 are set up at each opening.
    m_pPageMenu->connect<TWL::ButtonMenu::eSignalOpening>([this, menu]() { setupPageMenuEntries(0, menu); });
}

void DeckoraJogDeckSectionWidget::insertBar(const std::shared_ptr<TWL::Bar>& parent,
                                            const tDeckoraJogBar& bar, unsigned section,
                                            const char* suffix) const
{
    // A bar without a name makes no widget: its controls go straight into the parent, in table
    // order. A named bar becomes a panel of its own, and bSized decides whether it gets a sizing
    // rule.
    const std::shared_ptr<TWL::Bar> target =
        bar.szName == nullptr
            ? parent
            : DETAIL::insertPanel(*parent, bar.szName, bar.eAlignment, nullptr,
                                  bar.bSized ? DETAIL::ePanelSizing::eBreadthMaxAndLengthByExtent
                                             : DETAIL::ePanelSizing::eNone);
    for (const tDeckoraJogControl& control : bar.collControls)
        insertControl(target, control, section, suffix);
}

std::shared_ptr<DeckoraSectionPicture::tLabelElement>
DeckoraJogDeckSectionWidget::insertControl(const std::shared_ptr<TWL::Bar>& parent,
                                           const tDeckoraJogControl& control, unsigned section,
                                           const char* suffix) const
{
    // The suffix lets several channels or decks share one table: id "Gain" with suffix "B" becomes
    // "Gain_B", while a null suffix leaves the id as it stands.
    const std::string id = suffix != nullptr ? GP::format("%1%_%2%", control.szId, suffix) : control.szId;
    auto widget = picture().addAssignableWidget(section, parent, id, "", control.szWidget,
                                                control.szClass ? control.szClass : "", control.eAlignment);
    styleParts(*widget, control.aParts);
    // The flags are tested as bits, so a control may carry others beside this one.
    if ((control.nFlags & tDeckoraJogControl::eOwnSelection) != 0)
        picture().addOwnSelectionWidget(widget);
    return widget;
}

} // namespace VX
