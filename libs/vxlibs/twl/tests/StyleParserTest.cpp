/*
 * Checks how style sheets are read from files: the error texts, what survives a broken rule,
 * encodings, imports, and the sheets of the project skin. The first group writes small sheets into
 * a skin folder, loads them through a sheet bound to the folder's manager, and compares the
 * messages in the sink with the rules that were kept. The second group runs the parser directly on
 * the skin's own files without a manager, and moves the rules into a sheet where their order has
 * to be looked up.
 */
#include "SkinTestSupport.h"
#include "vx/gp/FileName.h"
#include "vx/gp/testing/ReadFile.h"
#include "vx/twl/StyleParser2.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/StyleSheetManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace StyleParserTests
{
namespace
{

using StyleTestSupport::ErrorSink;
using StyleTestSupport::rulesOf;
using VX::TWL::Property;
using VX::TWL::StyleSheet;

class StyleParserErrors : public StyleTestSupport::SkinFolder
{
protected:
    /// Loads the text as the skin sheet "t.css" and returns what reached the sink.
    std::vector<std::string> load(const std::string& text)
    {
        // A new sheet for each call keeps rules and constants of one text away from the next.
        // Tests that need to see what a reload does to existing rules pass their own sheet to
        // loadInto.
        StyleSheet sheet(&manager());
        return loadInto(sheet, text);
    }
    std::vector<std::string> loadInto(StyleSheet& sheet, const std::string& text)
    {
        writeSheet("t.css", text);
        // Cleared just before loading, so the returned texts belong to this load alone.
        m_aSink.m_vecTexts.clear();
        m_bLoaded = sheet.load("t.css");
        return m_aSink.m_vecTexts;
    }
    // Result of the latest loadInto call, kept apart because the return value carries the
    // messages.
    bool m_bLoaded = false;
};

TEST_F(StyleParserErrors, GrammarAndParserTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Button { width: 1 2; }", "Stylesheet error: :1 - PARSER ERROR at line 1: Expecting } or ;"},
        {"A { w: $nothing; }",
         "Stylesheet error: :1 - PARSER ERROR at line 1: use of undefined constant nothing"},
        {"@define $c 1;\n@define $c 2;",
         "Stylesheet error: :2 - PARSER ERROR at line 2: constant already defined"},
        {"A > B { w: 1; }",
         "Stylesheet error: :1 - PARSER ERROR at line 1: Expecting selector relation operator or {"},
        {"A { w 1; }", "Stylesheet error: :1 - PARSER ERROR at line 1: Expecting :"},
        {"A { w: urlx; }", "Stylesheet error: :1 - PARSER ERROR at line 1: Expecting ("},
        {"A[x = y] { w: 1; }", "Stylesheet error: :1 - PARSER ERROR at line 1: Expecting unnamed-rule"},
        {"/* one\ntwo */\n\n}",
         "Stylesheet error: :4 - PARSER ERROR at line 4: Expecting statement, whitespace or eoi"},
        {"@import url('x.css')", "Stylesheet error: :1 - PARSER ERROR at line 1: Expecting ;"},
    };
    for (const auto& [text, expected] : cases)
    {
        const std::vector<std::string> errors = load(text);
        // A grammar error does not make the load fail; it is only reported, and reading goes on.
        EXPECT_TRUE(m_bLoaded) << text;
        ASSERT_FALSE(errors.empty()) << text;
        // Only the last message is compared, so a text may produce earlier ones as well.
        EXPECT_EQ(errors.back(), expected) << text;
    }
}

TEST_F(StyleParserErrors, RecoveryKeepsWhatCanBeRead)
{
    StyleSheet sheet(&manager());
    // The broken declaration is kept with 0, the one before it stays; the next rule is read.
    const auto errors = loadInto(sheet, "A { a: 1; b 2; c: 3 }\nB { d: $k; }\n@define $k 7;\nC { e: $k }");
    EXPECT_EQ(errors.size(), 2u);
    ASSERT_EQ(rulesOf(sheet, "a").size(), 1u);
    ASSERT_EQ(rulesOf(sheet, "b").size(), 1u);
    // The comparison covers the stored type as well as the number: the placeholder is an integer
    // 0, not a float.
    EXPECT_EQ(rulesOf(sheet, "b")[0].second.getValue(), Property::tValue(std::int32_t{0}));
    // Recovery skips the rest of the broken rule, so c is lost although it is well formed.
    EXPECT_TRUE(rulesOf(sheet, "c").empty());
    ASSERT_EQ(rulesOf(sheet, "d").size(), 1u);
    EXPECT_EQ(rulesOf(sheet, "d")[0].second.getValue(), Property::tValue(std::int32_t{0}));
    ASSERT_EQ(rulesOf(sheet, "e").size(), 1u);
    EXPECT_EQ(rulesOf(sheet, "e")[0].second.getValue(), Property::tValue(std::int32_t{7}));
    EXPECT_EQ(rulesOf(sheet, "e")[0].first.m_nLine, 4);
    // A rule dropped by recovery leaves nothing behind for the next one.
    loadInto(sheet, "A { a: 1 2 }\nB { b: 1 }");
    // Here the whole rule is dropped, unlike the missing colon above, where the declaration stayed
    // with 0. The a rule of the previous load is gone too, since a successful load replaces the
    // rules.
    EXPECT_TRUE(rulesOf(sheet, "a").empty());
    ASSERT_EQ(rulesOf(sheet, "b").size(), 1u);
    // The debug text puts ")(" between the selector and its origin, which is the sheet name and
    // line.
    EXPECT_EQ(rulesOf(sheet, "b")[0].first.getDebugString(), "B)(t.css:2");
}

TEST_F(StyleParserErrors, EncodingsAndByteOrderMarks)
{
    StyleSheet sheet(&manager());
    // The literal is split because a hex escape takes in every hex digit that follows; written as
    // one, the "A" would become part of the last escape.
    EXPECT_TRUE(loadInto(sheet, "\xEF\xBB\xBF"
                                "A { a: 1; }")
                    .empty());
    EXPECT_EQ(rulesOf(sheet, "a").size(), 1u);
    // The length is given explicitly since the text contains zero bytes, at which a plain C string
    // would end: 2 bytes of mark and 4 characters of 2 bytes make 10.
    const auto utf16 = loadInto(sheet, std::string("\xFF\xFE"
                                                   "A\0 \0{\0}\0",
                                                   10));
    EXPECT_FALSE(m_bLoaded);
    ASSERT_EQ(utf16.size(), 1u);
    EXPECT_EQ(utf16[0], "Stylesheet error: :0 - Unsupported buffer encoding");
    EXPECT_EQ(rulesOf(sheet, "a").size(), 1u) << "a failed load keeps the rules";
    // Fewer than four bytes are not examined: a lone mark is text, and not a statement.
    const auto bomOnly = loadInto(sheet, "\xEF\xBB\xBF");
    ASSERT_EQ(bomOnly.size(), 1u);
    EXPECT_NE(bomOnly[0].find("Expecting statement, whitespace or eoi"), std::string::npos);
}

TEST_F(StyleParserErrors, ImportsSelfTwiceAndMissing)
{
    StyleSheet sheet(&manager());
    writeSheet("self.css", "A { a: 1; }\n@import url('self.css');\n");
    m_aSink.m_vecTexts.clear();
    ASSERT_TRUE(sheet.load("self.css"));
    // Read once more as its own import; the inner import is refused.
    EXPECT_EQ(rulesOf(sheet, "a").size(), 2u);
    // The message names self.css as its origin because it arises in the inner reading, where the
    // file is already an import.
    EXPECT_EQ(m_aSink.m_vecTexts,
              std::vector<std::string>{"Stylesheet error: self.css:2 - PARSER ERROR at line 2: "
                                       "recursive import of stylesheet self.css"});

    writeSheet("t2.css", "@define $k 3;\nB { b: $k; }");
    writeSheet("u.css", "@import url(\"t2.css\");\n");
    // t2.css is reached first through u.css and then directly. The second import is refused even
    // though it is not nested, which is why the b rule exists once.
    writeSheet("top.css", "@import url('u.css');\n@import url('t2.css');\n"
                          "@import url('none.css');\n@import url('none.css');\nC { c: $k; }");
    m_aSink.m_vecTexts.clear();
    ASSERT_TRUE(sheet.load("top.css"));
    EXPECT_EQ(rulesOf(sheet, "a").size(), 0u);
    EXPECT_EQ(rulesOf(sheet, "b").size(), 1u);
    ASSERT_EQ(rulesOf(sheet, "c").size(), 1u);
    EXPECT_EQ(rulesOf(sheet, "c")[0].second.getValue(), Property::tValue(std::int32_t{3}))
        << "an import's constants reach the importing sheet";
    // The order is part of the check. A missing file gives two messages, first from the resource
    // lookup and then from the parser, and a failed import is not remembered, so the second
    // attempt repeats both.
    const std::vector<std::string> expected = {
        "Stylesheet error: :2 - PARSER ERROR at line 2: recursive import of stylesheet t2.css",
        "TWL::ManagerContainer::getResourceStream - can't find resource: " + skinPath("stylesheets/none.css"),
        "Stylesheet error: :3 - PARSER ERROR at line 3: Failed to import stylesheet none.css",
        "TWL::ManagerContainer::getResourceStream - can't find resource: " + skinPath("stylesheets/none.css"),
        "Stylesheet error: :4 - PARSER ERROR at line 4: Failed to import stylesheet none.css",
    };
    EXPECT_EQ(m_aSink.m_vecTexts, expected);
    // Holds names imported at any depth, but neither the top sheet itself nor the one that could
    // not be found.
    EXPECT_EQ(sheet.getImportedNames(), (std::set<std::string>{"t2.css", "u.css"}));
}

TEST(StyleSkinSheets, TheProjectSkinReadsWithoutErrors)
{
    ErrorSink sink;
    VX::TWL::StyleParser2 parser(nullptr);
    const std::string path = std::string(VX_TWL_SKIN_DIR) + "/stylesheets/default.css";
    // The path is converted from POSIX to HFS form before the file name is built from it.
    ASSERT_TRUE(parser.processFile(VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(path))));
    EXPECT_EQ(sink.m_vecTexts, std::vector<std::string>{});
    // Every sheet that the file imports, as its lines name them.
    const std::string text = VX::GP::Testing::readWholeFile(path);
    std::set<std::string> named;
    // Matches only the single-quoted form that ends in a semicolon; an import written in another
    // way would be absent from the expected set.
    const std::regex importLine(R"(@import url\('([^']+)'\);)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), importLine); it != std::sregex_iterator();
         ++it)
        named.insert((*it)[1]);
    // Without this check, a pattern that matches nothing would go unnoticed if the parser reported
    // no imports either.
    EXPECT_TRUE(named.count("colours.css") == 1 && named.count("editor_widgets.css") == 1);
    EXPECT_EQ(parser.getImports(), named) << "imported beside it, without a sheet";
    EXPECT_GE(parser.getRules().size(), 7u);
}

/// The place of the first "background-color" rule whose selector, without its origin, is the text.
std::size_t backgroundRuleIndex(const StyleSheet& sheet, const std::string& selector)
{
    const auto& rules = rulesOf(sheet, "background-color");
    // rfind with position 0 tests for a prefix. The appended ")(" marks the selector's end, so
    // "Button:down" does not match a longer selector that merely begins with it.
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (rules[i].first.getDebugString().rfind(selector + ")(", 0) == 0)
            return i;
    // The rule count means not found, so callers must compare the index with it before use.
    return rules.size();
}

// At equal weight the earlier rule wins, so a widget pressed under the pointer shows its pressed colour
// only when each sheet lists its ":down" rule before the ":over" rule of the same selector.
TEST(StyleSkinSheets, PressedComesBeforeHovered)
{
    struct tCase
    {
        const char* sheet;
        const char* type;
    };
    const tCase cases[] = {
        {"default.css", "*"},  {"default.css", "Button"},  {"default.css", "Switcher"},
        {"twl_demo.css", "*"}, {"twl_demo.css", "Button"}, {"twl_demo.css", "Switcher"},
    };
    for (const tCase& c : cases)
    {
        ErrorSink sink;
        VX::TWL::StyleParser2 parser(nullptr);
        const std::string path = std::string(VX_TWL_SKIN_DIR) + "/stylesheets/" + c.sheet;
        ASSERT_TRUE(parser.processFile(VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(path)))) << c.sheet;
        StyleSheet sheet(nullptr);
        // The rules go into a sheet because rulesOf looks them up there by property, in the order
        // that decides between equal weights.
        sheet.transferParsedRules(parser);
        const std::size_t down = backgroundRuleIndex(sheet, std::string(c.type) + ":down");
        const std::size_t over = backgroundRuleIndex(sheet, std::string(c.type) + ":over");
        const std::size_t count = rulesOf(sheet, "background-color").size();
        ASSERT_LT(down, count) << c.sheet << " " << c.type;
        // Needed before the comparison below: a missing ":over" rule would return the count, which
        // is larger than any index, and the order check would pass by mistake.
        ASSERT_LT(over, count) << c.sheet << " " << c.type;
        EXPECT_LT(down, over) << c.sheet << " " << c.type;
    }
}

} // namespace
} // namespace StyleParserTests
