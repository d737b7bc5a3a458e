#include "vx/twl/Lib.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/Pane.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/Widget.h"

namespace VX::TWL
{

ManagerContainer* Pane::getManagerContainer()
{
    return Lib::s_pManagerContainer;
}

void Pane::setStyleSheet(StyleSheet* sheet)
{
    if (sheet == m_pStyleSheet)
        return;
    // The candidates the tree found in the old sheet must not outlive the link to it.
    if (m_pRoot)
        m_pRoot->removeFromCache();
    m_pStyleSheet = sheet;
    if (m_pRoot)
        m_pRoot->setStyleSheetChanged();
}

void Pane::loadDefaultStyleSheet(const std::string& name)
{
    if (ManagerContainer* manager = getManagerContainer())
        manager->getStyleSheetManager()->loadDefault(name);
    if (m_pRoot)
        m_pRoot->setStyleSheetChanged();
}

void Pane::prepareDefaultStyleSheet(const std::string& name)
{
    if (ManagerContainer* manager = getManagerContainer())
        manager->getStyleSheetManager()->prepareDefault(name);
}

void Pane::reloadStyleSheets()
{
    if (ManagerContainer* manager = getManagerContainer())
    {
        for (const StyleSheetManager::tEntry& entry : manager->getStyleSheetManager()->getSheets())
            // The built-in sheet has no file: its rules stay.
            if (!entry.first.empty())
                entry.second->load(entry.first);
        manager->reloadImages();
    }
    if (m_pRoot)
        m_pRoot->setStyleSheetChanged();
}

} // namespace VX::TWL
