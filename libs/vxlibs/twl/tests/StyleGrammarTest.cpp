#include "StyleTestSupport.h"
#include "vx/twl/StyleSheet.h"

#include <gtest/gtest.h>

namespace StyleGrammarTests
{
namespace
{

using StyleTestSupport::ErrorSink;
using StyleTestSupport::rulesOf;
using VX::TWL::StyleSheet;

/// Every rule of the property "v", as "<selector debug text> = <value>", and the error texts.
struct tRead
{
    std::vector<std::string> rules;
    std::vector<std::string> errors;
};

tRead readSheet(const std::string& text)
{
    ErrorSink sink;
    StyleSheet sheet(nullptr);
    sheet.createDirect(text);
    tRead read;
    for (const auto& rule : rulesOf(sheet, "v"))
    {
        std::ostringstream value;
        value << rule.second;
        std::string selector = rule.first.getDebugString();
        selector.erase(selector.find(")((StyleParser2::processString)"),
                       std::string(")((StyleParser2::processString)").size());
        read.rules.push_back(selector + " = " + value.str());
    }
    for (const std::string& error : sink.m_vecTexts)
        read.errors.push_back(error.substr(error.find(" - ") + 3));
    return read;
}

struct tGrammarCase
{
    const char* text;
    std::vector<std::string> rules;
    std::vector<std::string> errors;
};

TEST(StyleGrammar, SelectorsValuesLinesAndRecovery)
{
    const tGrammarCase cases[] = {
        {"A , B{v:1}", {"A:1 = 1", "B:1 = 1"}, {}},
        {"A{}", {}, {}},
        {"A :: B C\n{ v : 2px }", {"A::B C:1 = 2px"}, {}},
        {"A::B{v:1}", {"A::B:1 = 1"}, {}},
        {"A:down B:!over { v: 1 }", {"A B:!over:1 = 1"}, {}},
        {"Vector< Button >.s#i[k=x] { v: 1 }", {"Vector<Button>.s#i[k=x]:1 = 1"}, {}},
        {"* { v: 1 }", {"*:1 = 1"}, {}},
        {"\n/* a\nb */\nA { v: 1;\n}\nB { v: 2; }", {"A:4 = 1", "B:6 = 2"}, {}},
        {"A { v: 1 2 }", {}, {"PARSER ERROR at line 1: Expecting } or ;"}},
        {"A { v: trueish }", {}, {"PARSER ERROR at line 1: Expecting } or ;"}},
        {"A { v: infix }", {}, {"PARSER ERROR at line 1: Expecting } or ;"}},
        {"A { v: rgbx }", {"A:1 = 0"}, {"PARSER ERROR at line 1: Expecting ("}},
        {"A { v: url(x) }", {"A:1 = 0"}, {"PARSER ERROR at line 1: Expecting string"}},
        {"A { v: url('x)\n}", {"A:1 = 0"}, {"PARSER ERROR at line 1: Expecting '"}},
        {"A { v: # }", {"A:1 = 0"}, {"PARSER ERROR at line 1: Expecting unsigned-integer"}},
        {"A { v: $ }", {"A:1 = 0"}, {"PARSER ERROR at line 1: Expecting Identifier"}},
        {"A[] { v: 1 }", {"A:1 = 1"}, {"PARSER ERROR at line 1: Expecting attribute declaration"}},
        // An attribute value is a word: a number there is reported and the test is left out of the selector.
        {"Button[clicks=1] { v: 1 }", {"Button:1 = 1"}, {"PARSER ERROR at line 1: Expecting Identifier"}},
        {"Button[clicks=n1] { v: 1 }", {"Button[clicks=n1]:1 = 1"}, {}},
        // Each test shows as the sheet writes it, by attribute name, then by comparison.
        {"Button[b*=f][a!=d][b$=e][a^=c] { v: 1 }", {"Button[a^=c][a!=d][b$=e][b*=f]:1 = 1"}, {}},
        // A compound begins with a type name or "*": a bare attribute test starts no rule.
        {"[isHorizontal=no] { v: 1 }\nB { v: 2 }",
         {"B:2 = 2"},
         {"PARSER ERROR at line 1: Expecting statement, whitespace or eoi"}},
        {"*[isHorizontal=no] { v: 1 }", {"*[isHorizontal=no]:1 = 1"}, {}},
        // The broken selector is skipped to the line's end, which leaves the next rule without its "{".
        {"A:! { v: 1 }\nB { v: 2 }",
         {},
         {"PARSER ERROR at line 1: Expecting Identifier",
          "PARSER ERROR at line 2: Expecting selector relation operator or {"}},
        {"@define $c 1 ;\n@define$d 2;\nA { v: $c }", {"A:3 = 1"}, {"PARSER ERROR at line 2: Expecting WS"}},
        {"@import 'x';", {}, {"PARSER ERROR at line 1: Expecting URL"}},
        {"A { v: -2.5e1% }", {"A:1 = -25%"}, {}},
        // Line ends of each kind, comments of both kinds between any two parts, a comment that never closes.
        {"A { v: 1 }\r\nB { v: 2 }\rC { v: 3 }\n\r\nD { v: 4 }",
         {"A:1 = 1", "B:2 = 2", "C:3 = 3", "D:5 = 4"},
         {}},
        {"// x { v: 9 }\nA /* a\r\n b */ B\t{ v /**/ : // c\n 1 /*\n*/ ; } // d\rC{v:2}",
         {"A B:2 = 1", "C:6 = 2"},
         {}},
        {"A { v: 1 }\n/* open\n\nB { v: 2 }",
         {"A:1 = 1"},
         {"PARSER ERROR at line 2: Expecting statement, whitespace or eoi"}},
        {"A { v: 1 }\n/", {"A:1 = 1"}, {"PARSER ERROR at line 2: Expecting statement, whitespace or eoi"}},
        // Numbers: a float wherever the declaration does not end after the number; an integer too large for
        // 32 bits is read as a float; an exponent beyond the float's range is no number.
        {"A { v: .5 }", {"A:1 = 0.5"}, {}},
        {"A { v: 5.e1px }", {"A:1 = 50px"}, {}},
        {"A { v: -inf }", {"A:1 = -inf"}, {}},
        {"A { v: NaN(1) }", {"A:1 = nan"}, {}},
        {"A { v: 2147483648 }", {"A:1 = 2.14748e+09"}, {}},
        {"A { v: 1e39 }", {"A:1 = 0"}, {"PARSER ERROR at line 1: Expecting sequence"}},
        {"A { v: ; }", {"A:1 = 0"}, {"PARSER ERROR at line 1: Expecting sequence"}},
        {"A { v: RGBA(1, 2, 3, 4) }", {"A:1 = rgba(1, 2, 3, 4)"}, {}},
        {"A { v: rgb(1, 2) }",
         {"A:1 = rgba(0, 0, 0, 0)"},
         {"PARSER ERROR at line 1: invalid color declaration"}},
        {"A { v: rgb(1, 2, 3 }", {"A:1 = 0"}, {"PARSER ERROR at line 1: Expecting )"}},
        {"Vector<Button { v: 1 }\nB { v: 2 }",
         {},
         {"PARSER ERROR at line 1: Expecting >",
          "PARSER ERROR at line 2: Expecting selector relation operator or {"}},
        {"@define $c ;\nA { v: 1 }", {"A:2 = 1"}, {"PARSER ERROR at line 1: Expecting Property"}},
    };
    for (const tGrammarCase& c : cases)
    {
        const tRead read = readSheet(c.text);
        EXPECT_EQ(read.rules, c.rules) << c.text;
        EXPECT_EQ(read.errors, c.errors) << c.text;
    }
}

} // namespace
} // namespace StyleGrammarTests
