// The streaming writer's text against pugixml's print of the same tree: the configuration file keeps the
// bytes it always had only while the two agree on escaping, number formats and layout.

#include "vx/hwl2/XMLStreamWriter.h"
#include "vx/hwl2/XMLUtil.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace XMLStreamWriterTests
{

using VX::HWL2::XMLStreamWriter;
using eFormat = XMLStreamWriter::eFormat;

namespace
{

/// What pugixml prints of `element` at `depth` (indented with two spaces a level, or raw).
std::string pugixmlPrint(const pugi::xml_node& element, eFormat format, unsigned depth)
{
    // The caller passes an element, never a document, so no XML declaration appears in the output.
    // In the raw format pugixml leaves out indentation and line breaks, so `depth` changes nothing
    // there; in the indented format depth 3 means six leading spaces.
    std::ostringstream out;
    element.print(out, "  ", format == eFormat::eIndented ? pugi::format_indent : pugi::format_raw,
                  pugi::encoding_utf8, depth);
    return out.str();
}

/// What the writer writes of one element with `value` as an attribute, then as text, then as the
/// text of a child after a sibling element.
std::string streamed(const char* value, eFormat format, unsigned depth)
{
    // The writer appends to `text` while it runs. The value goes in by three routes: attribute(),
    // text() inside an open element, and textElement(). Attributes and text have different
    // escaping rules, so each needs its own check. The calls must stay in step with the tree that
    // printed() builds.
    std::string text;
    XMLStreamWriter out(text, format, depth);
    out.startElement("e");
    out.attribute("a", value);
    out.startElement("t");
    out.text(value);
    // Closes "t", the innermost open element; the last endElement() below closes "e".
    out.endElement();
    out.emptyElement("empty");
    out.textElement("last", value);
    out.endElement();
    return text;
}

/// The same tree built as a pugixml document.
std::string printed(const char* value, eFormat format, unsigned depth)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("e");
    e.append_attribute("a") = value;
    // Assigning to text() creates a text node even for an empty value, so "t" then has a child and
    // is not printed like "empty", which has none.
    e.append_child("t").text() = value;
    e.append_child("empty");
    e.append_child("last").text() = value;
    return pugixmlPrint(e, format, depth);
}

// One input for the escaping test. The value reaches both sides through c_str(), so a zero byte in
// it would cut it short for writer and pugixml alike.
struct EscapeCase
{
    const char* m_szName;
    std::string m_strValue;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EscapeCase. Failures then show the case's name instead of a dump of the struct's bytes.
void PrintTo(const EscapeCase& c, std::ostream* out)
{
    *out << c.m_szName;
}

std::string everyControlCharacter()
{
    // Starts at 1 because a zero byte would end the C string; the result holds the 31 characters 1
    // to 31.
    std::string text;
    for (char c = 1; c < 32; ++c)
        text.push_back(c);
    return text;
}

std::string everyPrintableASCII()
{
    // The counter is an int because a signed char cannot reach 128 and the loop would not end. The
    // 96 characters run from the space to 127, the delete character, which lies just above the
    // control characters' range tested separately.
    std::string text;
    for (int c = 32; c < 128; ++c)
        text.push_back(char(c));
    return text;
}

class EscapingTest : public testing::TestWithParam<EscapeCase>
{
};

} // namespace

TEST_P(EscapingTest, WritesTheBytesPugixmlPrints)
{
    const std::string& value = GetParam().m_strValue;
    // Two formats at three depths give six comparisons per value. EXPECT_EQ lets the rest run
    // after a mismatch, and the streamed message tells which combination differed.
    for (const eFormat format : {eFormat::eIndented, eFormat::eRaw})
        for (const unsigned depth : {0u, 1u, 3u})
            EXPECT_EQ(streamed(value.c_str(), format, depth), printed(value.c_str(), format, depth))
                << (format == eFormat::eRaw ? "raw" : "indented") << " at depth " << depth;
}

// No name generator is passed, so the tests are numbered by position, 0 to 9, and a case inserted
// in the middle renumbers those after it. "HighBytes" is not valid UTF-8: a lone continuation
// byte, a byte UTF-8 never uses and a lead byte with nothing after it. The writer must treat such
// bytes as pugixml does instead of rejecting them.
INSTANTIATE_TEST_SUITE_P(Values, EscapingTest,
                         testing::Values(EscapeCase{"Empty", ""}, EscapeCase{"Plain", "Cutoff 1"},
                                         EscapeCase{"Markup", "<a href=\"x\">&amp;</a> 'q' ]]> >"},
                                         EscapeCase{"Whitespace", "\t tab\nline\r\n end "},
                                         EscapeCase{"OnlySpaces", "   "},
                                         EscapeCase{"ControlCharacters", everyControlCharacter()},
                                         EscapeCase{"PrintableASCII", everyPrintableASCII()},
                                         EscapeCase{"UTF8", "Grün é 音 \xF0\x9F\x8E\xB9"},
                                         EscapeCase{"HighBytes", "\x80\xFF\xC3"},
                                         EscapeCase{"EntitiesAtEnds", "&x<"}));

TEST(XMLStreamWriterTest, NumbersAreFormattedAsPugixmlFormatsThem)
{
    std::string text;
    XMLStreamWriter out(text, eFormat::eIndented);
    out.startElement("n");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so the
    // plain negated literal would have a wider type and pick another overload.
    out.attribute("i", -2147483647 - 1);
    out.attribute("u", 4294967295u);
    out.attribute("ll", std::numeric_limits<long long>::min());
    out.attribute("ull", std::numeric_limits<unsigned long long>::max());
    // Float and double need their own digit counts: at pugixml's default precision 0.1f prints as
    // 0.100000001 and 0.1 as 0.10000000000000001. Sending a float through the double overload
    // would show up here.
    out.attribute("f", 0.1f);
    out.attribute("d", 0.1);
    out.attribute("b", true);
    out.textElement("f", 1e-7f);
    out.textElement("big", 3.0e38f);
    out.textElement("d", -1234.5678901234567);
    out.textElement("nan", std::nanf(""));
    out.textElement("inf", -std::numeric_limits<double>::infinity());
    out.textElement("zero", 0u);
    out.textElement("neg", -42L);
    out.textElement("no", false);
    out.endElement();

    // Each value is assigned with the same C++ type as above, suffixes included, so that pugixml
    // chooses the matching conversion. A value changed in one list has to change in the other.
    pugi::xml_document doc;
    pugi::xml_node n = doc.append_child("n");
    n.append_attribute("i") = -2147483647 - 1;
    n.append_attribute("u") = 4294967295u;
    n.append_attribute("ll") = std::numeric_limits<long long>::min();
    n.append_attribute("ull") = std::numeric_limits<unsigned long long>::max();
    n.append_attribute("f") = 0.1f;
    n.append_attribute("d") = 0.1;
    n.append_attribute("b") = true;
    n.append_child("f").text() = 1e-7f;
    n.append_child("big").text() = 3.0e38f;
    n.append_child("d").text() = -1234.5678901234567;
    n.append_child("nan").text() = std::nanf("");
    n.append_child("inf").text() = -std::numeric_limits<double>::infinity();
    n.append_child("zero").text() = 0u;
    n.append_child("neg").text() = -42L;
    n.append_child("no").text() = false;
    EXPECT_EQ(text, pugixmlPrint(n, eFormat::eIndented, 0));
}

TEST(XMLStreamWriterTest, LayoutOfEveryKindOfContentIsPugixmls)
{
    // Text before and after elements (pugixml puts no line break after text), nesting, empty elements.
    const auto write = [](XMLStreamWriter& out)
    {
        // The pugixml tree below has no declaration node; pugixml adds a default declaration when
        // it saves a document without one, and this call has to produce the same text.
        out.declaration();
        out.startElement("root");
        out.attribute("version", 1);
        out.emptyElement("a");
        out.startElement("mixed");
        out.text("lead");
        out.emptyElement("x");
        out.startElement("y");
        out.startElement("z");
        out.textElement("deep", "1");
        // These two calls close "z" and then "y"; textElement() has already closed "deep".
        out.endElement();
        out.endElement();
        out.text("tail");
        out.endElement();
        out.textElement("empty-text", "");
        out.endElement();
    };
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    root.append_attribute("version") = 1;
    root.append_child("a");
    pugi::xml_node mixed = root.append_child("mixed");
    // Text nodes are added by hand because "mixed" has two of them. The text() accessor works on
    // the first one, so using it again for "tail" would overwrite "lead".
    mixed.append_child(pugi::node_pcdata).set_value("lead");
    mixed.append_child("x");
    mixed.append_child("y").append_child("z").append_child("deep").text() = "1";
    mixed.append_child(pugi::node_pcdata).set_value("tail");
    root.append_child("empty-text").text() = "";

    for (const eFormat format : {eFormat::eIndented, eFormat::eRaw})
    {
        std::string text;
        XMLStreamWriter out(text, format);
        write(out);
        // The four startElement() calls are matched by four endElement() calls; textElement() and
        // emptyElement() close what they open.
        EXPECT_EQ(out.openElements(), 0u);
        EXPECT_EQ(text,
                  VX::HWL2::XMLUtil::saveToString(
                      doc, "  ", format == eFormat::eIndented ? pugi::format_indent : pugi::format_raw));
    }
}

TEST(XMLStreamWriterTest, AppendedTreeIsTheTreeWritten)
{
    // Handed on as a pugixml node (the clipboard), whitespace, line ends and control characters of values
    // come back as they were written, and the elements follow the parent's children.
    const std::string value = "  a\r\nb\t" + everyControlCharacter() + " <&>\" ";
    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("parent");
    parent.append_child("before");
    // The callback writes two elements side by side with no common root, and both must become
    // children of `parent`.
    XMLStreamWriter::appendTo(parent,
                              [&](XMLStreamWriter& out)
                              {
                                  out.startElement("e");
                                  out.attribute("a", value);
                                  out.textElement("t", value);
                                  out.textElement("spaces", "   ");
                                  out.endElement();
                                  out.emptyElement("second");
                              });
    ASSERT_STREQ(parent.first_child().name(), "before");
    const pugi::xml_node e = parent.child("e");
    // A pugixml parse with default options turns raw "\r\n" into "\n", turns raw tabs and line
    // ends in attributes into spaces, and drops text made only of spaces. These checks fail if a
    // value loses anything that way.
    EXPECT_EQ(std::string(e.attribute("a").value()), value);
    EXPECT_EQ(std::string(e.child("t").text().get()), value);
    EXPECT_STREQ(e.child("spaces").text().get(), "   ");
    EXPECT_STREQ(parent.last_child().name(), "second");
}

TEST(XMLStreamWriterTest, CopiedElementSitsAsPrintedInTheDocument)
{
    pugi::xml_document kept;
    ASSERT_TRUE(
        kept.load_string("<midi-map type=\"Other\"><knob id=\"K&amp;1\"><name>x</name></knob></midi-map>"));
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    root.append_child("first").text() = "1";
    // The parsed id is "K&1", so both the copy printed by pugixml and the one streamed below must
    // escape the ampersand again. The element sits between two siblings so that its indentation
    // and the line breaks on both sides are compared too.
    root.append_copy(kept.document_element());
    root.append_child("after");

    std::string text;
    XMLStreamWriter out(text);
    out.startElement("root");
    out.textElement("first", "1");
    out.copyElement(kept.document_element());
    out.emptyElement("after");
    out.endElement();
    EXPECT_EQ(text, pugixmlPrint(root, eFormat::eIndented, 0));
}

TEST(XMLStreamWriterTest, LongTextGrowsAsPugixmlPrintsIt)
{
    // Far more than one step of room: the text crosses many steps, the room is reserved halfway (as the
    // configuration does after its first template) and an element is copied in between; the string holds
    // the text alone once the writer ends, after text that was there before.
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    pugi::xml_document kept;
    ASSERT_TRUE(kept.load_string("<kept a=\"&amp;\"><x>1</x></kept>"));
    const std::string label(300, 'w');
    for (int i = 0; i < 2000; ++i)
    {
        pugi::xml_node e = root.append_child("e");
        e.append_attribute("n") = i;
        // The ending "<&>" grows to the 13 characters "&lt;&amp;&gt;", so each label takes 313
        // characters and the 2000 labels alone take 626,000.
        e.append_child("label").text() = (label + "<&>").c_str();
        e.append_child("v").text() = -i;
        if (i == 1200)
            root.append_copy(kept.document_element());
    }
    for (const eFormat format : {eFormat::eIndented, eFormat::eRaw})
    {
        std::string text = "before";
        {
            XMLStreamWriter out(text, format);
            out.startElement("root");
            for (int i = 0; i < 2000; ++i)
            {
                // About half of the elements are written at this point, so three times the current
                // size is more than the finished text needs.
                if (i == 1000)
                    out.reserve(out.size() * 3);
                out.startElement("e");
                out.attribute("n", i);
                out.textElement("label", label + "<&>");
                out.textElement("v", -i);
                out.endElement();
                if (i == 1200)
                    out.copyElement(kept.document_element());
            }
            out.endElement();
            // Checked while the writer still exists: size() has to match the whole string, the six
            // characters of "before" included.
            EXPECT_EQ(out.size(), text.size());
        }
        // The root starts directly after "before": at depth 0 neither side puts a line break or
        // indentation in front of it.
        EXPECT_EQ(text, "before" + pugixmlPrint(root, format, 0));
    }
}

} // namespace XMLStreamWriterTests
