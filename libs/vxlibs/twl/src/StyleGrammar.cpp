/*
 * Parses style sheet text with Boost.Spirit Qi and hands rules, constants and imports to a
 * StyleParser2. The rules in tRules match the text, and their actions fill shared members of
 * StyleGrammar: compounds gather into a selector, selectors and properties into m_aPendingRule,
 * which onStyle() passes on. Qi does not undo such actions when it steps back, so lookaheads use
 * parsers without side effects, or lines would be counted twice. After a syntax error, report()
 * records what was expected and skipTo() finds the place to go on from.
 */
#include "StyleGrammar.h"

#include "vx/gp/Format.h"

#include <boost/spirit/include/qi.hpp>

#include <map>
#include <type_traits>

namespace VX::TWL
{
namespace qi = boost::spirit::qi;

namespace
{

using tGrammarIterator = const char*;
using tGrammarRule = qi::rule<tGrammarIterator>;
using tGrammarTextRule = qi::rule<tGrammarIterator, std::string()>;

/// The words shown for an expected part; a part not listed is shown by its own name.
const std::map<std::string, std::string>& grammarDebugInfo()
{
    // The keys are what expectedPart() returns: a literal's own text or the name given to a rule.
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

/// A literal is named by its own text, every other part by its tag (a rule's name, "sequence", ...).
std::string expectedPart(const boost::spirit::info& what)
{
    // Given a pointer, boost::get returns null when the variant holds something else, instead of
    // throwing.
    if (const auto* text = boost::get<boost::spirit::utf8_string>(&what.value))
        return *text;
    return what.tag;
}

} // namespace

// Qi rules refer to one another by reference, so they live together in one object that must last
// as long as the parse.
struct StyleGrammar::tRules
{
    explicit tRules(StyleGrammar& g);

    /// Spaces, tabs, line ends ("\r\n", "\r" or "\n") and comments, at least one, read in one step: the
    /// text between rules is mostly this, and an alternative of five parsers tried per character made it
    /// the parse's largest cost. The counting kind moves the line on at each line end, inside block
    /// comments too. A block comment that never closes is not taken and its line ends are not counted, so
    /// that the error there names the line it starts on.
    struct tWhitespace : qi::primitive_parser<tWhitespace>
    {
        // Whitespace yields no attribute, so it adds nothing to the string of a text rule such as
        // url.
        template <typename Context, typename Iterator>
        struct attribute
        {
            using type = boost::spirit::unused_type;
        };

        tWhitespace(StyleGrammar* grammar, bool counted) : m_pGrammar(grammar), m_bCounted(counted) {}

        template <typename Iterator, typename Context, typename Skipper, typename Attribute>
        bool parse(Iterator& first, const Iterator& last, Context&, const Skipper&, Attribute&) const
        {
            static_assert(std::is_same_v<Iterator, tGrammarIterator>, "the grammar reads a text in memory");
            const char* const p = skip(first, last);
            // Taking nothing counts as a failure. An empty success would keep a loop such as the
            // one in stylesheet running without end.
            if (p == first)
                return false;
            first = p;
            return true;
        }

        template <typename Context>
        boost::spirit::info what(Context&) const
        {
            return boost::spirit::info("WS");
        }

    private:
        /// Past the line end at p (one of "\r\n", "\r", "\n"), counted when this kind counts.
        const char* pastLineEnd(const char* p, const char* end) const
        {
            if (m_bCounted)
                m_pGrammar->onNextLine();
            // The pair "\r\n" is stepped over as one, so it counts as a single line.
            return *p == '\r' && p + 1 != end && p[1] == '\n' ? p + 2 : p + 1;
        }

        /// The "*/" that closes a block comment whose text starts at p; end when there is none.
        static const char* closingOf(const char* p, const char* end)
        {
            for (; p != end && p + 1 != end; ++p)
                if (p[0] == '*' && p[1] == '/')
                    return p;
            return end;
        }

        // Runs through any mix of blanks, line ends and comments, and stops at the first character
        // that belongs to none of them, such as a lone '/'.
        const char* skip(const char* p, const char* end) const
        {
            while (p != end)
            {
                const char c = *p;
                if (c == ' ' || c == '\t')
                    ++p;
                else if (c == '\n' || c == '\r')
                    p = pastLineEnd(p, end);
                else if (c == '/' && p + 1 != end && p[1] == '/')
                {
                    p += 2;
                    // Stops in front of the line end, so that the outer loop takes and counts it.
                    while (p != end && *p != '\r' && *p != '\n')
                        ++p;
                }
                else if (c == '/' && p + 1 != end && p[1] == '*')
                {
                    const char* const close = closingOf(p + 2, end);
                    if (close == end)
                        return p;
                    // Cannot step over close: pastLineEnd() takes two characters just for "\r\n",
                    // and close points at a star.
                    for (p += 2; p != close;)
                        p = *p == '\n' || *p == '\r' ? pastLineEnd(p, end) : p + 1;
                    p = close + 2;
                }
                else
                    return p;
            }
            return p;
        }

        StyleGrammar* m_pGrammar;
        bool m_bCounted;
    };

    // Whitespace: the counting kind moves the line on at each line feed, the silent kind (lookahead and
    // the space before a closing brace) does not.
    tGrammarRule ws, silentWs;
    // Tokens.
    tGrammarTextRule identifier, identifierRest, quotedString, url, constIdentifier, defineName;
    // Values.
    tGrammarRule unit, numeric, rgbNumbers, rgba, rgb, colour, property;
    // Selectors.
    tGrammarRule attributeOperator, attribute, attributeBody, attributeSelector, stateSelector,
        simpleSelector, relation, selector, selectors;
    // Statements.
    tGrammarRule declarationBody, declaration, properties, style, atDeclaration, statement, stylesheet;
};

// Between parts, >> fails quietly and lets another alternative be tried, while > raises an error
// that the handlers at the end turn into a message. So > stands where the text read so far has
// already settled what must follow.
StyleGrammar::tRules::tRules(StyleGrammar& g)
{
    using qi::lit;
    // A Proto expression kept with plain auto would hold references to temporaries that are gone
    // after this statement; the deep copy owns its parts.
    const auto letter = boost::proto::deep_copy(qi::char_("a-zA-Z_"));
    const auto word = boost::proto::deep_copy(qi::char_("a-zA-Z0-9_") | qi::char_('-'));

    ws = tWhitespace(&g, true);
    ws.name("WS");
    silentWs = tWhitespace(&g, false);

    // raw yields the matched text as one piece, and %= passes it on as the rule's string.
    identifier %= qi::raw[letter >> *word];
    identifier.name("Identifier");
    // Unlike identifier this may be empty or begin with a digit; it reads the names after '.' and
    // '#'.
    identifierRest %= qi::raw[*word];
    // A string ends at the next quote of its own kind and cannot run over a line end. The other
    // kind of quote may stand inside, and there are no escapes.
    quotedString %= (lit('"') > qi::raw[*~qi::char_("\"\r\n")] > lit('"')) |
                    (lit('\'') > qi::raw[*~qi::char_("'\r\n")] > lit('\''));
    quotedString.name("QuotedString");
    url %= qi::no_case[lit("url")] > -ws > lit('(') > -ws > quotedString > -ws > lit(')');
    url.name("URL");
    constIdentifier %= lit('$') > identifier;
    constIdentifier.name("ConstIdentifier");
    defineName %= constIdentifier;

    // eps matches without reading anything, so a number without a unit overwrites the unit left in
    // m_aValue by an earlier value.
    unit = lit("px")[([&g] { g.m_aValue.unit = Property::eUnitPixel; })] |
           lit('%')[([&g] { g.m_aValue.unit = Property::eUnitPercent; })] |
           qi::eps[([&g] { g.m_aValue.unit = Property::eUnitNone; })];
    // An integer only where the declaration ends after it (and its unit); else the number is a float.
    const qi::int_parser<std::int32_t> integer;
    // For "12px;" the lookahead succeeds and 12 is stored as an integer. For "1.5;" it fails at
    // the point, where an integer parser alone would take the 1 and leave ".5" behind. The
    // lookahead reads whitespace silently because ws reads the same text again.
    numeric = ((&(integer >> -silentWs >> -(lit("px") | lit('%')) >> -silentWs >> (lit(';') | lit('}'))) >>
                integer[([&g](std::int32_t value) { g.m_aValue.value = value; })]) |
               qi::float_[([&g](float value) { g.m_aValue.value = value; })]) >>
              -ws >> unit;
    // Takes as many numbers as are written; onColour() checks how many there are, so a wrong count
    // gets a message about the colour.
    rgbNumbers = qi::uint_[([&g](std::uint32_t value) { g.m_vecColourNumbers.push_back(value); })] >> -ws >>
                 *(lit(',') >> -ws >>
                   qi::uint_[([&g](std::uint32_t value) { g.m_vecColourNumbers.push_back(value); })] >> -ws);
    rgba = qi::no_case[lit("rgba")][([&g] { g.m_vecColourNumbers.clear(); })] > -ws > lit('(') > -ws >
           rgbNumbers > qi::eps[([&g] { g.onColour(true); })] > -ws > lit(')');
    rgb = qi::no_case[lit("rgb")][([&g] { g.m_vecColourNumbers.clear(); })] > -ws > lit('(') > -ws >
          rgbNumbers > qi::eps[([&g] { g.onColour(false); })] > -ws > lit(')');
    // rgba has to come first: "rgb" also matches the start of "rgba", and the '(' demanded next
    // would then raise an error.
    colour = rgba | rgb |
             (lit('#') > qi::uint_parser<std::uint32_t, 16>()[(
                             [&g](std::uint32_t value)
                             {
                                 // Keeps the low 24 bits and sets full alpha, so #123456 becomes
                                 // 0xFF123456.
                                 g.m_aValue.value = 0xFF000000u + (value & 0x00FFFFFFu);
                                 g.m_aValue.unit = Property::eUnitColor;
                             })]);
    // The first match wins, so identifier comes last; placed earlier it would take true, false,
    // url and rgb as plain strings.
    property = numeric |
               lit("true")[(
                   [&g]
                   {
                       g.m_aValue.value = true;
                       g.m_aValue.unit = Property::eUnitBool;
                   })] |
               lit("false")[(
                   [&g]
                   {
                       g.m_aValue.value = false;
                       g.m_aValue.unit = Property::eUnitBool;
                   })] |
               url[(
                   [&g](const std::string& name)
                   {
                       g.m_aValue.value = name;
                       g.m_aValue.unit = Property::eUnitURL;
                   })] |
               colour |
               constIdentifier[([&g](const std::string& name)
                                { g.m_aValue = g.m_pParser->getConstValue(name, g.m_nLine); })] |
               identifier[(
                   [&g](const std::string& text)
                   {
                       g.m_aValue.value = text;
                       g.m_aValue.unit = Property::eUnitString;
                   })];
    property.name("Property");

    attributeOperator = lit("^=")[([&g] { g.m_aAttribute.rule = AttibuteSelector::eBeginsWith; })] |
                        lit("$=")[([&g] { g.m_aAttribute.rule = AttibuteSelector::eEndsWith; })] |
                        lit("*=")[([&g] { g.m_aAttribute.rule = AttibuteSelector::eContains; })] |
                        lit("!=")[([&g] { g.m_aAttribute.rule = AttibuteSelector::eNotEquals; })] |
                        lit('=')[([&g] { g.m_aAttribute.rule = AttibuteSelector::eEquals; })];
    attribute = identifier[(
                    [&g](const std::string& name) {
                        // Starts from a fresh entry, so nothing of the attribute read before is
                        // left in it.
                        g.m_aAttribute = tAttrSelector{name, AttibuteSelector::eEquals, {}};
                    })] > attributeOperator >
                identifier[([&g](const std::string& value) { g.m_aAttribute.value = value; })];
    attribute.name("Attribute");
    attributeBody =
        -ws > attribute[([&g] { g.m_aPendingSimple.attributes.push_back(g.m_aAttribute); })] > -ws > lit(']');
    // The bracket is matched outside attributeBody: without a '[' this fails quietly, while an
    // error after it is handled by attributeBody alone, which goes on behind the ']'.
    attributeSelector = lit('[') >> attributeBody;
    // The check in front leaves "::" to relation. For ":!name" the ':' first sets negated to false
    // and the '!' then turns it to true.
    stateSelector = (!lit("::") >> lit(':')[([&g] { g.m_aState.negated = false; })] >>
                     -lit('!')[([&g] { g.m_aState.negated = true; })]) >
                    identifier[(
                        [&g](const std::string& name)
                        {
                            g.m_aState.name = name;
                            g.m_aPendingSimple.states.push_back(g.m_aState);
                        })];
    // The order is fixed: type, template argument, style, id, attributes, states, as in
    // Bar<Label>.big#main[kind=wide]:over. A type or '*' is required, so ".big" alone does not
    // match but "*.big" does.
    simpleSelector =
        (lit('*')[(
             [&g]
             {
                 g.m_strType = "*";
                 g.m_strTemplateArgument.clear();
             })] |
         identifier[(
             [&g](const std::string& type)
             {
                 g.m_strType = type;
                 g.m_strTemplateArgument.clear();
             })]) >>
        -((lit('<') >> -ws) >
          identifier[([&g](const std::string& argument) { g.m_strTemplateArgument = argument; })] > -ws >
          lit('>')) >>
        qi::eps[(
            [&g]
            {
                // Copied once the optional template argument has been read or found absent, so
                // both parts reach the compound together.
                g.m_aPendingSimple.typeName = g.m_strType;
                g.m_aPendingSimple.templateArgument = g.m_strTemplateArgument;
            })] >>
        -(lit('.') >>
          identifierRest[([&g](const std::string& style) { g.m_aPendingSimple.style = style; })]) >>
        -(lit('#') >> identifierRest[([&g](const std::string& id) { g.m_aPendingSimple.id = id; })]) >>
        *attributeSelector >> *stateSelector;
    // "::" marks the next compound as a direct child, plain whitespace does not. Whitespace in
    // front of ',' or '{' just ends the selector and is no relation. The lookaheads keep ws from
    // counting lines in an alternative that then fails.
    relation =
        (&(-silentWs >> lit("::")) >> -ws >> lit("::") >>
         -ws)[([&g] { g.m_aPendingSimple.childRelation = true; })] |
        (!(silentWs >> (lit(',') | lit('{'))) >> ws)[([&g] { g.m_aPendingSimple.childRelation = false; })];
    selector = simpleSelector[([&g] { g.onSimpleSelector(); })] >>
               *(relation >> simpleSelector[([&g] { g.onSimpleSelector(); })]) >> -ws;
    selectors =
        selector[([&g] { g.onSelector(); })] >> *(lit(',') >> -ws >> selector[([&g] { g.onSelector(); })]);

    declarationBody =
        -ws > lit(':') > -ws > (property[([&g] { g.m_aPendingProperty.value = g.m_aValue; })] >> -ws);
    // A missing name fails quietly, which is how an empty block or the end of the list is noticed;
    // after a name the ':' and a value are demanded.
    declaration =
        identifier[([&g](const std::string& name) { g.m_aPendingProperty.name = name; })] >> declarationBody;
    properties = declaration[([&g] { g.onProperty(); })] >>
                 *(lit(';') >> -ws >> declaration[([&g] { g.onProperty(); })]);
    // After a final ';' the loop in properties has already read the whitespace, counted its lines
    // and stepped back to the ';'. That stretch is read a second time here, so it must be
    // silentWs.
    style = (selectors >> -ws) > lit('{') > -ws > -properties > -lit(';') > -silentWs > lit('}');
    // Both forms act while the text is being read, and a $name is looked up at the moment it is
    // parsed, so a constant has to be defined before its use.
    atDeclaration =
        ((lit("@import") > ws >
          url[([&g](const std::string& name) { g.m_pParser->processImport(g.m_nLine, name); })]) |
         (lit("@define") > ws > defineName[([&g](const std::string& name) { g.m_aConstant.name = name; })] >
          ws > property[(
                   [&g]
                   {
                       g.m_aConstant.value = g.m_aValue;
                       g.m_pParser->addConstant(g.m_nLine, g.m_aConstant);
                   })])) > -ws > lit(';');
    statement = style[([&g] { g.onStyle(); })] | atDeclaration;
    // Demanding eoi turns text that starts no statement into an error, where the loop alone would
    // simply stop there.
    stylesheet = *(statement | ws) > qi::eoi;

    // Recovery: each rule reports what it expected and goes on from its synchronisation point.
    const auto recover = [&g](char sync, bool stay, auto&& cleanUp)
    {
        // Qi passes the start, the end, the error position and a description of the expected part.
        // Writing to element 0 sets where parsing goes on: accept treats the rule as matched up to
        // there, retry runs it again from there.
        return [&g, sync, stay, cleanUp](auto& args, auto&, auto&)
        {
            // Reported before skipping, since skipTo() moves m_nLine on and the message has to
            // name the line of the error.
            g.report(expectedPart(boost::fusion::at_c<3>(args)));
            cleanUp();
            boost::fusion::at_c<0>(args) = g.skipTo(boost::fusion::at_c<2>(args), sync, stay);
        };
    };
    qi::on_error<qi::accept>(attributeBody, recover(']', false, [] {}));
    qi::on_error<qi::accept>(selector, recover('\n', false,
                                               [&g]
                                               {
                                                   // The compound being read when it broke is not kept
                                                   // half-filled.
                                                   g.m_aPendingSimple = tSimpleSelector{};
                                               }));
    // Stops in front of the '}', which style still has to read. The rest of the block is skipped,
    // and the properties read before the error are kept.
    qi::on_error<qi::accept>(declarationBody, recover('}', true, [] {}));
    // An error at this level spoils the whole rule, so what was gathered is dropped and reading
    // starts again after the '}'.
    qi::on_error<qi::retry>(style, recover('}', false, [&g] { g.dropPendingRule(); }));
    qi::on_error<qi::retry>(stylesheet, recover('\n', false, [] {}));
}

StyleGrammar::StyleGrammar(StyleParser2* parser, std::string source)
    : m_pParser(parser), m_strSource(std::move(source))
{
}

// True means that the text was read to its end, not that it had no errors: those recovered from
// reach the parser as messages. m_pEnd has to be set first, because skipTo() runs up to it.
bool StyleGrammar::parse(const char* begin, const char* end)
{
    m_pEnd = end;
    const tRules rules(*this);
    const char* position = begin;
    return qi::parse(position, end, rules.stylesheet) && position == end;
}

void StyleGrammar::onNextLine()
{
    ++m_nLine;
    if (m_aPendingRule.selectors.empty() && m_vecPendingSimples.empty())
        m_aPendingRule.line = m_nLine;
}

// Packs alpha, red, green and blue from the top byte down: rgba(255, 0, 0, 128) gives 0x80FF0000.
// The low eight bits of a number count, so 256 becomes 0. A wrong count is reported and leaves
// colour 0.
void StyleGrammar::onColour(bool alpha)
{
    const std::vector<std::uint32_t>& numbers = m_vecColourNumbers;
    std::uint32_t colour = 0;
    if (numbers.size() == (alpha ? 4u : 3u))
    {
        colour = ((numbers[0] & 0xFF) << 16) | ((numbers[1] & 0xFF) << 8) | (numbers[2] & 0xFF);
        colour |= alpha ? (numbers[3] & 0xFF) << 24 : 0xFF000000u;
    }
    else
        m_pParser->addErrorMessage(m_nLine, GP::format("PARSER ERROR at line %1%: ", m_nLine) +
                                                "invalid color declaration");
    m_aValue.value = colour;
    m_aValue.unit = Property::eUnitColor;
}

void StyleGrammar::onSimpleSelector()
{
    if (m_aPendingSimple.hasAny())
        m_vecPendingSimples.push_back(std::move(m_aPendingSimple));
    // Needed after the move as well, as a moved-from object has no defined content; relation then
    // sets childRelation on a fresh compound.
    m_aPendingSimple = tSimpleSelector{};
}

// Builds the selector from right to left: the last compound describes the widget itself, and those
// before it are added as parents, nearest first. For "Pane Bar::Label" that is Label, then Bar,
// then Pane.
void StyleGrammar::onSelector()
{
    if (m_vecPendingSimples.empty())
        return;
    Selector selector(static_cast<std::int32_t>(m_aPendingRule.line), m_strSource);
    const std::size_t count = m_vecPendingSimples.size();
    // The index is unsigned, so it is tested before it is lowered; a test for i >= 0 would hold
    // forever.
    for (std::size_t i = count; i-- > 0;)
    {
        const tSimpleSelector& simple = m_vecPendingSimples[i];
        std::string className;
        // '*' leaves the class name empty; a template argument is joined to the type, as in
        // "Bar<Label>".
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
            // childRelation tells how a compound hangs on the one before it, so the link to a
            // parent takes the flag of the compound on its right. In "Pane Bar::Label" the link to
            // Bar takes Label's true, the link to Pane takes Bar's false.
            Selector::tParentSelector link(className, simple.style, simple.id,
                                           m_vecPendingSimples[i + 1].childRelation);
            link.m_aAttributes = std::move(attributes);
            selector.addParent(std::move(link));
        }
    }
    m_aPendingRule.selectors.push_back(std::move(selector));
    // Emptied so that the selector after a comma starts without these compounds.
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
    // A rule without selectors or without properties is not passed on, so "Label {}" adds nothing.
    if (!m_aPendingRule.selectors.empty() && !m_aPendingRule.properties.empty())
    {
        const std::uint32_t line = m_aPendingRule.line;
        m_pParser->addRule(std::move(m_aPendingRule));
        m_aPendingRule = StyleParser2::tRule{};
        // Carried over to the new rule because onNextLine() does not set it before the next line
        // end.
        m_aPendingRule.line = line;
    }
    m_aPendingRule.selectors.clear();
    m_aPendingRule.properties.clear();
}

// Clears each stage of a half-read rule, from single compounds to finished selectors. With the
// lists empty, onNextLine() moves the rule's line along again while skipTo() passes the broken
// text.
void StyleGrammar::dropPendingRule()
{
    m_aPendingRule.selectors.clear();
    m_aPendingRule.properties.clear();
    m_aPendingRule.line = m_nLine;
    m_vecPendingSimples.clear();
    m_aPendingSimple = tSimpleSelector{};
    m_aPendingProperty.reset();
}

void StyleGrammar::report(const std::string& what)
{
    const auto& table = grammarDebugInfo();
    const auto found = table.find(what);
    // A part that is not in the table is shown as it is: a missing ':' gives "Expecting :".
    const std::string& shown = found != table.end() ? found->second : what;
    m_pParser->addErrorMessage(m_nLine,
                               GP::format("PARSER ERROR at line %1%: ", m_nLine) + "Expecting " + shown);
}

// Returns the place just after the next sync character, the character itself when stay is set, or
// the end of the text when there is none. Comments are stepped over, so a '}' inside one does not
// end the search. Lines passed on the way are counted to keep later messages right.
const char* StyleGrammar::skipTo(const char* p, char sync, bool stay)
{
    const char* const end = m_pEnd;
    while (p < end)
    {
        const char c = *p;
        if (c == '/' && p + 1 < end && p[1] == '/')
        {
            p += 2;
            while (p < end && *p != '\n')
                ++p;
            if (p < end)
            {
                onNextLine();
                ++p;
                // The line end that closes the comment is also the one being looked for.
                if (sync == '\n')
                    return p;
            }
            continue;
        }
        if (c == '/' && p + 1 < end && p[1] == '*')
        {
            p += 2;
            while (p < end && !(*p == '*' && p + 1 < end && p[1] == '/'))
            {
                if (*p == '\n')
                    onNextLine();
                ++p;
            }
            // The loop stopped either at the closing pair, which is stepped over, or at the end of
            // the text, where there is nothing left to step over.
            p = end - p >= 2 ? p + 2 : end;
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
    return end;
}

} // namespace VX::TWL
