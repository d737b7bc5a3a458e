/*
 * Turns the rules of a parsed style sheet into one ranked list per property name and answers which
 * property applies to a widget. Loading runs the text through StyleParser2, adds derived
 * properties such as fonts and pictures, sorts by specificity and builds an index into the lists.
 * A lookup gathers candidates through that index, caches them per widget and name, and then tests
 * attributes and states afresh. Index and cache point into the rule lists, so code that replaces
 * the rules must rebuild the one and clear the other.
 */
#include "vx/twl/StyleSheet.h"

#include "vx/gp/Format.h"
#include "vx/gp/Stream.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/StyleParser2.h"
#include "vx/twl/Widget.h"
#include "vx/uia/Font.h"
#include "vx/uia/PictureProperties.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace VX::TWL
{
namespace
{

/// What the compound properties of one rule add up to.
struct tRuleCompounds
{
    UIA::Font::CreateData font;
    // Set by font-family but not by font-name; it ends up as the value 8 in the font flags.
    bool familyFlag = false;
    UIA::PictureProperties image;
    UIA::PictureProperties dyeMask;
    std::string imageName;
    // Tells "switched off" from "not mentioned": when it is set and imageName is empty, a null
    // picture is still derived.
    bool imageGiven = false;
    std::string dyeMaskName;
    bool dyeMaskGiven = false;
    GP::Point pictureDisplacement;
    // Either coordinate sets this; a coordinate the rule does not give keeps the point's initial
    // value.
    bool pictureDisplacementGiven = false;
    GP::Point textDisplacement;
    bool textDisplacementGiven = false;
};

// Null when the property holds another type, which callers take as a reason to ignore it.
const std::int32_t* integerOf(const Property& property)
{
    return std::get_if<std::int32_t>(&property.getValue());
}

const std::string* textOf(const Property& property)
{
    return std::get_if<std::string>(&property.getValue());
}

bool isNoneOrPixel(const Property& property)
{
    return property.getUnit() == Property::eUnitNone || property.getUnit() == Property::eUnitPixel;
}

/// A picture name: a url names it, the word no switches it off; other values do nothing.
void applyPictureName(const Property& property, std::string& name, bool& given)
{
    const std::string* text = textOf(property);
    if (text == nullptr)
        return;
    if (property.getUnit() == Property::eUnitURL)
    {
        name = *text;
        given = true;
    }
    else if (property.getUnit() == Property::eUnitString && *text == "no")
    {
        name.clear();
        given = true;
    }
}

// The value goes to the picture and the dye mask alike, and fixing a side also makes its axis
// resizable. With side "top" and value 3, both get a fixed top of 3 and become vertically
// resizable; an empty side sets all four sides and both axes.
void applyFixed(tRuleCompounds& c, const std::string& side, int value)
{
    for (UIA::PictureProperties* picture : {&c.image, &c.dyeMask})
    {
        if (side.empty() || side == "top")
            picture->setFixedTop(value);
        if (side.empty() || side == "bottom")
            picture->setFixedBottom(value);
        if (side.empty() || side == "left")
            picture->setFixedLeft(value);
        if (side.empty() || side == "right")
            picture->setFixedRight(value);
        if (side.empty() || side == "top" || side == "bottom")
            picture->setVertResizable(true);
        if (side.empty() || side == "left" || side == "right")
            picture->setHorzResizable(true);
    }
}

/// The names of the compound entries, interned once: a property's name is then told apart by address.
struct tCompoundNames
{
    Name fontSize{"font-size"};
    Name fontStyle{"font-style"};
    Name fontResId{"font-resid"};
    Name fontName{"font-name"};
    Name fontFamily{"font-family"};
    Name image{"image"};
    Name dyeMask{"dye-mask"};
    Name animations{"animations"};
    Name dyeMaskAnimations{"dye-mask-animations"};
    /// "fixed" (every side), then "fixed-" and each side.
    std::pair<Name, const char*> fixed[5]{{Name("fixed"), ""},
                                          {Name("fixed-top"), "top"},
                                          {Name("fixed-bottom"), "bottom"},
                                          {Name("fixed-left"), "left"},
                                          {Name("fixed-right"), "right"}};
    Name relativeLeft{"relative-left"};
    Name relativeTop{"relative-top"};
    Name foregroundRelativeLeft{"foreground-relative-left"};
    Name foregroundRelativeTop{"foreground-relative-top"};
};

// The names are interned on the first call and then shared, so comparing them needs no text
// comparison later.
const tCompoundNames& compoundNames()
{
    static const tCompoundNames s_aNames;
    return s_aNames;
}

/// One property of a rule into the compound values, when its name and unit are a compound entry.
void applyCompound(tRuleCompounds& c, const Property& property)
{
    const tCompoundNames& n = compoundNames();
    const Name& name = property.getName();
    const std::int32_t* integer = integerOf(property);
    const std::string* text = textOf(property);
    const Property::eUnit unit = property.getUnit();
    // An entry with the wrong unit or value type changes nothing in the compounds. Font style
    // words add up in the flags: bold and then italic gives 1 | 2 = 3 on top of the default flags,
    // and an unknown word adds 0.
    if (name == n.fontSize && isNoneOrPixel(property) && integer)
        c.font.size = *integer;
    else if (name == n.fontStyle && unit == Property::eUnitString && text)
        c.font.flags |= *text == "bold" ? 1u : *text == "italic" ? 2u : *text == "underline" ? 4u : 0u;
    else if (name == n.fontResId && unit == Property::eUnitNone && integer)
        c.font.resourceId = static_cast<std::uint32_t>(*integer);
    else if (name == n.fontName && unit == Property::eUnitURL && text)
        c.font.name = *text;
    else if (name == n.fontFamily && (unit == Property::eUnitNone || unit == Property::eUnitString) && text)
    {
        // This is the same field that font-name writes, so the later of the two in a rule decides
        // the name.
        c.font.name = *text;
        c.familyFlag = true;
    }
    else if (name == n.image)
        applyPictureName(property, c.imageName, c.imageGiven);
    else if (name == n.dyeMask)
        applyPictureName(property, c.dyeMaskName, c.dyeMaskGiven);
    else if (name == n.animations && unit == Property::eUnitNone && integer)
        c.image.setNumAnimations(static_cast<unsigned>(*integer));
    else if (name == n.dyeMaskAnimations && unit == Property::eUnitNone && integer)
        c.dyeMask.setNumAnimations(static_cast<unsigned>(*integer));
    else if (name == n.relativeLeft && isNoneOrPixel(property) && integer)
    {
        c.pictureDisplacement.x = *integer;
        c.pictureDisplacementGiven = true;
    }
    else if (name == n.relativeTop && isNoneOrPixel(property) && integer)
    {
        c.pictureDisplacement.y = *integer;
        c.pictureDisplacementGiven = true;
    }
    else if (name == n.foregroundRelativeLeft && isNoneOrPixel(property) && integer)
    {
        c.textDisplacement.x = *integer;
        c.textDisplacementGiven = true;
    }
    else if (name == n.foregroundRelativeTop && isNoneOrPixel(property) && integer)
    {
        c.textDisplacement.y = *integer;
        c.textDisplacementGiven = true;
    }
    else if (isNoneOrPixel(property) && integer)
    {
        for (const auto& [fixedName, side] : n.fixed)
            if (name == fixedName)
                applyFixed(c, side, *integer);
    }
}

std::string propertyLine(const StyleSheet::tRule& rule)
{
    std::ostringstream value;
    value << rule.second;
    return GP::format("%1%: %2% (%3%)", rule.second.getName().str(), value.str(),
                      rule.first.getDebugString());
}

} // namespace

StyleSheet::StyleSheet(ManagerContainer* manager) : m_pResourceManager(manager) {}

// The index and the cache are not copied, since they would hold addresses inside the other sheet's
// lists. The index is rebuilt over the new map, and the cache fills again with the lookups.
StyleSheet::StyleSheet(const StyleSheet& other)
    : m_pResourceManager(other.m_pResourceManager), m_mapRules(other.m_mapRules)
{
    buildRuleIndex();
}

StyleSheet::~StyleSheet() = default;

// When the text is not read to its end, the earlier rules stay in force and false is returned.
bool StyleSheet::createDirect(const std::string& text)
{
    StyleParser2 parser(this);
    // The text counts only up to its first NUL, as a C string would: ten characters with a NUL at
    // index 4 are parsed as the first four.
    const std::size_t length = std::strlen(text.c_str());
    const bool read = parser.processString(length == text.size() ? text : text.substr(0, length));
    if (read)
        transferParsedRules(parser);
    m_mapPropertyCache.clear();
    return read;
}

bool StyleSheet::load(const std::string& name)
{
    return adopt(parse(name).get());
}

// Leaves this sheet unchanged, so the result can be held until adopt takes it over. Null means
// there was no resource manager, no stream, or a text that was not read to its end.
std::unique_ptr<StyleParser2> StyleSheet::parse(const std::string& name) const
{
    std::shared_ptr<GP::Stream> stream =
        m_pResourceManager != nullptr
            ? m_pResourceManager->getResourceStream(name, ManagerContainer::eResourceStyleSheet)
            : nullptr;
    if (!stream)
        return nullptr;
    // The parser asks its owner only for the resource manager, to open the imports.
    auto parser = std::make_unique<StyleParser2>(this);
    if (!parser->processStream(*stream, name))
        return nullptr;
    return parser;
}

// A null argument keeps the present rules and import set and returns false; only the cache is
// emptied.
bool StyleSheet::adopt(const StyleParser2* parsed)
{
    if (parsed != nullptr)
    {
        transferParsedRules(*parsed);
        m_setImported = parsed->getImports();
    }
    m_mapPropertyCache.clear();
    return parsed != nullptr;
}

// Staged entries are bare pointers into the parser's rules and into m_collDerived, so both must
// stay untouched until the final lists are filled. The old lists go first, which leaves cached
// candidates dangling until the caller clears m_mapPropertyCache.
void StyleSheet::transferParsedRules(const StyleParser2& parser)
{
    m_mapRules.clear();
    m_mapStaging.clear();
    m_collDerived.clear();
    const UIA::Font::CreateData defaultFont = m_pResourceManager != nullptr
                                                  ? m_pResourceManager->getDefaultFontData()
                                                  : UIA::Font::CreateData{"", 1, 12};
    for (const StyleParser2::tRule& rule : parser.getRules())
    {
        tRuleCompounds c;
        // Each rule starts from the default font, not from what another rule gave: a family in one
        // rule and a size in another are not merged into one font.
        c.font = defaultFont;
        for (const Property& property : rule.properties)
        {
            // The plain property is staged as well as folded into the compounds, so "font-size"
            // can be looked up besides the derived "font".
            applyCompound(c, property);
            insertRulesIntoTemporary(rule.selectors, property);
        }
        auto derive = [this, &rule](const char* name, Property::tValue value, Property::eUnit unit)
        {
            // The address of the new element is staged at once, so m_collDerived has to be a
            // container that does not move its elements when it grows.
            m_collDerived.emplace_back(std::move(value), Name(name), unit);
            insertRulesIntoTemporary(rule.selectors, m_collDerived.back());
        };
        auto picture = [this](const std::string& name, const UIA::PictureProperties& properties)
        {
            return name.empty() || m_pResourceManager == nullptr
                       ? nullptr
                       : m_pResourceManager->getDeferredImage(name, properties);
        };
        // Derived only after the whole property loop, because entries such as "animations" or
        // "fixed" may follow "image" and still belong to the picture. A null picture is staged
        // too, so it can outrank a picture from a lower rule.
        if (c.imageGiven)
            derive("picture", picture(c.imageName, c.image), Property::eUnitPicture);
        if (c.dyeMaskGiven)
            derive("dye-mask-picture", picture(c.dyeMaskName, c.dyeMask), Property::eUnitPicture);
        if (c.pictureDisplacementGiven)
            derive("picture-displacement", c.pictureDisplacement, Property::eUnitPoint);
        if (c.textDisplacementGiven)
            derive("text-displacement", c.textDisplacement, Property::eUnitPoint);
        UIA::Font::CreateData fontData;
        bool wantFont = false;
        // A named font takes resource id 0. With default flags of 0, font-family together with
        // bold gives 1 | 8 = 9.
        if (!c.font.name.empty())
        {
            fontData =
                UIA::Font::CreateData{c.font.name, 0, c.font.size, c.font.flags | (c.familyFlag ? 8u : 0u)};
            wantFont = true;
        }
        else if (c.font.resourceId != defaultFont.resourceId || c.font.size != defaultFont.size ||
                 c.font.flags != defaultFont.flags)
        {
            // Reached only when something differs from the default. Against the fallback of
            // resource 1 and size 12, a rule with just a font size of 14 gets a font here, while
            // one with just size 12 derives none.
            fontData = UIA::Font::CreateData{"", c.font.resourceId, c.font.size, c.font.flags};
            wantFont = true;
        }
        if (wantFont)
        {
            const UIA::Font* font =
                m_pResourceManager != nullptr ? m_pResourceManager->getFont(fontData) : nullptr;
            derive("font", font, Property::eUnitFont);
        }
    }
    for (auto& [name, staged] : m_mapStaging)
    {
        // Highest specificity comes first, and the stable sort keeps reading order among equals,
        // so the earlier rule wins a tie. Specificities 10, 20, 10 become 20, first 10, second 10.
        std::stable_sort(staged.begin(), staged.end(),
                         [](const tStagedRule& a, const tStagedRule& b)
                         { return a.specificity > b.specificity; });
        tRuleList& list = m_mapRules[*name];
        for (const tStagedRule& entry : staged)
            list.emplace_back(*entry.selector, *entry.property);
    }
    m_mapStaging.clear();
    m_collDerived.clear();
    buildRuleIndex();
}

// Has to run after every change to m_mapRules, because the index keeps the address of each list
// and positions within it. Each rule goes into one bucket, chosen by the first thing its subject
// names: id, then style class, then type. A subject with both an id and a type is therefore found
// through the id alone, and its type is checked later by doesWidgetApply.
void StyleSheet::buildRuleIndex()
{
    m_mapRuleIndex.clear();
    for (const auto& [name, rules] : m_mapRules)
    {
        tRuleIndex& index = m_mapRuleIndex[name];
        index.rules = &rules;
        std::uint32_t position = 0;
        for (const tRule& rule : rules)
        {
            const Selector& subject = rule.first;
            // Ids and style classes are keyed by the address of their interned text; types are
            // keyed by the text itself, because a widget gives its class as a plain string view.
            if (!subject.m_aId.empty())
                index.byId[&subject.m_aId.str()].push_back(position);
            else if (!subject.m_aStyle.empty())
                index.byStyle[&subject.m_aStyle.str()].push_back(position);
            else if (!subject.m_aTypeName.empty())
                index.byType[subject.m_aTypeName.str()].push_back(position);
            else
                index.anyWidget.push_back(position);
            ++position;
        }
    }
}

// Stages one entry for each selector under the property's name, so a rule with two selectors and
// three plain properties adds six entries. Selectors and property must outlive the staging map, as
// only their addresses are kept.
void StyleSheet::insertRulesIntoTemporary(const std::vector<Selector>& selectors, const Property& property)
{
    auto& staged = m_mapStaging[&property.getName().str()];
    for (const Selector& selector : selectors)
        staged.push_back(tStagedRule{selector.getSpecifity(), &selector, &property});
}

// Returns the rules for this name that fit the widget before attributes are looked at, in
// precedence order. The result refers into the cache, and its entries point into m_mapRules.
const StyleSheet::tCandidates& StyleSheet::getPropertyCache(const Widget& widget, std::string_view name)
{
    auto& perWidget = m_mapPropertyCache[&widget];
    auto found = perWidget.find(name);
    if (found != perWidget.end())
        return found->second;
    // The empty list is stored before the search, so a name without rules is also answered from
    // the cache next time.
    tCandidates& list = perWidget.emplace(std::string(name), tCandidates{}).first->second;
    const auto index = m_mapRuleIndex.find(name);
    if (index == m_mapRuleIndex.end())
        return list;
    // Each rule sits in one bucket and the keys below are distinct, so no position comes twice; sorted,
    // the positions give back the precedence order of the rule list.
    std::vector<std::uint32_t>& positions = m_vecPositions;
    // The working vectors are members reused from call to call, so this function must not be
    // entered again before its last loop is done.
    positions.clear();
    auto gather = [&positions](const auto& buckets, const auto& key)
    {
        const auto bucket = buckets.find(key);
        if (bucket != buckets.end())
            positions.insert(positions.end(), bucket->second.begin(), bucket->second.end());
    };
    const tRuleIndex& rules = index->second;
    // Empty names are no keys: the rules that name nothing are in anyWidget.
    if (!widget.getId().empty())
        gather(rules.byId, &widget.getId().str());
    if (!widget.getStyle().empty())
        gather(rules.byStyle, &widget.getStyle().str());
    // A template class answers to its own name and to its base name (see ClassSelector::doesClassIDapply).
    const std::string_view className = widget.getClass();
    if (!className.empty())
        gather(rules.byType, className);
    const auto angle = className.find('<');
    // A class "List<int>" looks in the buckets "List<int>" and "List"; a name that starts with the
    // bracket has no base name to look up.
    if (angle != std::string_view::npos && angle != 0)
        gather(rules.byType, className.substr(0, angle));
    positions.insert(positions.end(), rules.anyWidget.begin(), rules.anyWidget.end());
    std::sort(positions.begin(), positions.end());
    // The tree keeps every ancestor alive while its descendant is looked up.
    std::vector<const Widget*>& ancestors = m_vecAncestors;
    std::vector<Name>& ancestorNames = m_vecAncestorNames;
    ancestors.clear();
    ancestorNames.clear();
    // Ancestors are collected from the nearest outwards, once for all the candidates.
    for (std::shared_ptr<Widget> parent = widget.getParent(); parent; parent = parent->getParent())
    {
        ancestors.push_back(parent.get());
        for (const Name* name : {&parent->getId(), &parent->getStyle()})
            if (!name->empty())
                ancestorNames.push_back(*name);
    }
    // An ancestor link naming an id or style class that no ancestor has cannot be met: such a rule is
    // passed over without walking the tree. Ids and classes share one list: a looser test, which never
    // passes over a rule that applies.
    auto linksCanApply = [&ancestorNames](const Selector& selector)
    {
        auto present = [&ancestorNames](const Name& name)
        {
            return name.empty() ||
                   std::find(ancestorNames.begin(), ancestorNames.end(), name) != ancestorNames.end();
        };
        // With an ancestor whose id is "dialog", a link asking for the style class "dialog" passes
        // here and is left to doesWidgetApply to reject.
        for (const Selector::tParentSelector& link : selector.getParents())
            if (!present(link.m_aId) || !present(link.m_aStyle))
                return false;
        return true;
    };
    for (const std::uint32_t position : positions)
    {
        const tRule& rule = (*rules.rules)[position];
        // The false leaves attribute tests out, so that the cached list does not depend on
        // attribute values; doesCandidateApply makes up for them at each lookup.
        if (linksCanApply(rule.first) && rule.first.doesWidgetApply(widget, false, ancestors))
            list.push_back(&rule);
    }
    return list;
}

// Repeats the full test only when the subject or one of its ancestor links has attribute tests.
bool StyleSheet::doesCandidateApply(const tRule& rule, const Widget& widget)
{
    const Selector& selector = rule.first;
    bool attributes = !selector.m_aAttributes.empty();
    for (const Selector::tParentSelector& link : selector.getParents())
        attributes = attributes || !link.m_aAttributes.empty();
    // Without attribute tests the candidate list's own test has decided already.
    return !attributes || selector.doesWidgetApply(widget, true);
}

// The list is ranked, so the first rule that passes is the answer and the rest are not looked at.
// The returned property lives in m_mapRules and is valid only until the rules are replaced; null
// means that no rule applies.
const Property* StyleSheet::findProperty(const Widget& widget, std::string_view name)
{
    for (const tRule* rule : getPropertyCache(widget, name))
    {
        if (doesCandidateApply(*rule, widget) && rule->first.m_aStates.doesApply(widget))
        {
            // The mark feeds getDebugUsedSelectors, and it is set on the winning rule alone.
            rule->first.m_bUsed = true;
            return &rule->second;
        }
    }
    return nullptr;
}

// Lists every candidate that passes the full test, strongest first, where findProperty would stop
// at one. It does not consult m_aStates itself, and it marks what it lists as used.
void StyleSheet::getDebugList(const Widget& widget, const std::string& name, std::vector<std::string>& out)
{
    for (const tRule* rule : getPropertyCache(widget, name))
    {
        if (!rule->first.doesWidgetApply(widget, true))
            continue;
        rule->first.m_bUsed = true;
        out.push_back(propertyLine(*rule));
    }
    // The note appears only if the vector is empty, so lines the caller passed in suppress it.
    if (out.empty())
        out.push_back(GP::format("no rule for %1%", name));
}

// Walks all the rule lists directly, without index or cache, and marks nothing as used.
void StyleSheet::getDebugAllProperties(const Widget& widget, std::vector<std::string>& out) const
{
    for (const auto& [name, rules] : m_mapRules)
        for (const tRule& rule : rules)
            if (rule.first.doesWidgetApply(widget, true))
            {
                out.push_back(propertyLine(rule));
                // The lists are ranked, so the first match stands for its property name and weaker
                // rules are left out.
                break;
            }
    if (out.empty())
        out.push_back("no properties defined");
}

void StyleSheet::getDebugUsedSelectors(std::map<std::string, bool>& used) const
{
    for (const auto& entry : m_mapRules)
        for (const tRule& rule : entry.second)
        {
            // Several rules can share one selector text, for example one for each property of a
            // block. The entry starts as false and turns true once any of them was used; since
            // earlier content of the map is kept, results of several sheets can be gathered in it.
            bool& flag = used[rule.first.getDebugString()];
            flag = flag || rule.first.m_bUsed;
        }
}

} // namespace VX::TWL
