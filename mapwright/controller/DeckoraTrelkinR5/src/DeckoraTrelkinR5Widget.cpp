/*
 * Puts the R5 picture together from two side decks and the mixer, and passes page menu work on to
 * the selected deck. The menu calls follow the model's device section, whereas updatePageEntries
 * follows the section the picture shows and then moves the model to it.
 */
#include "vx/mapwright/DeckoraTrelkinR5Widget.h"

#include "vx/mapwright/DeckoraTrelkinR5MasterDeckWidget.h"
#include "vx/mapwright/DeckoraTrelkinR5SideDeckWidget.h"
#include "vx/mapwright/IAssignable.h"
#include "vx/mapwright/INavigationWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

namespace
{

/// The mixer's section, which has no page menu.
constexpr unsigned s_nR5MixerSection = 1;

} // namespace

DeckoraTrelkinR5Widget::DeckoraTrelkinR5Widget(Model* model)
    : DeckoraSectionPicture(model), IGuiSinglePageSupport(model)
{
    // Built in this order, so that the own-selection list runs left deck, mixer, right deck.
    auto left =
        std::make_shared<DeckoraTrelkinR5SideDeckWidget>(model, *this, DeckoraSectionWidget::eDeckLeft);
    // createElements needs the deck type that the constructor sets, and it adds to the picture's
    // own-selection list. Each deck is therefore filled before the next is made: they add 3, 12
    // and 3 controls.
    left->createElements();
    auto master = std::make_shared<DeckoraTrelkinR5MasterDeckWidget>(model, *this);
    master->createElements();
    auto right =
        std::make_shared<DeckoraTrelkinR5SideDeckWidget>(model, *this, DeckoraSectionWidget::eDeckRight);
    right->createElements();
    showSections(left, master, right);
}

DeckoraTrelkinR5Widget::~DeckoraTrelkinR5Widget() = default;

const std::string& DeckoraTrelkinR5Widget::getClassStatic()
{
    static const std::string s_strName("DeckoraTrelkinR5Widget");
    return s_strName;
}

const std::string& DeckoraTrelkinR5Widget::getClass() const
{
    return getClassStatic();
}

std::shared_ptr<TWL::ButtonMenu> DeckoraTrelkinR5Widget::getPageMenu(unsigned pageSet)
{
    Model* model = getModel();
    if (model == nullptr)
        return nullptr;
    // The result is null without a model, for a section that is no R5 deck, and for the mixer,
    // which never gets a menu.
    const auto deck = std::dynamic_pointer_cast<DeckoraTrelkinR5DeckWidget>(
        sectionWidget(model->getCurrentDeviceSection()));
    return deck ? deck->getPageMenu(pageSet) : nullptr;
}

void DeckoraTrelkinR5Widget::updatePageMenuTitle(unsigned pageSet, const std::string& title)
{
    Model* model = getModel();
    if (model == nullptr || model->getCurrentDeviceSection() == s_nR5MixerSection)
        return;
    if (const auto deck = std::dynamic_pointer_cast<DeckoraTrelkinR5DeckWidget>(
            sectionWidget(model->getCurrentDeviceSection())))
        static_cast<IGuiPageSupport&>(*deck).updatePageMenuTitle(pageSet, title);
}

void DeckoraTrelkinR5Widget::updatePageEntries(unsigned)
{
    Model* model = getModel();
    if (model == nullptr)
        return;
    // Labels are refreshed for the section on screen, which can differ from the model's section
    // until the last step below.
    const unsigned shown = getCurrentPanelSection();
    for (const auto& [id, control] : getSectionRegistry(shown))
        control->setLabelText(model->getAssignmentLabel(id));
    getNavigationWidget()->setSelectedSection(shown, true);
    // Kept as the page list leaves it: the model follows the section the picture shows.
    if (model->getCurrentDeviceSection() != shown)
        model->selectDeviceSection(shown);
}

} // namespace VX
