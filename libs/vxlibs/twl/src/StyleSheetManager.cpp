#include "vx/twl/StyleSheetManager.h"

#include "vx/twl/DrawingCache.h"
#include "vx/twl/StyleSheet.h"

namespace VX::TWL
{

const char* const StyleSheetManager::s_strBuiltInSheet =
    " * { background-color:rgb(192, 192, 192); background-border-color:rgb(128, 128, 128);  "
    "foreground-color:rgb(0, 0, 0); }   \n"
    "*:down { background-color:rgb(176, 176, 176); }   \n"
    "*:over { background-color:rgb(208, 208, 208); }   \n"
    "Bar { background-color:rgb(32, 32, 32); /*margin:2; spacing:2;*/ }   \n";

StyleSheetManager::StyleSheetManager(ManagerContainer* manager) : m_pResourceManager(manager)
{
    m_vecSheets.emplace_back(std::string(), std::make_unique<StyleSheet>(manager));
    m_vecSheets.front().second->createDirect(s_strBuiltInSheet);
}

StyleSheetManager::~StyleSheetManager()
{
    // The caches point at fonts and pictures of the sheets' resource manager: they go first.
    m_mapDrawingCaches.clear();
}

void StyleSheetManager::loadDefault(const std::string& name)
{
    tEntry& entry = m_vecSheets.front();
    if (entry.first == name)
        return;
    entry.first = name;
    entry.second->load(name);
}

StyleSheet& StyleSheetManager::getOrLoad(const std::string& name)
{
    for (const tEntry& entry : m_vecSheets)
        if (entry.first == name)
            return *entry.second;
    m_vecSheets.emplace_back(name, std::make_unique<StyleSheet>(m_pResourceManager));
    m_vecSheets.back().second->load(name);
    return *m_vecSheets.back().second;
}

void StyleSheetManager::getDebugUsedSelectors(std::map<std::string, bool>& used) const
{
    for (const tEntry& entry : m_vecSheets)
        entry.second->getDebugUsedSelectors(used);
}

void StyleSheetManager::dropWidget(const Widget* widget)
{
    for (const tEntry& entry : m_vecSheets)
        entry.second->dropPropertyCache(widget);
}

} // namespace VX::TWL

namespace VX::TWL
{

DrawingCache& StyleSheetManager::getDrawingCache(const Widget& widget)
{
    std::unique_ptr<DrawingCache>& entry = m_mapDrawingCaches[&widget];
    if (!entry)
        entry = std::make_unique<DrawingCache>(widget, m_pResourceManager);
    return *entry;
}

void StyleSheetManager::removeDrawingCache(const Widget* widget)
{
    m_mapDrawingCaches.erase(widget);
}

} // namespace VX::TWL
