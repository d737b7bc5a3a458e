/*
 * A picture whose buttons can give way to pages. showPageSwitches hides the buttons that act as
 * page switches while a page set is on and brings them back when it is off. Menus are kept per
 * page set and fill their entries each time they open.
 */
#include "vx/mapwright/GeneratedPageSetPicture.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

GeneratedPageSetPicture::GeneratedPageSetPicture(Model* model, unsigned pageSets)
    : GeneratedSelectionPicture(model), m_pModel(model), m_vecPageElements(pageSets), m_vecPageMenus(pageSets)
{
}

GeneratedPageSetPicture::~GeneratedPageSetPicture() = default;

void GeneratedPageSetPicture::updatePageEntries(unsigned pageSet)
{
    // An unknown page set is ignored; for a known one the model must be non-null.
    if (pageSet < m_vecPageElements.size())
        DETAIL::relabelGeneratedElements(m_vecPageElements[pageSet], *m_pModel);
}

void GeneratedPageSetPicture::insertPageMenu(unsigned pageSet, const char* name, const char* caption,
                                             const char* menuStyle)
{
    auto menu = std::make_shared<TWL::ButtonMenu>();
    // at() throws for a page set beyond the count given to the constructor, whereas findPageMenu
    // answers null.
    m_vecPageMenus.at(pageSet) = menu;
    m_pMainPanel->insertChild(menu, name);
    menu->style(caption, menuStyle);
    // The slot is stored in the menu itself; a shared pointer in it would keep the menu alive
    // through its own connection.
    std::weak_ptr<TWL::ButtonMenu> weakMenu = menu;
    // The menu is the picture's child: the picture is there whenever it opens.
    menu->connect<TWL::ButtonMenu::eSignalOpening>([this, pageSet, weakMenu]
                                                   { setupPageMenuEntries(pageSet, weakMenu); });
}

std::shared_ptr<TWL::ButtonMenu> GeneratedPageSetPicture::findPageMenu(unsigned pageSet) const
{
    return pageSet < m_vecPageMenus.size() ? m_vecPageMenus[pageSet] : nullptr;
}

void GeneratedPageSetPicture::showPageSwitches(unsigned pageSet, const std::vector<std::string>& ids, bool on,
                                               bool printed)
{
    for (const std::string& id : ids)
    {
        auto found = m_mapElementWidgets.find(id);
        if (found == m_mapElementWidgets.end())
            continue;
        const std::shared_ptr<AssignableWidgetBase>& element = found->second;
        element->setVisible(!on);
        element->setEnabled(!on);
        if (!printed)
            continue;
        std::shared_ptr<TWL::Bar>& key = m_mapPrintedSwitches[id];
        const auto control = std::dynamic_pointer_cast<AssignableWidget<TWL::Button>>(element);
        if (!key && on && control && element->getParent())
        {
            key = std::make_shared<TWL::Bar>();
            // Takes the button's id, style and text, so it looks like the original; it is disabled
            // below and cannot be operated.
            element->getParent()->insertChild(key, element->getId().str());
            key->style(TWL::eAlignRightToLeft, element->getStyle().str().c_str());
            auto name = std::make_shared<TWL::Button>();
            key->insertChild(name, "Button");
            name->style(control->getControl()->getText(), nullptr);
            key->setEnabled(false);
        }
        if (key)
            key->setVisible(on);
    }
    // A hidden button cannot stay selected: the inspector would edit a control the picture no longer
    // shows. Buttons that come back keep whatever selection they had.
    if (on)
        for (const std::string& id : ids)
            m_pModel->removeAssignmentSelection(id);
    // Comes last, when the buttons and the selection already match the new state.
    IGuiPageSupport::enablePageSet(pageSet, on);
}

} // namespace VX
