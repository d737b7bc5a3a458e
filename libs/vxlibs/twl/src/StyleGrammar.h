#pragma once

#include "vx/twl/StyleParser2.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VX::TWL
{

/// The grammar of the style-sheet language: reads one text and hands the parser each finished rule,
/// constant and import. A recursive-descent reader: "a > b" steps raise an expectation failure naming b,
/// which the innermost recovering construct (attribute test, selector, declaration, style, sheet) reports
/// and skips past. Nothing is thrown to the caller.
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
    struct tExpectation
    {
        std::size_t pos;
        const char* what;
    };
    using tPos = std::size_t;

    // Characters and whitespace.
    bool atEnd(tPos p) const { return p >= m_nSize; }
    char at(tPos p) const { return p < m_nSize ? m_pText[p] : '\0'; }
    bool lit(tPos& p, const char* text) const;
    bool litNoCase(tPos& p, const char* text) const;
    bool eol(tPos& p, bool count);
    bool lineComment(tPos& p) const;
    bool blockComment(tPos& p, bool count);
    bool ws(tPos& p, bool count);
    void optWs(tPos& p) { ws(p, true); }
    [[noreturn]] void fail(tPos p, const char* what) const;
    void expectLit(tPos& p, const char* text, const char* what);
    void expectWs(tPos& p);
    void onNextLine();

    // Tokens.
    bool identifier(tPos& p, std::string* out) const;
    std::string identifierRest(tPos& p) const;
    void expectIdentifier(tPos& p, std::string* out);
    bool quotedString(tPos& p, std::string& out) const;
    bool signedInt(tPos& p, std::int32_t& out) const;
    bool unsignedInt(tPos& p, std::uint32_t& out, int base) const;
    bool realNumber(tPos& p, float& out) const;
    Property::eUnit unit(tPos& p) const;

    // Values.
    bool property(tPos& p, StyleParser2::tPropertyValue& out);
    bool numericProperty(tPos& p, StyleParser2::tPropertyValue& out);
    bool urlValue(tPos& p, std::string& out);
    bool colour(tPos& p, std::uint32_t& out);
    bool rgbColour(tPos& p, const char* keyword, bool alpha, std::uint32_t& out);
    bool constIdentifier(tPos& p, std::string& out);

    // Selectors.
    bool simpleSelector(tPos& p);
    bool attributeSelector(tPos& p);
    bool stateSelector(tPos& p);
    bool selectorRelation(tPos& p);
    bool selector(tPos& p);
    bool selectors(tPos& p);

    // Statements.
    bool declaration(tPos& p);
    bool properties(tPos& p);
    bool style(tPos& p);
    bool atDeclaration(tPos& p);
    bool statement(tPos& p);
    bool stylesheet(tPos& p);

    // Actions.
    void onSimpleSelector();
    void onSelector();
    void onProperty();
    void onStyle();
    void dropPendingRule();
    void report(const tExpectation& failure);
    /// Moves on from p to the synchronisation character (past it unless `stay`), counting line feeds and
    /// stepping over comments; the end of the text when there is none.
    tPos skipTo(tPos p, char sync, bool stay);

    StyleParser2* m_pParser;
    std::uint32_t m_nLine = 1;
    std::string m_strSource;
    tSimpleSelector m_aPendingSimple;
    std::vector<tSimpleSelector> m_vecPendingSimples;
    tProperty m_aPendingProperty;
    StyleParser2::tRule m_aPendingRule;
    const char* m_pText = nullptr;
    std::size_t m_nSize = 0;
    /// How deep the reader has descended; a text nested beyond it is refused as an error, never a crash.
    int m_nDepth = 0;
};

} // namespace VX::TWL
