#pragma once

#include "vx/twl/Name.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace VX::TWL
{

class Widget;

/// The state conditions of a selector: per widget state required (1), forbidden (0) or free (2).
class StateSelector
{
public:
    enum eTriState : std::int32_t
    {
        eForbidden = 0,
        eRequired = 1,
        eFree = 2,
    };

    struct tStateDescriptor
    {
        const char* name;
        std::function<bool(const Widget&)> predicate;
    };
    static constexpr std::size_t s_nStates = 7;
    /// "enabled", "selected", "down", "over", "focus", "input", "dormant", in this order.
    static const std::array<tStateDescriptor, s_nStates>& s_StateDescriptors();

    /// Required (true) or forbidden (false); an unknown name changes nothing.
    void setState(const std::string& name, bool required);
    bool doesApply(const Widget& widget) const;
    eTriState getState(std::size_t index) const { return m_aStates[index]; }
    /// How many entries are not free.
    unsigned countConstrained() const;

private:
    std::array<eTriState, s_nStates> m_aStates{eFree, eFree, eFree, eFree, eFree, eFree, eFree};
};

/// The attribute tests of a simple selector: per attribute name, one expected text per rule kind.
class AttibuteSelector
{
public:
    enum eRule : std::int32_t
    {
        eEquals = 2,
        eBeginsWith = 3,
        eEndsWith = 4,
        eContains = 5,
        eNotEquals = 6,
    };

    struct tDoesntExist
    {
    };
    using tValue = std::variant<tDoesntExist, bool, std::string>;

    struct tDescriptor
    {
        const char* name; ///< null ends the table
        std::function<tValue(const Widget&)> getter;
    };
    /// "getClass", "getStyle", "getId", "isHorizontal", then the ending row.
    static const std::vector<tDescriptor>& s_Descriptors();

    void setAttribute(const std::string& name, eRule rule, const std::string& text);
    bool doesApply(const Widget& widget) const;
    bool doesBuiltInApply(const Widget& widget, const std::string& attribute,
                          const std::map<eRule, std::string>& rules) const;
    /// Each condition as a sheet writes it, in name order: "[name]" for a bare attribute, else
    /// "[name=value]" with the rule's operator ("=", "!=", "^=", "$=", "*=") per rule.
    std::string getDebugString() const;
    std::size_t size() const { return m_pAttributes ? m_pAttributes->size() : 0; }
    bool empty() const { return size() == 0; }

    /// Every rule of `rules` against one value.
    static bool checkValue(const tValue& value, const std::map<eRule, std::string>& rules);

private:
    using tAttributes = std::map<std::string, std::map<eRule, std::string>>;
    /// Shared between copies (a rule's selector is copied once per value); copied before a change.
    std::shared_ptr<tAttributes> m_pAttributes;
};

/// The horizontal reading of bars and sliders for the attribute "isHorizontal"; other widgets have none.
/// The controls that have an orientation register their test here.
AttibuteSelector::tValue isBarOrSliderHorizonzal(const Widget& widget);
using tHorizontalTest = std::function<AttibuteSelector::tValue(const Widget&)>;
void registerHorizontalTest(tHorizontalTest test);

/// A simple selector: type, style class, id (empty means any) and attribute tests.
class ClassSelector
{
public:
    void set(const std::string& typeName, const std::string& styleClass, const std::string& id);
    /// The type test against the widget's own class name (a template class matches its base name too).
    bool doesClassIDapply(const std::string& className) const;
    std::string getDebugString() const;
    /// Type, style class, id and (when asked) attributes against one widget.
    bool doesSimpleApply(const Widget& widget, bool withAttributes) const;

    Name m_aTypeName;
    Name m_aStyle;
    Name m_aId;
    AttibuteSelector m_aAttributes;
};

/// The selector of a style rule: the subject's simple selector, its ancestor links (nearest first), its
/// state conditions, where it was written, and whether a lookup took it.
class Selector : public ClassSelector
{
public:
    struct tParentSelector : ClassSelector
    {
        tParentSelector(const std::string& typeName, const std::string& styleClass, const std::string& id,
                        bool direct);
        bool m_bDirect;
    };

    Selector(std::int32_t line, const std::string& source);

    std::uint32_t getSpecifity() const;
    /// Everything but the states; ancestors are retried from higher up where the nearest link allows it.
    bool doesWidgetApply(const Widget& widget, bool withAttributes) const;
    /// The ancestor links from `position` upwards; position ends on the last ancestor tried, null when the
    /// walk ran past the root.
    bool doesClassChainApply(const Widget*& position, bool withAttributes) const;
    /// doesWidgetApply for a widget whose ancestors, nearest first, the caller has listed already: a sheet
    /// testing many rules against one widget walks its parents once.
    bool doesWidgetApply(const Widget& widget, bool withAttributes,
                         const std::vector<const Widget*>& ancestors) const;
    std::string getDebugString() const;

    /// The ancestor links, nearest first.
    const std::vector<tParentSelector>& getParents() const;
    void addParent(tParentSelector link);

    StateSelector m_aStates;
    mutable bool m_bUsed = false;
    Name m_aSource;
    std::int32_t m_nLine;

private:
    /// Shared between copies as the attributes are; copied before a change.
    std::shared_ptr<std::vector<tParentSelector>> m_pParents;
};

} // namespace VX::TWL
