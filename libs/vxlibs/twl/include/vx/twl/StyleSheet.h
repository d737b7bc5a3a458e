#pragma once

#include "vx/twl/Property.h"
#include "vx/twl/Selector.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace VX::TWL
{

class ManagerContainer;
class StyleParser2;
class Widget;

/// Selectors mapped to property values: the rules of one style-sheet text (with its imports), stored per
/// property name in precedence order, with the compound properties (fonts, pictures, offsets) turned into
/// ready values, and a per-widget cache of the candidate rules of each property.
class StyleSheet
{
public:
    using tRule = std::pair<Selector, Property>;
    /// In blocks rather than one array: candidate lists point into it, and large sheets allocate no huge
    /// arrays that the allocator would map and unmap at every load.
    using tRuleList = std::deque<tRule>;
    using tCandidates = std::vector<const tRule*>;

    explicit StyleSheet(ManagerContainer* manager);
    /// Copies the rules only; staging, imported names and cache start empty.
    StyleSheet(const StyleSheet& other);
    StyleSheet& operator=(const StyleSheet&) = delete;
    ~StyleSheet();

    ManagerContainer* getResourceManager() const { return m_pResourceManager; }

    /// Parses a built-in text (up to its first zero byte); on success its rules replace the sheet's.
    bool createDirect(const std::string& text);
    /// Parses the skin's style sheet of that name; a missing or unreadable one keeps the rules.
    bool load(const std::string& name);
    /// Reads and parses the skin's sheet of that name (its imports too) without touching this sheet's rules:
    /// null when it is missing or unreadable. Uses only the resource manager's file look-ups, so it may run
    /// on another thread once the manager has decided where the skin lies.
    std::unique_ptr<StyleParser2> parse(const std::string& name) const;
    /// Takes the rules of a parse over (`parse`'s result); null keeps the rules, as a failed `load` does.
    bool adopt(const StyleParser2* parsed);
    void transferParsedRules(const StyleParser2& parser);
    /// Stages one value under every selector; both must live until the take-over ends.
    void insertRulesIntoTemporary(const std::vector<Selector>& selectors, const Property& property);

    /// The rules of a property that can apply to the widget (type, style class, id, ancestors), in
    /// precedence order; attributes and states are for the caller to test.
    const tCandidates& getPropertyCache(const Widget& widget, std::string_view name);
    /// Forgets one widget's candidates (the widget changed its identity or goes away).
    void dropPropertyCache(const Widget* widget) { m_mapPropertyCache.erase(widget); }
    void clearPropertyCache() { m_mapPropertyCache.clear(); }
    bool hasPropertyCache(const Widget* widget) const { return m_mapPropertyCache.count(widget) != 0; }

    /// The first rule that applies to the widget now (attributes, the ancestors' ones too, and states
    /// tested), marked used; null when none does.
    const Property* findProperty(const Widget& widget, std::string_view name);

    /// Whether a candidate's selector applies with the attributes tested (the candidates were chosen
    /// without them).
    static bool doesCandidateApply(const tRule& rule, const Widget& widget);

    void getDebugList(const Widget& widget, const std::string& name, std::vector<std::string>& out);
    void getDebugAllProperties(const Widget& widget, std::vector<std::string>& out) const;
    void getDebugUsedSelectors(std::map<std::string, bool>& used) const;

    const std::map<std::string, tRuleList>& getRules() const { return m_mapRules; }
    const std::set<std::string>& getImportedNames() const { return m_setImported; }

private:
    /// One property's rules by what their subject must match: its id when it names one, else its style
    /// class, else its type; the rest can apply to any widget. Positions are into the property's rule
    /// list. Ids and classes are keyed by the address of their interned text (a widget's are interned too),
    /// types by a view of it (a widget's class name is not); interned texts live as long as the process.
    struct tRuleIndex
    {
        using tNameBuckets = std::unordered_map<const std::string*, std::vector<std::uint32_t>>;
        using tTypeBuckets = std::unordered_map<std::string_view, std::vector<std::uint32_t>>;
        const tRuleList* rules = nullptr;
        tNameBuckets byId;
        tNameBuckets byStyle;
        tTypeBuckets byType;
        std::vector<std::uint32_t> anyWidget;
    };
    void buildRuleIndex();

    ManagerContainer* m_pResourceManager;
    std::map<std::string, tRuleList> m_mapRules;
    /// Lets a widget test only the rules whose subject can be it, instead of every rule of the property.
    std::map<std::string, tRuleIndex, std::less<>> m_mapRuleIndex;
    /// The positions gathered for one widget (kept to spare an allocation per lookup).
    std::vector<std::uint32_t> m_vecPositions;
    /// The ancestors of that widget, nearest first.
    std::vector<const Widget*> m_vecAncestors;
    /// Their ids and style classes, the empty ones left out.
    std::vector<Name> m_vecAncestorNames;
    /// A rule waiting for its place: its weight and where its selector and value are kept meanwhile.
    struct tStagedRule
    {
        std::uint32_t specificity;
        const Selector* selector;
        const Property* property;
    };
    /// Per name: the rules in sheet order, sorted (stably, high weight first) when the take-over ends; the
    /// rules are copied only then, once each. Keyed by the address of the interned name's text, which
    /// spares a string compare per value.
    std::unordered_map<const std::string*, std::vector<tStagedRule>> m_mapStaging;
    /// The derived values of the take-over running now (stable addresses for the staging map).
    std::deque<Property> m_collDerived;
    std::set<std::string> m_setImported;
    std::unordered_map<const Widget*, std::map<std::string, tCandidates, std::less<>>> m_mapPropertyCache;
};

/// The rules `Widget::collectPropertyRules` gathers, in precedence order; they live as long as their sheet's
/// rules (until it is loaded again).
struct PropertyRuleCollection : std::vector<const StyleSheet::tRule*>
{
};

} // namespace VX::TWL
