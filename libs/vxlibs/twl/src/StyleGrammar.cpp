#include "StyleGrammar.h"

#include "vx/gp/Format.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace VX::TWL
{
namespace
{

/// The words shown for an expected part; a part not listed is shown by its own name.
const std::map<std::string, std::string>& grammarDebugInfo()
{
    static const std::map<std::string, std::string> s_collDebugInfo{
        {"eoi", "statement, whitespace or eoi"},
        {"{", "selector relation operator or {"},
        {"}", "} or ;"},
        {"symbols", "keyword"},
        {"ConstIdentifier", "const identifier"},
        {"Value", "value declaration"},
        {"Attribute", "attribute declaration"},
        {"QuotedString", "string"},
    };
    return s_collDebugInfo;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

StyleGrammar::StyleGrammar(StyleParser2* parser, std::string source)
    : m_pParser(parser), m_strSource(std::move(source))
{
}

bool StyleGrammar::parse(const char* begin, const char* end)
{
    m_pText = begin;
    m_nSize = static_cast<std::size_t>(end - begin);
    tPos p = 0;
    return stylesheet(p) && p == m_nSize;
}

// ---------------------------------------------------------------------------------------------------------
// Characters and whitespace

bool StyleGrammar::lit(tPos& p, const char* text) const
{
    const std::size_t length = std::strlen(text);
    if (m_nSize - std::min(p, m_nSize) < length || std::memcmp(m_pText + p, text, length) != 0)
        return false;
    p += length;
    return true;
}

bool StyleGrammar::litNoCase(tPos& p, const char* text) const
{
    const std::size_t length = std::strlen(text);
    if (m_nSize - std::min(p, m_nSize) < length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (lowerAscii(m_pText[p + i]) != text[i])
            return false;
    p += length;
    return true;
}

void StyleGrammar::onNextLine()
{
    ++m_nLine;
    if (m_aPendingRule.selectors.empty() && m_vecPendingSimples.empty())
        m_aPendingRule.line = m_nLine;
}

bool StyleGrammar::eol(tPos& p, bool count)
{
    if (at(p) == '\r')
        p += at(p + 1) == '\n' ? 2 : 1;
    else if (at(p) == '\n' && !atEnd(p))
        ++p;
    else
        return false;
    if (count)
        onNextLine();
    return true;
}

bool StyleGrammar::lineComment(tPos& p) const
{
    if (!(at(p) == '/' && at(p + 1) == '/') || atEnd(p + 1))
        return false;
    p += 2;
    while (!atEnd(p) && m_pText[p] != '\n' && m_pText[p] != '\r')
        ++p;
    return true;
}

bool StyleGrammar::blockComment(tPos& p, bool count)
{
    if (!(at(p) == '/' && at(p + 1) == '*') || atEnd(p + 1))
        return false;
    tPos q = p + 2;
    for (;;)
    {
        if (atEnd(q))
            return false; // not closed: the comment does not match
        if (m_pText[q] == '*' && at(q + 1) == '/' && !atEnd(q + 1))
            break;
        if (!eol(q, count))
            ++q;
    }
    p = q + 2;
    return true;
}

bool StyleGrammar::ws(tPos& p, bool count)
{
    const tPos start = p;
    for (;;)
    {
        if (!atEnd(p) && (m_pText[p] == ' ' || m_pText[p] == '\t'))
            ++p;
        else if (!lineComment(p) && !blockComment(p, count) && !eol(p, count))
            break;
    }
    return p != start;
}

void StyleGrammar::fail(tPos p, const char* what) const
{
    throw tExpectation{p, what};
}

void StyleGrammar::expectLit(tPos& p, const char* text, const char* what)
{
    if (!lit(p, text))
        fail(p, what);
}

void StyleGrammar::expectWs(tPos& p)
{
    if (!ws(p, true))
        fail(p, "WS");
}

// ---------------------------------------------------------------------------------------------------------
// Tokens

bool StyleGrammar::identifier(tPos& p, std::string* out) const
{
    if (atEnd(p) || !(isAsciiLetter(m_pText[p]) || m_pText[p] == '_'))
        return false;
    const tPos start = p++;
    identifierRest(p);
    if (out != nullptr)
        out->assign(m_pText + start, p - start);
    return true;
}

std::string StyleGrammar::identifierRest(tPos& p) const
{
    const tPos start = p;
    while (!atEnd(p) &&
           (isAsciiLetter(m_pText[p]) || isDigit(m_pText[p]) || m_pText[p] == '_' || m_pText[p] == '-'))
        ++p;
    return std::string(m_pText + start, p - start);
}

void StyleGrammar::expectIdentifier(tPos& p, std::string* out)
{
    if (!identifier(p, out))
        fail(p, "Identifier");
}

bool StyleGrammar::quotedString(tPos& p, std::string& out) const
{
    const char quote = at(p);
    if (atEnd(p) || (quote != '"' && quote != '\''))
        return false;
    tPos q = p + 1;
    while (!atEnd(q) && m_pText[q] != quote && m_pText[q] != '\n' && m_pText[q] != '\r')
        ++q;
    if (atEnd(q) || m_pText[q] != quote)
        fail(q, quote == '"' ? "\"" : "'");
    out.assign(m_pText + p + 1, q - p - 1);
    p = q + 1;
    return true;
}

bool StyleGrammar::signedInt(tPos& p, std::int32_t& out) const
{
    tPos q = p;
    bool negative = false;
    if (at(q) == '+' || at(q) == '-')
    {
        negative = at(q) == '-';
        ++q;
    }
    if (atEnd(q) || !isDigit(m_pText[q]))
        return false;
    std::int64_t value = 0;
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    while (!atEnd(q) && isDigit(m_pText[q]))
    {
        value = value * 10 + (m_pText[q++] - '0');
        if (value > limit)
            return false;
    }
    out = static_cast<std::int32_t>(negative ? -value : value);
    p = q;
    return true;
}

bool StyleGrammar::unsignedInt(tPos& p, std::uint32_t& out, int base) const
{
    tPos q = p;
    std::uint64_t value = 0;
    int digit = 0;
    while (!atEnd(q) &&
           (digit = base == 16 ? hexDigit(m_pText[q]) : (isDigit(m_pText[q]) ? m_pText[q] - '0' : -1)) >= 0)
    {
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > std::numeric_limits<std::uint32_t>::max())
            return false;
        ++q;
    }
    if (q == p)
        return false;
    out = static_cast<std::uint32_t>(value);
    p = q;
    return true;
}

bool StyleGrammar::realNumber(tPos& p, float& out) const
{
    tPos q = p;
    bool negative = false;
    if (at(q) == '+' || at(q) == '-')
    {
        negative = at(q) == '-';
        ++q;
    }
    const float sign = negative ? -1.0f : 1.0f;
    if (litNoCase(q, "nan"))
    {
        out = std::numeric_limits<float>::quiet_NaN();
        p = q;
        return true;
    }
    if (litNoCase(q, "inf"))
    {
        litNoCase(q, "inity");
        out = sign * std::numeric_limits<float>::infinity();
        p = q;
        return true;
    }
    const tPos digitsStart = q;
    std::size_t digits = 0;
    while (!atEnd(q) && isDigit(m_pText[q]))
        ++q, ++digits;
    if (at(q) == '.' && !atEnd(q))
    {
        ++q;
        while (!atEnd(q) && isDigit(m_pText[q]))
            ++q, ++digits;
    }
    if (digits == 0)
        return false;
    if (at(q) == 'e' || at(q) == 'E')
    {
        tPos e = q + 1;
        if (at(e) == '+' || at(e) == '-')
            ++e;
        if (!atEnd(e) && isDigit(m_pText[e]))
        {
            while (!atEnd(e) && isDigit(m_pText[e]))
                ++e;
            q = e;
        }
    }
    std::string text(m_pText + digitsStart, q - digitsStart);
    if (text.front() == '.')
        text.insert(text.begin(), '0');
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<float>::infinity();
    out = sign * value;
    p = q;
    return true;
}

Property::eUnit StyleGrammar::unit(tPos& p) const
{
    if (lit(p, "px"))
        return Property::eUnitPixel;
    if (lit(p, "%"))
        return Property::eUnitPercent;
    return Property::eUnitNone;
}

// ---------------------------------------------------------------------------------------------------------
// Values

bool StyleGrammar::numericProperty(tPos& p, StyleParser2::tPropertyValue& out)
{
    tPos q = p;
    std::int32_t integer = 0;
    bool isInteger = false;
    {
        // An integer only where the declaration ends after it (and its unit); else the number is a float.
        tPos ahead = q;
        if (signedInt(ahead, integer))
        {
            ws(ahead, false);
            unit(ahead);
            ws(ahead, false);
            isInteger = at(ahead) == ';' || at(ahead) == '}';
        }
    }
    if (isInteger)
    {
        signedInt(q, integer);
        out.value = integer;
    }
    else
    {
        float real = 0.0f;
        if (!realNumber(q, real))
            return false;
        out.value = real;
    }
    optWs(q);
    out.unit = unit(q);
    p = q;
    return true;
}

bool StyleGrammar::urlValue(tPos& p, std::string& out)
{
    tPos q = p;
    if (!litNoCase(q, "url"))
        return false;
    optWs(q);
    expectLit(q, "(", "(");
    optWs(q);
    if (!quotedString(q, out))
        fail(q, "QuotedString");
    optWs(q);
    expectLit(q, ")", ")");
    p = q;
    return true;
}

bool StyleGrammar::rgbColour(tPos& p, const char* keyword, bool alpha, std::uint32_t& out)
{
    tPos q = p;
    if (!litNoCase(q, keyword))
        return false;
    optWs(q);
    expectLit(q, "(", "(");
    optWs(q);
    std::vector<std::uint32_t> numbers;
    {
        std::uint32_t number = 0;
        if (!unsignedInt(q, number, 10))
            fail(q, "unnamed-rule");
        numbers.push_back(number);
        optWs(q);
        for (;;)
        {
            tPos r = q;
            if (!lit(r, ","))
                break;
            optWs(r);
            if (!unsignedInt(r, number, 10))
                break;
            numbers.push_back(number);
            optWs(r);
            q = r;
        }
    }
    // onRGBAValue
    if (numbers.size() == (alpha ? 4u : 3u))
    {
        out = ((numbers[0] & 0xFF) << 16) | ((numbers[1] & 0xFF) << 8) | (numbers[2] & 0xFF);
        out |= alpha ? (numbers[3] & 0xFF) << 24 : 0xFF000000u;
    }
    else
    {
        m_pParser->addErrorMessage(m_nLine, GP::format("PARSER ERROR at line %1%: ", m_nLine) +
                                                "invalid color declaration");
        out = 0;
    }
    optWs(q);
    expectLit(q, ")", ")");
    p = q;
    return true;
}

bool StyleGrammar::colour(tPos& p, std::uint32_t& out)
{
    if (rgbColour(p, "rgba", true, out) || rgbColour(p, "rgb", false, out))
        return true;
    tPos q = p;
    if (!lit(q, "#"))
        return false;
    std::uint32_t value = 0;
    if (!unsignedInt(q, value, 16))
        fail(q, "unsigned-integer");
    out = 0xFF000000u + (value & 0x00FFFFFFu);
    p = q;
    return true;
}

bool StyleGrammar::constIdentifier(tPos& p, std::string& out)
{
    tPos q = p;
    if (!lit(q, "$"))
        return false;
    expectIdentifier(q, &out);
    p = q;
    return true;
}

bool StyleGrammar::property(tPos& p, StyleParser2::tPropertyValue& out)
{
    if (numericProperty(p, out))
        return true;
    {
        tPos q = p;
        if (lit(q, "true") || lit(q, "false"))
        {
            out.value = m_pText[p] == 't';
            out.unit = Property::eUnitBool;
            p = q;
            return true;
        }
    }
    std::string text;
    if (urlValue(p, text))
    {
        out.value = text;
        out.unit = Property::eUnitURL;
        return true;
    }
    std::uint32_t colourValue = 0;
    if (colour(p, colourValue))
    {
        out.value = colourValue;
        out.unit = Property::eUnitColor;
        return true;
    }
    if (constIdentifier(p, text))
    {
        out = m_pParser->getConstValue(text, m_nLine);
        return true;
    }
    if (identifier(p, &text))
    {
        out.value = text;
        out.unit = Property::eUnitString;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Selectors

bool StyleGrammar::attributeSelector(tPos& p)
{
    tPos q = p;
    if (!lit(q, "["))
        return false;
    try
    {
        optWs(q);
        tAttrSelector attribute;
        {
            tPos r = q;
            if (!identifier(r, &attribute.name))
                fail(q, "Attribute");
            static const std::pair<const char*, AttibuteSelector::eRule> s_aOperators[] = {
                {"^=", AttibuteSelector::eBeginsWith}, {"$=", AttibuteSelector::eEndsWith},
                {"*=", AttibuteSelector::eContains},   {"!=", AttibuteSelector::eNotEquals},
                {"=", AttibuteSelector::eEquals},
            };
            bool found = false;
            for (const auto& [symbol, rule] : s_aOperators)
                if (!found && lit(r, symbol))
                {
                    attribute.rule = rule;
                    found = true;
                }
            if (!found)
                fail(r, "unnamed-rule");
            expectIdentifier(r, &attribute.value);
            q = r;
        }
        m_aPendingSimple.attributes.push_back(attribute);
        optWs(q);
        expectLit(q, "]", "]");
        p = q;
    }
    catch (const tExpectation& failure)
    {
        report(failure);
        p = skipTo(failure.pos, ']', false);
    }
    return true;
}

bool StyleGrammar::stateSelector(tPos& p)
{
    tPos q = p;
    if (tPos r = q; lit(r, "::"))
        return false;
    if (!lit(q, ":"))
        return false;
    tStateSelector state;
    state.negated = lit(q, "!");
    expectIdentifier(q, &state.name);
    m_aPendingSimple.states.push_back(state);
    p = q;
    return true;
}

bool StyleGrammar::simpleSelector(tPos& p)
{
    tPos q = p;
    std::string type;
    if (lit(q, "*"))
        type = "*";
    else if (!identifier(q, &type))
        return false;
    std::string argument;
    if (lit(q, "<"))
    {
        optWs(q);
        expectIdentifier(q, &argument);
        optWs(q);
        expectLit(q, ">", ">");
    }
    m_aPendingSimple.typeName = type;
    m_aPendingSimple.templateArgument = argument;
    if (lit(q, "."))
        m_aPendingSimple.style = identifierRest(q);
    if (lit(q, "#"))
        m_aPendingSimple.id = identifierRest(q);
    while (attributeSelector(q))
    {
    }
    while (stateSelector(q))
    {
    }
    p = q;
    return true;
}

bool StyleGrammar::selectorRelation(tPos& p)
{
    {
        tPos ahead = p;
        ws(ahead, false);
        if (lit(ahead, "::"))
        {
            tPos q = p;
            optWs(q);
            lit(q, "::");
            optWs(q);
            m_aPendingSimple.childRelation = true;
            p = q;
            return true;
        }
    }
    {
        tPos ahead = p;
        if (ws(ahead, false) && (at(ahead) == ',' || at(ahead) == '{') && !atEnd(ahead))
            return false;
    }
    tPos q = p;
    if (!ws(q, true))
        return false;
    m_aPendingSimple.childRelation = false;
    p = q;
    return true;
}

bool StyleGrammar::selector(tPos& p)
{
    tPos q = p;
    try
    {
        if (!simpleSelector(q))
            return false;
        onSimpleSelector();
        for (;;)
        {
            tPos r = q;
            if (!selectorRelation(r) || !simpleSelector(r))
                break;
            onSimpleSelector();
            q = r;
        }
        optWs(q);
        p = q;
    }
    catch (const tExpectation& failure)
    {
        report(failure);
        // The compound being read when it broke is not kept half-filled.
        m_aPendingSimple = tSimpleSelector{};
        p = skipTo(failure.pos, '\n', false);
    }
    return true;
}

bool StyleGrammar::selectors(tPos& p)
{
    if (!selector(p))
        return false;
    onSelector();
    for (;;)
    {
        tPos q = p;
        if (!lit(q, ","))
            break;
        optWs(q);
        if (!selector(q))
            break;
        onSelector();
        p = q;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Statements

bool StyleGrammar::declaration(tPos& p)
{
    tPos q = p;
    std::string name;
    if (!identifier(q, &name))
        return false;
    m_aPendingProperty.name = name;
    try
    {
        optWs(q);
        expectLit(q, ":", ":");
        optWs(q);
        StyleParser2::tPropertyValue value;
        if (!property(q, value))
            fail(q, "sequence");
        m_aPendingProperty.value = value;
        optWs(q);
        p = q;
    }
    catch (const tExpectation& failure)
    {
        report(failure);
        p = skipTo(failure.pos, '}', true);
    }
    return true;
}

bool StyleGrammar::properties(tPos& p)
{
    if (!declaration(p))
        return false;
    onProperty();
    for (;;)
    {
        tPos q = p;
        if (!lit(q, ";"))
            break;
        optWs(q);
        if (!declaration(q))
            break;
        onProperty();
        p = q;
    }
    return true;
}

bool StyleGrammar::style(tPos& p)
{
    tPos start = p;
    for (;;)
    {
        try
        {
            tPos q = start;
            if (!selectors(q))
            {
                p = start;
                return false;
            }
            optWs(q);
            expectLit(q, "{", "{");
            optWs(q);
            properties(q);
            lit(q, ";");
            ws(q, false);
            expectLit(q, "}", "}");
            p = q;
            return true;
        }
        catch (const tExpectation& failure)
        {
            report(failure);
            dropPendingRule();
            start = skipTo(failure.pos, '}', false);
        }
    }
}

bool StyleGrammar::atDeclaration(tPos& p)
{
    tPos q = p;
    if (lit(q, "@import"))
    {
        expectWs(q);
        std::string name;
        if (!urlValue(q, name))
            fail(q, "URL");
        m_pParser->processImport(m_nLine, name);
    }
    else if (lit(q, "@define"))
    {
        expectWs(q);
        StyleParser2::tConstant constant;
        if (!constIdentifier(q, constant.name))
            fail(q, "unnamed-rule");
        expectWs(q);
        if (!property(q, constant.value))
            fail(q, "Property");
        m_pParser->addConstant(m_nLine, constant);
    }
    else
        return false;
    optWs(q);
    expectLit(q, ";", ";");
    p = q;
    return true;
}

bool StyleGrammar::statement(tPos& p)
{
    if (style(p))
    {
        onStyle();
        return true;
    }
    return atDeclaration(p);
}

bool StyleGrammar::stylesheet(tPos& p)
{
    tPos start = p;
    for (;;)
    {
        try
        {
            tPos q = start;
            while (statement(q) || ws(q, true))
            {
            }
            if (!atEnd(q))
                fail(q, "eoi");
            p = q;
            return true;
        }
        catch (const tExpectation& failure)
        {
            report(failure);
            start = skipTo(failure.pos, '\n', false);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Actions

void StyleGrammar::onSimpleSelector()
{
    if (m_aPendingSimple.hasAny())
        m_vecPendingSimples.push_back(m_aPendingSimple);
    m_aPendingSimple = tSimpleSelector{};
}

void StyleGrammar::onSelector()
{
    if (m_vecPendingSimples.empty())
        return;
    Selector selector(static_cast<std::int32_t>(m_aPendingRule.line), m_strSource);
    const std::size_t count = m_vecPendingSimples.size();
    for (std::size_t i = count; i-- > 0;)
    {
        const tSimpleSelector& simple = m_vecPendingSimples[i];
        std::string className;
        if (simple.typeName != "*")
        {
            className = simple.typeName;
            if (!simple.templateArgument.empty())
                className += "<" + simple.templateArgument + ">";
        }
        AttibuteSelector attributes;
        for (const tAttrSelector& attribute : simple.attributes)
            attributes.setAttribute(attribute.name, attribute.rule, attribute.value);
        if (i == count - 1)
        {
            selector.set(className, simple.style, simple.id);
            for (const tStateSelector& state : simple.states)
                selector.m_aStates.setState(state.name, !state.negated);
            selector.m_aAttributes = std::move(attributes);
        }
        else
        {
            Selector::tParentSelector link(className, simple.style, simple.id,
                                           m_vecPendingSimples[i + 1].childRelation);
            link.m_aAttributes = std::move(attributes);
            selector.addParent(std::move(link));
        }
    }
    m_aPendingRule.selectors.push_back(std::move(selector));
    m_vecPendingSimples.clear();
}

void StyleGrammar::onProperty()
{
    if (!m_aPendingProperty.name.empty())
        m_aPendingRule.properties.emplace_back(m_aPendingProperty.value.value, Name(m_aPendingProperty.name),
                                               m_aPendingProperty.value.unit);
    m_aPendingProperty.reset();
}

void StyleGrammar::onStyle()
{
    if (!m_aPendingRule.selectors.empty() && !m_aPendingRule.properties.empty())
    {
        const std::uint32_t line = m_aPendingRule.line;
        m_pParser->addRule(std::move(m_aPendingRule));
        m_aPendingRule = StyleParser2::tRule{};
        m_aPendingRule.line = line;
    }
    m_aPendingRule.selectors.clear();
    m_aPendingRule.properties.clear();
}

void StyleGrammar::dropPendingRule()
{
    m_aPendingRule.selectors.clear();
    m_aPendingRule.properties.clear();
    m_aPendingRule.line = m_nLine;
    m_vecPendingSimples.clear();
    m_aPendingSimple = tSimpleSelector{};
    m_aPendingProperty.reset();
}

void StyleGrammar::report(const tExpectation& failure)
{
    const auto& table = grammarDebugInfo();
    const auto found = table.find(failure.what);
    const std::string shown = found != table.end() ? found->second : std::string(failure.what);
    m_pParser->addErrorMessage(m_nLine,
                               GP::format("PARSER ERROR at line %1%: ", m_nLine) + "Expecting " + shown);
}

StyleGrammar::tPos StyleGrammar::skipTo(tPos p, char sync, bool stay)
{
    while (p < m_nSize)
    {
        const char c = m_pText[p];
        if (c == '/' && at(p + 1) == '/' && p + 1 < m_nSize)
        {
            p += 2;
            while (p < m_nSize && m_pText[p] != '\n')
                ++p;
            if (p < m_nSize)
            {
                onNextLine();
                ++p;
                if (sync == '\n')
                    return p;
            }
            continue;
        }
        if (c == '/' && at(p + 1) == '*' && p + 1 < m_nSize)
        {
            p += 2;
            while (p < m_nSize && !(m_pText[p] == '*' && p + 1 < m_nSize && m_pText[p + 1] == '/'))
            {
                if (m_pText[p] == '\n')
                    onNextLine();
                ++p;
            }
            p = std::min(p + 2, m_nSize);
            continue;
        }
        if (c == sync)
        {
            if (c == '\n')
                onNextLine();
            return stay ? p : p + 1;
        }
        if (c == '\n')
            onNextLine();
        ++p;
    }
    return m_nSize;
}

} // namespace VX::TWL
