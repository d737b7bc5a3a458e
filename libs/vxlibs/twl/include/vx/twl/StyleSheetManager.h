#pragma once

#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace VX::TWL
{

class DrawingCache;
class ManagerContainer;
class StyleParser2;
class StyleSheet;
class Widget;

/// The loaded style sheets; the first, nameless at first and filled from the built-in text, serves every
/// pane without a sheet of its own until the application's default sheet replaces it.
class StyleSheetManager
{
public:
    using tEntry = std::pair<std::string, std::unique_ptr<StyleSheet>>;

    /// The four lines of the built-in default sheet.
    static const char* const s_strBuiltInSheet;

    explicit StyleSheetManager(ManagerContainer* manager);
    ~StyleSheetManager();
    StyleSheetManager(const StyleSheetManager&) = delete;
    StyleSheetManager& operator=(const StyleSheetManager&) = delete;

    /// Loads the skin sheet into the default entry unless that name is loaded already; a sheet prepared
    /// under that name is taken over (waited for when its parse still runs) instead of read again.
    void loadDefault(const std::string& name);
    /// Starts reading and parsing the skin sheet of that name on a thread of its own, for a later
    /// `loadDefault` of the same name: a program's start does its other work meanwhile. The resource
    /// manager decides where the skin lies before the thread starts; the thread only opens files.
    void prepareDefault(const std::string& name);
    /// Adds a sheet of that name (loaded from the skin) and returns it; an existing entry is returned as is.
    StyleSheet& getOrLoad(const std::string& name);
    StyleSheet& getDefault() const { return *m_vecSheets.front().second; }
    const std::vector<tEntry>& getSheets() const { return m_vecSheets; }
    void getDebugUsedSelectors(std::map<std::string, bool>& used) const;
    /// Forgets a widget in every sheet's property cache (it goes away).
    void dropWidget(const Widget* widget);

    /// The widget's drawing cache, made empty on first request; its address stays valid until
    /// `removeDrawingCache` for the widget (its destruction).
    DrawingCache& getDrawingCache(const Widget& widget);
    void removeDrawingCache(const Widget* widget);
    bool hasDrawingCache(const Widget* widget) const { return m_mapDrawingCaches.count(widget) != 0; }

private:
    ManagerContainer* m_pResourceManager;
    std::vector<tEntry> m_vecSheets;
    std::unordered_map<const Widget*, std::unique_ptr<DrawingCache>> m_mapDrawingCaches;
    /// The sheet `prepareDefault` parses, and its name. Last: a parse still running is waited for (the
    /// future's end) before the sheets it reads from go.
    std::string m_strPrepared;
    std::future<std::unique_ptr<StyleParser2>> m_aPrepared;
};

} // namespace VX::TWL
