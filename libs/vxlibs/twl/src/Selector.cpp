/*
 * Decides whether a style sheet selector matches a widget and how much weight it has against
 * others. A selector describes the widget itself and, in a list of links ordered nearest first,
 * the ancestors it needs; a link is either direct or may skip levels. doesWidgetApply() tests the
 * widget and then follows the links up the tree. States are not part of that walk:
 * StateSelector::doesApply() answers for them separately. Copies of a selector share their links
 * and attributes until one of them is changed.
 */
#include "vx/twl/Selector.h"

#include "vx/twl/Widget.h"

namespace VX::TWL
{
namespace
{

// The getter is a template argument, so each instance is a plain function that fits the descriptor
// table.
template <const Name& (Widget::*Getter)() const>
AttibuteSelector::tValue getWidgetAttribute(const Widget& widget)
{
    return (widget.*Getter)().str();
}

AttibuteSelector::tValue getWidgetClassAttribute(const Widget& widget)
{
    return widget.getClass();
}

// Created at the first call, so a test can be registered even while other static objects are still
// being set up.
std::vector<tHorizontalTest>& horizontalTests()
{
    static std::vector<tHorizontalTest> s_vecTests;
    return s_vecTests;
}

/// The ancestor links against listed ancestors (nearest first) from `next` on; `next` ends past the last
/// ancestor tried, `pastRoot` tells that the list ran out.
bool doListedAncestorsApply(const std::vector<Selector::tParentSelector>& links,
                            const std::vector<const Widget*>& ancestors, std::size_t& next,
                            bool withAttributes, bool& pastRoot)
{
    for (const Selector::tParentSelector& link : links)
    {
        for (;;)
        {
            // The list ran out before the links did. A start higher up would have even fewer
            // ancestors, so the caller can give up.
            if (next >= ancestors.size())
            {
                pastRoot = true;
                return false;
            }
            // `next` moves on whether or not the ancestor matches, so the following link begins
            // one level above the match.
            if (link.doesSimpleApply(*ancestors[next++], withAttributes))
                break;
            // A direct link accepts nothing but the very next ancestor.
            if (link.m_bDirect)
                return false;
        }
    }
    return true;
}

// The length is tested first because the unsigned subtraction would wrap around for a text shorter
// than the tail.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// StateSelector

const std::array<StateSelector::tStateDescriptor, StateSelector::s_nStates>&
StateSelector::s_StateDescriptors()
{
    // The position in this table is also the index into m_aStates and sets the order in debug
    // texts. The number of entries must equal s_nStates: a spare one would have neither name nor
    // predicate.
    static const std::array<tStateDescriptor, s_nStates> s_aTable{{
        {"enabled", [](const Widget& w) { return w.isEnabled(); }},
        {"selected", [](const Widget& w) { return w.isSelected(); }},
        {"down", [](const Widget& w) { return w.isVisuallyDown(); }},
        {"over", [](const Widget& w) { return w.isOver(); }},
        {"focus", [](const Widget& w) { return w.isFocus(); }},
        {"input", [](const Widget& w) { return w.isInput(); }},
        {"dormant", [](const Widget& w) { return w.isDormant(); }},
    }};
    return s_aTable;
}

// A name that is not in the table changes nothing. Setting a state again replaces the earlier
// demand.
void StateSelector::setState(const std::string& name, bool required)
{
    const auto& table = s_StateDescriptors();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (name == table[i].name)
            m_aStates[i] = required ? eRequired : eForbidden;
}

bool StateSelector::doesApply(const Widget& widget) const
{
    const auto& table = s_StateDescriptors();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        if (m_aStates[i] == eFree)
            continue;
        // A required state must be true and a forbidden one false; the first that differs ends the
        // test.
        if (table[i].predicate(widget) != (m_aStates[i] == eRequired))
            return false;
    }
    return true;
}

unsigned StateSelector::countConstrained() const
{
    unsigned count = 0;
    for (eTriState state : m_aStates)
        count += state != eFree ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------------------------------------------------
// AttibuteSelector

const std::vector<AttibuteSelector::tDescriptor>& AttibuteSelector::s_Descriptors()
{
    // The entry with null pointers marks the end for the search in doesBuiltInApply(), so new
    // entries belong before it.
    static const std::vector<tDescriptor> s_vecTable{
        {"getClass", &getWidgetClassAttribute},
        {"getStyle", &getWidgetAttribute<&Widget::getStyle>},
        {"getId", &getWidgetAttribute<&Widget::getId>},
        {"isHorizontal", &isBarOrSliderHorizonzal},
        {nullptr, nullptr},
    };
    return s_vecTable;
}

// The registered tests are asked in order and the first one with an answer decides. If none knows
// the widget, the attribute counts as missing.
AttibuteSelector::tValue isBarOrSliderHorizonzal(const Widget& widget)
{
    for (const tHorizontalTest& test : horizontalTests())
    {
        AttibuteSelector::tValue value = test(widget);
        if (!std::holds_alternative<AttibuteSelector::tDoesntExist>(value))
            return value;
    }
    return AttibuteSelector::tDoesntExist{};
}

void registerHorizontalTest(tHorizontalTest test)
{
    horizontalTests().push_back(std::move(test));
}

void AttibuteSelector::setAttribute(const std::string& name, eRule rule, const std::string& text)
{
    // Copies of a selector share one map, so it is cloned before a write if anyone else holds it.
    // For one attribute, different rules are kept side by side, while the same rule given again
    // takes the new text.
    if (!m_pAttributes)
        m_pAttributes = std::make_shared<tAttributes>();
    else if (m_pAttributes.use_count() > 1)
        m_pAttributes = std::make_shared<tAttributes>(*m_pAttributes);
    (*m_pAttributes)[name][rule] = text;
}

// All rules have to pass. An empty rule map stands for a bare [name] and passes as soon as the
// attribute exists.
bool AttibuteSelector::checkValue(const tValue& value, const std::map<eRule, std::string>& rules)
{
    // A missing attribute fails under every rule, "not equal" included.
    if (std::holds_alternative<tDoesntExist>(value))
        return false;
    if (const bool* b = std::get_if<bool>(&value))
    {
        // "true" and "yes" stand for true, and any other text for false.
        for (const auto& [rule, expected] : rules)
            if (*b != (expected == "true" || expected == "yes"))
                return false;
        return true;
    }
    const std::string& text = std::get<std::string>(value);
    for (const auto& [rule, expected] : rules)
    {
        bool passes = true;
        switch (rule)
        {
        case eEquals:
            passes = text == expected;
            break;
        case eBeginsWith:
            passes = text.compare(0, expected.size(), expected) == 0 && text.size() >= expected.size();
            break;
        case eEndsWith:
            passes = endsWith(text, expected);
            break;
        case eContains:
            passes = text.find(expected) != std::string::npos;
            break;
        case eNotEquals:
            passes = text != expected;
            break;
        }
        if (!passes)
            return false;
    }
    return true;
}

bool AttibuteSelector::doesBuiltInApply(const Widget& widget, const std::string& attribute,
                                        const std::map<eRule, std::string>& rules) const
{
    for (const tDescriptor& entry : s_Descriptors())
    {
        if (entry.name == nullptr)
            return false;
        if (attribute == entry.name)
            return checkValue(entry.getter(widget), rules);
    }
    return false;
}

// Without attribute conditions any widget matches; otherwise each named attribute has to pass.
bool AttibuteSelector::doesApply(const Widget& widget) const
{
    if (!m_pAttributes)
        return true;
    for (const auto& [name, rules] : *m_pAttributes)
    {
        // A widget's own attribute hides the built-in one of the same name, which is asked only
        // when the widget has none.
        if (const std::string* own = widget.getAttribute(name))
        {
            if (!checkValue(tValue{*own}, rules))
                return false;
        }
        else if (!doesBuiltInApply(widget, name, rules))
            return false;
    }
    return true;
}

std::string AttibuteSelector::getDebugString() const
{
    // Each condition as the sheet writes it: the attribute's name, the comparison and the value.
    auto operatorOf = [](eRule rule)
    {
        switch (rule)
        {
        case eBeginsWith:
            return "^=";
        case eEndsWith:
            return "$=";
        case eContains:
            return "*=";
        case eNotEquals:
            return "!=";
        case eEquals:
            break;
        }
        return "=";
    };
    std::string text;
    if (!m_pAttributes)
        return text;
    for (const auto& [name, rules] : *m_pAttributes)
    {
        if (rules.empty())
            text += "[" + name + "]";
        // Several rules for one attribute are written as separate brackets, as in
        // [name^=a][name$=b].
        for (const auto& [rule, value] : rules)
            text += "[" + name + operatorOf(rule) + value + "]";
    }
    return text;
}

// ---------------------------------------------------------------------------------------------------------
// ClassSelector

void ClassSelector::set(const std::string& typeName, const std::string& styleClass, const std::string& id)
{
    m_aTypeName = Name(typeName);
    m_aStyle = Name(styleClass);
    m_aId = Name(id);
}

// An empty type matches any class. Type "Vector" matches "Vector" and "Vector<Label>" but not
// "VectorBase", and a type that itself contains '<' matches only the identical name.
bool ClassSelector::doesClassIDapply(const std::string& className) const
{
    const std::string& type = m_aTypeName.str();
    if (type.empty())
        return true;
    if (className.size() <= type.size())
        return className == type;
    // Longer: a template class whose base name (up to its first '<') is the type. Tested by the lengths
    // first, as most widgets tried are of other classes.
    return className[type.size()] == '<' && className.compare(0, type.size(), type) == 0 &&
           type.find('<') == std::string::npos;
}

// Empty parts of the selector match anything. With `withAttributes` false the attribute conditions
// are left out, so true then says only that id, style and class fit.
bool ClassSelector::doesSimpleApply(const Widget& widget, bool withAttributes) const
{
    if (!m_aId.empty() && m_aId != widget.getId())
        return false;
    if (!m_aStyle.empty() && m_aStyle != widget.getStyle())
        return false;
    if (!doesClassIDapply(widget.getClass()))
        return false;
    return !withAttributes || m_aAttributes.doesApply(widget);
}

std::string ClassSelector::getDebugString() const
{
    std::string text = m_aTypeName.empty() ? std::string("*") : m_aTypeName.str();
    if (!m_aStyle.empty())
        text += "." + m_aStyle.str();
    if (!m_aId.empty())
        text += "#" + m_aId.str();
    return text + m_aAttributes.getDebugString();
}

// ---------------------------------------------------------------------------------------------------------
// Selector

Selector::tParentSelector::tParentSelector(const std::string& typeName, const std::string& styleClass,
                                           const std::string& id, bool direct)
    : m_bDirect(direct)
{
    set(typeName, styleClass, id);
}

Selector::Selector(std::int32_t line, const std::string& source) : m_aSource(source), m_nLine(line) {}

// The shared empty list spares callers a test for null. It has no front(), so that may be used
// only once a link is known to exist.
const std::vector<Selector::tParentSelector>& Selector::getParents() const
{
    static const std::vector<tParentSelector> s_vecNoParents;
    return m_pParents ? *m_pParents : s_vecNoParents;
}

// Links have to be added nearest ancestor first, as the matching walks upwards. The list is cloned
// before the write if another copy of the selector shares it.
void Selector::addParent(tParentSelector link)
{
    if (!m_pParents)
        m_pParents = std::make_shared<std::vector<tParentSelector>>();
    else if (m_pParents.use_count() > 1)
        m_pParents = std::make_shared<std::vector<tParentSelector>>(*m_pParents);
    m_pParents->push_back(std::move(link));
}

// Adds up fixed weights: an id counts 0x1000000, a style 0x10000, a constrained state 0x100, an
// attribute 0x10 and a type 1. A selector with type, style and one state thus gets 0x10101. The
// sums can run over into the next part: sixteen attributes weigh as much as one state.
std::uint32_t Selector::getSpecifity() const
{
    auto weigh = [](const ClassSelector& simple)
    {
        std::uint32_t weight = 0;
        if (!simple.m_aId.empty())
            weight += 0x1000000u;
        if (!simple.m_aStyle.empty())
            weight += 0x10000u;
        weight += 0x10u * static_cast<std::uint32_t>(simple.m_aAttributes.size());
        if (!simple.m_aTypeName.empty())
            weight += 1u;
        return weight;
    };
    // The links add to the weight by the same scale, but states count only for the widget itself.
    std::uint32_t weight = weigh(*this);
    for (const tParentSelector& parent : getParents())
        weight += weigh(parent);
    return weight + 0x100u * m_aStates.countConstrained();
}

// `position` enters as the widget to start below and leaves as the last ancestor tried, or null
// when the root was passed. The caller needs this to tell a mismatch from a tree that is too
// short.
bool Selector::doesClassChainApply(const Widget*& position, bool withAttributes) const
{
    for (const tParentSelector& link : getParents())
    {
        for (;;)
        {
            // The tree keeps every ancestor alive while its descendant is tested.
            const std::shared_ptr<Widget> parent = position->getParent();
            if (!parent)
            {
                position = nullptr;
                return false;
            }
            position = parent.get();
            if (link.doesSimpleApply(*position, withAttributes))
                break;
            if (link.m_bDirect)
                return false;
        }
    }
    return true;
}

// A single walk is not enough, since each link takes the nearest ancestor that fits. Take a
// selector that wants B at any distance and A directly above it, for a widget whose ancestors are
// B, X, B, A. The first walk takes the lower B and fails at X. The second starts from that B,
// skips X, takes the upper B and finds A.
bool Selector::doesWidgetApply(const Widget& widget, bool withAttributes) const
{
    if (!doesSimpleApply(widget, withAttributes))
        return false;
    const Widget* start = &widget;
    for (;;)
    {
        const Widget* position = start;
        if (doesClassChainApply(position, withAttributes))
            return true;
        // With the root passed, a higher start cannot help, and a direct first link allows no
        // other start. An empty chain has already returned true, so front() exists here.
        if (position == nullptr || getParents().front().m_bDirect)
            return false;
        const std::shared_ptr<Widget> parent = start->getParent();
        if (!parent)
            return false;
        start = parent.get();
    }
}

// Gives the answer from a ready list of ancestors instead of asking each widget for its parent.
// The list must run from the parent upwards and leave out the widget itself.
bool Selector::doesWidgetApply(const Widget& widget, bool withAttributes,
                               const std::vector<const Widget*>& ancestors) const
{
    if (!doesSimpleApply(widget, withAttributes))
        return false;
    const std::vector<tParentSelector>& links = getParents();
    // As the walk above: the chain is tried from the widget's parent, then, while the nearest link lets it
    // skip, from each ancestor higher up.
    for (std::size_t start = 0;; ++start)
    {
        std::size_t next = start;
        bool pastRoot = false;
        if (doListedAncestorsApply(links, ancestors, next, withAttributes, pastRoot))
            return true;
        // Stops for the same reasons as the walk over the tree. The comparison with the size also
        // bounds the loop, and `links` cannot be empty here because an empty chain applies at
        // once.
        if (pastRoot || links.front().m_bDirect || start >= ancestors.size())
            return false;
    }
}

std::string Selector::getDebugString() const
{
    std::string text;
    // The links are stored nearest first, so they are read backwards to put the outermost ancestor
    // in front. "::" follows a direct link, a space one that may skip levels.
    for (auto it = getParents().rbegin(); it != getParents().rend(); ++it)
        text += it->getDebugString() + (it->m_bDirect ? "::" : " ");
    text += ClassSelector::getDebugString();
    if (m_aStates.countConstrained() != 0)
    {
        // One colon introduces all states, which follow in table order without separators: "down"
        // forbidden and "over" required give ":!downover".
        text += ":";
        const auto& table = StateSelector::s_StateDescriptors();
        for (std::size_t i = 0; i < table.size(); ++i)
        {
            if (m_aStates.getState(i) == StateSelector::eFree)
                continue;
            if (m_aStates.getState(i) == StateSelector::eForbidden)
                text += "!";
            text += table[i].name;
        }
    }
    // The inner parentheses are unpaired on purpose of the format: set between an outer pair, the
    // text reads as (selector)(source:line).
    return text + ")(" + m_aSource.str() + ":" + std::to_string(m_nLine);
}

} // namespace VX::TWL
