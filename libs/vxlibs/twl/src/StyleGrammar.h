#pragma once

#include "vx/twl/StyleParser2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX::TWL
{

/// The grammar of the style-sheet language: reads one text and hands the parser each finished rule,
/// constant and import. Written with Boost.Spirit Qi (its rules live in the source file only): "a > b"
/// steps raise an expectation failure naming b, which the innermost recovering rule (attribute test,
/// selector, declaration, style, sheet) reports and skips past. Nothing is thrown to the caller.
class StyleGrammar
{
public:
    StyleGrammar(StyleParser2* parser, std::string source);

    /// True when the text was read to its end.
    bool parse(const char* begin, const char* end);

    std::uint32_t getLine() const { return m_nLine; }

private:
    struct tStateSelector
    {
        bool negated = false;
        std::string name;
    };
    struct tAttrSelector
    {
        std::string name;
        AttibuteSelector::eRule rule = AttibuteSelector::eEquals;
        std::string value;
    };
    struct tSimpleSelector
    {
        std::string typeName;
        std::string templateArgument;
        std::string style;
        std::string id;
        std::vector<tStateSelector> states;
        std::vector<tAttrSelector> attributes;
        bool childRelation = false;
        bool hasAny() const
        {
            return !typeName.empty() || !style.empty() || !id.empty() || !states.empty() ||
                   !attributes.empty();
        }
    };
    struct tProperty
    {
        std::string name;
        StyleParser2::tPropertyValue value;
        void reset()
        {
            name.clear();
            value.value = std::int32_t{0};
            value.unit = Property::eUnitNone;
        }
    };
    /// The Qi rules; defined in the source file so that Spirit reaches no header.
    struct tRules;

    // Actions.
    void onNextLine();
    void onSimpleSelector();
    void onSelector();
    void onProperty();
    void onStyle();
    void onColour(bool alpha);
    void dropPendingRule();
    /// Logs "Expecting <what>" at the current line.
    void report(const std::string& what);
    /// Moves on from p to the synchronisation character (past it unless `stay`), counting line feeds and
    /// stepping over comments; the end of the text when there is none.
    const char* skipTo(const char* p, char sync, bool stay);

    StyleParser2* m_pParser;
    std::uint32_t m_nLine = 1;
    std::string m_strSource;
    const char* m_pEnd = nullptr;
    // What the rules being read have gathered so far.
    tSimpleSelector m_aPendingSimple;
    std::vector<tSimpleSelector> m_vecPendingSimples;
    std::string m_strType;
    std::string m_strTemplateArgument;
    tStateSelector m_aState;
    tAttrSelector m_aAttribute;
    tProperty m_aPendingProperty;
    StyleParser2::tPropertyValue m_aValue;
    std::vector<std::uint32_t> m_vecColourNumbers;
    StyleParser2::tConstant m_aConstant;
    StyleParser2::tRule m_aPendingRule;
};

} // namespace VX::TWL
