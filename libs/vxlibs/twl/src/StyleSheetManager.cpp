/*
 * Keeps the named style sheets and one drawing cache per widget. The first sheet is the default:
 * it begins with an empty name and the built-in rules, and loadDefault later renames and refills
 * that same object. prepareDefault may be called earlier to parse the sheet on another thread, and
 * loadDefault then collects the result. Further sheets are loaded on first request. Drawing caches
 * are keyed by widget address, so a widget that goes away has to be taken out with
 * removeDrawingCache.
 */
#include "vx/twl/StyleSheetManager.h"

#include "vx/twl/DrawingCache.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/StyleParser2.h"
#include "vx/twl/StyleSheet.h"

#include <system_error>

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
    if (m_aPrepared.valid())
    {
        // Waits for the background parse and leaves the future empty, so prepareDefault can start
        // another one later. A result parsed for a different name is dropped and the sheet is
        // loaded below.
        std::unique_ptr<StyleParser2> parsed = m_aPrepared.get();
        if (m_strPrepared == name)
        {
            entry.second->adopt(parsed.get());
            return;
        }
    }
    entry.second->load(name);
}

void StyleSheetManager::prepareDefault(const std::string& name)
{
    if (m_pResourceManager == nullptr || m_aPrepared.valid() || m_vecSheets.front().first == name ||
        !m_pResourceManager->hasResource(name, ManagerContainer::eResourceStyleSheet))
        return;
    // The raw pointer stays good when m_vecSheets grows: the vector moves the unique_ptr, not the
    // sheet it owns.
    const StyleSheet* sheet = m_vecSheets.front().second.get();
    try
    {
        m_aPrepared = std::async(std::launch::async, [sheet, name] { return sheet->parse(name); });
        m_strPrepared = name;
    }
    catch (const std::system_error&)
    {
        // No thread to be had: `loadDefault` reads the sheet itself.
    }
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
    // An unknown widget gets an empty entry here, filled just below.
    std::unique_ptr<DrawingCache>& entry = m_mapDrawingCaches[&widget];
    if (!entry)
        entry = std::make_unique<DrawingCache>(widget, m_pResourceManager);
    return *entry;
}

void StyleSheetManager::removeDrawingCache(const Widget* widget)
{
    // An entry left behind would be handed to a later widget created at the same address.
    m_mapDrawingCaches.erase(widget);
}

} // namespace VX::TWL
