/*
 * Handles the parts of the picture that change with the two page sets. A derived picture calls the
 * insert methods while it builds itself, fills the array of group page buttons and then connects
 * them. From then on the model drives it: enablePageSet flips the stacks between assignable group
 * buttons and page selectors, and updatePageEntries refreshes the labels. Clicks go the other way,
 * from a selector to the model's selectPage.
 */
#include "vx/mapwright/GrovelleGroupPagePicture.h"

#include "vx/mapwright/IAssignable.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Stack.h"

namespace VX
{

namespace
{

namespace GroupPageParts = DETAIL::GrovellePictureParts;

constexpr unsigned s_nGroupPictureKnobPages = IPagesSupport::eSetPages;
constexpr unsigned s_nGroupPictureGroupPages = IPagesSupport::eSetGroups;

} // namespace

// The model is kept as a plain pointer and used by the later callbacks, so it has to outlive the
// picture. The group button ids are kept for enablePageSet, which deselects them.
GrovelleGroupPagePicture::GrovelleGroupPagePicture(Model* model, std::vector<std::string> groupButtons)
    : IGuiTransportSupport<ControllerWidget>(model), m_pModel(model),
      m_vecGroupButtons(std::move(groupButtons))
{
}

GrovelleGroupPagePicture::~GrovelleGroupPagePicture() = default;

void GrovelleGroupPagePicture::insertKnobPageMenu(TWL::Widget& parent)
{
    m_pPageMenu = std::make_shared<TWL::ButtonMenu>();
    parent.insertChild(m_pPageMenu, "PageSelectionMenu").style("Page1", "GVXPageSelectionStyle");
    // The handler is stored in the menu itself. Holding a shared pointer there would make the menu
    // own itself and never be freed, hence the weak one.
    std::weak_ptr<TWL::ButtonMenu> weakPageMenu = m_pPageMenu;
    m_pPageMenu->connect<TWL::ButtonMenu::eSignalOpening>(
        [this, weakPageMenu]() { setupPageMenuEntries(s_nGroupPictureKnobPages, weakPageMenu); });
}

void GrovelleGroupPagePicture::insertGroupButtonStack(TWL::Widget& parent)
{
    m_pGroupButtonStack = std::make_shared<TWL::Stack>();
    parent.insertChild(m_pGroupButtonStack, "GroupButtonStack");
    // The order of the two bars matters: the assignable one goes in first as index 0, the page
    // selectors second as index 1, and the setTop calls rely on these numbers.
    m_pAssignableGroupBar =
        GroupPageParts::insertBar(*m_pGroupButtonStack, "AssignableGroupButtons", TWL::eAlignTopToBottom,
                                  nullptr, GroupPageParts::eSizing::eNone);
    m_pNotAssignableGroupBar =
        GroupPageParts::insertBar(*m_pGroupButtonStack, "NotAssignableGroupButtons", TWL::eAlignTopToBottom,
                                  nullptr, GroupPageParts::eSizing::eNone);
}

// Needs the stack from insertGroupButtonStack and a button in each array slot, as both are used
// without a null check.
void GrovelleGroupPagePicture::connectGroupPageButtons()
{
    for (std::size_t i = 0; i < m_aGroupPageButtons.size(); ++i)
    {
        // The index is captured by value, so each button keeps its own page: the third button, i =
        // 2, selects page 2, counted from 0.
        m_aGroupPageButtons[i]->connect<TWL::Button::eSignalClick>(
            [this, i](const TWL::Button::tSignalData*)
            { m_pModel->selectPage(s_nGroupPictureGroupPages, i); });
        // A press reaches the button instead of starting a box selection.
        m_aGroupPageButtons[i]->setAttribute("mouseInput", "true");
    }
    m_pGroupButtonStack->setTop(m_pModel->getPagesOfTypeEnabled(IPagesSupport::eSetGroups) ? 1 : 0);
}

void GrovelleGroupPagePicture::insertGroupMenu(const std::shared_ptr<TWL::Bar>& panel, const char* menuStyle)
{
    m_pGroupPanel = panel;
    m_pGroupMenuStack = std::make_shared<TWL::Stack>();
    panel->insertChild(m_pGroupMenuStack, "GroupSelectionMenuStack");
    // The empty header fills index 0 and the menu index 1, matching the button stack, so both
    // stacks take the same number in enablePageSet.
    GroupPageParts::insertBar(*m_pGroupMenuStack, "EmptyGroupSelectionMenuHeader", TWL::eAlignLeftToRight,
                              nullptr, GroupPageParts::eSizing::eNone);
    m_pGroupMenu = std::make_shared<TWL::ButtonMenu>();
    m_pGroupMenuStack->insertChild(m_pGroupMenu, "GroupSelectionMenu").style("Group1", menuStyle);
    std::weak_ptr<TWL::ButtonMenu> weakGroupMenu = m_pGroupMenu;
    m_pGroupMenu->connect<TWL::ButtonMenu::eSignalOpening>(
        [this, weakGroupMenu]() { setupPageMenuEntries(s_nGroupPictureGroupPages, weakGroupMenu); });
    // Sets the starting state from the model, as the page set may be on already when the picture
    // is built.
    const bool groupPages = m_pModel->getPagesOfTypeEnabled(IPagesSupport::eSetGroups);
    m_pGroupMenuStack->setTop(groupPages ? 1 : 0);
    panel->setSelected(groupPages);
}

void GrovelleGroupPagePicture::updatePageEntries(unsigned pageSet)
{
    if (pageSet != s_nGroupPictureKnobPages && pageSet != s_nGroupPictureGroupPages)
        return;
    const tElementMap& elements =
        pageSet == s_nGroupPictureKnobPages ? m_mapKnobPageElements : m_mapPadPageElements;
    // The map's keys are control ids, which is what the model looks the label up by.
    for (const auto& [name, element] : elements)
        element->setLabelText(m_pModel->getAssignmentLabel(name));
    if (pageSet == s_nGroupPictureGroupPages)
        GroupPageParts::updateGroupPageButtons(*m_pModel, m_aGroupPageButtons);
}

// May run only after insertGroupButtonStack and insertGroupMenu, which create the stacks and the
// panel used here.
void GrovelleGroupPagePicture::enablePageSet(unsigned pageSet, bool enabled)
{
    if (pageSet == s_nGroupPictureGroupPages)
    {
        m_pGroupButtonStack->setTop(enabled ? 1 : 0);
        m_pGroupMenuStack->setTop(enabled ? 1 : 0);
        m_pGroupPanel->setSelected(enabled);
        // The page selectors now cover the assignable group buttons. Dropping these from the
        // selection keeps controls that are out of view from staying selected.
        if (enabled)
            for (const std::string& id : m_vecGroupButtons)
                m_pModel->removeAssignmentSelection(id);
    }
    IGuiPageSupport::enablePageSet(pageSet, enabled);
}

std::shared_ptr<TWL::ButtonMenu> GrovelleGroupPagePicture::getPageMenu(unsigned pageSet)
{
    // A set other than the knob pages gets the group menu.
    return pageSet == s_nGroupPictureKnobPages ? m_pPageMenu : m_pGroupMenu;
}

} // namespace VX
