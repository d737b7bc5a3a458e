/*
 * Tests the document, its nodes, the output archive and the atoms, mostly by building a small tree
 * and comparing the serialized bytes or the DOM children. The fixture gives each of its tests a
 * fresh document with a `settings` root, and `writeToText` sends a document through a memory
 * stream to get its bytes. Handles without an element are tested in child processes, because the
 * assertion ends the process. A table of setters and expected texts covers the atoms.
 */
#include "vx/xml/Document.h"
#include "vx/gp/Endian.h"
#include "vx/gp/MemoryStream.h"
#include "vx/gp/UtfConversion.h"
#include "vx/xml/Atom.h"
#include "vx/xml/OutArchive.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace VX::XML::DocumentTests
{
namespace
{

std::string writeToText(Document& document, bool withHeader = false,
                        GP::Endian::eByteOrder order = GP::Endian::eLittleEndian)
{
    GP::MemoryStream stream;
    stream.init(GP::IStorage::eAccessReadWrite, std::size_t{256}, std::size_t{256});
    stream.setByteOrder(order);
    EXPECT_TRUE(document.write(stream, withHeader));
    // The position after writing is the number of bytes written, so it must be read before the
    // seek back to the start.
    const auto size = static_cast<std::size_t>(stream.getStorage()->getPos64());
    std::string bytes(size, '\0');
    stream.getStorage()->seek64(0, GP::IStorage::eSeekStart);
    stream.readRaw(bytes.data(), size);
    return bytes;
}

/// Number of children of the element, and how many of them are text nodes.
std::pair<std::size_t, std::size_t> countChildren(const Node& node)
{
    std::size_t all = 0;
    std::size_t texts = 0;
    for (auto* child = node.getElement()->getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        ++all;
        if (child->getNodeType() == xercesc::DOMNode::TEXT_NODE)
            ++texts;
    }
    return {all, texts};
}

// `getTextContent` joins the texts of all descendants, so the result equals the element's own text
// only while its child elements are empty.
std::string textOf(const Node& node)
{
    const XMLCh* content = node.getElement()->getTextContent();
    std::u16string units(reinterpret_cast<const char16_t*>(content));
    return GP::utf_to_utf<char>(units);
}

class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fatal assertions here keep a test body from running with a root handle that points
        // nowhere.
        ASSERT_TRUE(m_aDocument.create("settings"));
        ASSERT_TRUE(m_aDocument.getRoot(m_aRoot, -1));
    }

    Document m_aDocument;
    Node m_aRoot;
};

// The text xerces-c 3.2's LS serializer writes with "format-pretty-print": declaration with standalone,
// two-space indentation, a blank line around the root element's children (not deeper ones), empty elements
// closed short, an empty text node written as an open and a close tag, markup characters escaped.
TEST_F(DocumentTest, WritesTheSerializersPrettyPrintedText)
{
    Node page;
    m_aRoot.addChild("page", nullptr, &page);
    page.addAttribute("name", "Drums & Bass");
    Atom index;
    index.setUnsigned(3);
    // Added after `name` but written before it: xerces-c keeps the attributes of an element sorted
    // by name.
    page.addAttribute("index", index);
    Atom level;
    level.setFloat(0.5f);
    page.addChild("level", level, nullptr);
    page.addChild("label", "K\xC3\xB6nig <1>", nullptr);
    m_aRoot.addChild("empty", "", nullptr);
    OutArchive archive(m_aRoot);
    // Moves the archive's cursor into the new element, so the shifted 7 becomes that element's
    // text; `endChild` then moves back to the root.
    archive.toChildInternal("current_index");
    7u >> archive;
    archive.endChild();

    EXPECT_EQ(writeToText(m_aDocument), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                                        "<settings>\n"
                                        "\n"
                                        "  <page index=\"3\" name=\"Drums &amp; Bass\">\n"
                                        "    <level>0.500000</level>\n"
                                        "    <label>K\xC3\xB6nig &lt;1&gt;</label>\n"
                                        "  </page>\n"
                                        "\n"
                                        "  <empty></empty>\n"
                                        "\n"
                                        "  <current_index>7</current_index>\n"
                                        "\n"
                                        "</settings>\n");
}

TEST_F(DocumentTest, HeaderCarriesMagicVersionAndLengthInTheStreamsByteOrder)
{
    m_aRoot.addChild("a", "1", nullptr);
    // The text without header is the reference. Writing leaves the tree as it is, so the later
    // writes must repeat these bytes after their 12 header bytes.
    const std::string text = writeToText(m_aDocument);
    const auto length = static_cast<std::uint32_t>(text.size());

    const std::string little = writeToText(m_aDocument, true, GP::Endian::eLittleEndian);
    // The magic 0x584D4C20 goes out low byte first as 20 4C 4D 58, then version 1, then the
    // length. Only the two low length bytes are spelled out, which holds while the text is shorter
    // than 65536 bytes.
    const std::string littleHeader{'\x20',
                                   '\x4C',
                                   '\x4D',
                                   '\x58',
                                   1,
                                   0,
                                   0,
                                   0,
                                   static_cast<char>(length & 0xFF),
                                   static_cast<char>(length >> 8),
                                   0,
                                   0};
    EXPECT_EQ(little, littleHeader + text);

    const std::string big = writeToText(m_aDocument, true, GP::Endian::eBigEndian);
    const std::string bigHeader{'\x58',
                                '\x4D',
                                '\x4C',
                                '\x20',
                                0,
                                0,
                                0,
                                1,
                                0,
                                0,
                                static_cast<char>(length >> 8),
                                static_cast<char>(length & 0xFF)};
    EXPECT_EQ(big, bigHeader + text);
}

// The counts are all children first, text nodes second: {0, 0} for null text, {1, 1} for "".
// `addChild` returns its `out` argument, so a null `out` comes back as null even though the child
// was added.
TEST_F(DocumentTest, ChildWithNullTextHasNoChildrenWithEmptyTextOneTextNode)
{
    Node none;
    Node empty;
    EXPECT_EQ(m_aRoot.addChild("none", nullptr, &none), &none);
    m_aRoot.addChild("empty", "", &empty);
    EXPECT_EQ(countChildren(none), std::make_pair(std::size_t{0}, std::size_t{0}));
    EXPECT_EQ(countChildren(empty), std::make_pair(std::size_t{1}, std::size_t{1}));
    EXPECT_EQ(m_aRoot.addChild("unseen", "x", nullptr), nullptr);
}

TEST_F(DocumentTest, SetContentReplacesTheFirstTextChild)
{
    Node node;
    m_aRoot.addChild("value", "old", &node);
    // The inner element must survive `setContent`: two children remain, one of them the changed
    // text.
    node.addChild("inner", nullptr, nullptr);
    node.setContent("new");
    EXPECT_EQ(countChildren(node), std::make_pair(std::size_t{2}, std::size_t{1}));
    EXPECT_EQ(textOf(node), "new");

    Node bare;
    m_aRoot.addChild("bare", nullptr, &bare);
    bare.addChild("inner", nullptr, nullptr);
    // There is no text child to overwrite here, so the new text lands behind `inner` as the last
    // child.
    bare.setContent("appended");
    EXPECT_EQ(countChildren(bare), std::make_pair(std::size_t{2}, std::size_t{1}));
    EXPECT_EQ(bare.getElement()->getLastChild()->getNodeType(), xercesc::DOMNode::TEXT_NODE);
}

// The cursor stays on `current_index` between the shifts, so the second one finds the text node of
// the first and overwrites it instead of adding another. 4294967295 is the largest 32-bit unsigned
// value.
TEST_F(DocumentTest, ShiftingTwiceLeavesOneTextWithTheSecondValue)
{
    OutArchive archive(m_aRoot);
    EXPECT_TRUE(archive.toChildInternal("current_index"));
    1u >> archive;
    4294967295u >> archive;
    EXPECT_EQ(countChildren(archive.getNode()), std::make_pair(std::size_t{1}, std::size_t{1}));
    EXPECT_EQ(textOf(archive.getNode()), "4294967295");
}

// Two steps down are undone by two `endChild` calls, from `b` to `a` to the root. The third finds
// the document node as parent and leaves the cursor where it is.
TEST_F(DocumentTest, EndChildStopsAtTheRootElement)
{
    OutArchive archive(m_aRoot);
    archive.toChildInternal("a");
    archive.toChildInternal("b");
    archive.endChild();
    archive.endChild();
    EXPECT_EQ(archive.getNode().getElement(), m_aRoot.getElement());
    archive.endChild();
    EXPECT_EQ(archive.getNode().getElement(), m_aRoot.getElement());
}

// The second `id` takes the place of the first, so one attribute with the value -2 remains. A root
// without children is written in the short form.
TEST_F(DocumentTest, AttributeOfTheSameNameIsReplaced)
{
    m_aRoot.addAttribute("id", "1");
    Atom value;
    value.setInt(-2);
    m_aRoot.addAttribute("id", value);
    EXPECT_EQ(m_aRoot.getElement()->getAttributes()->getLength(), 1u);
    EXPECT_NE(writeToText(m_aDocument).find("<settings id=\"-2\"/>"), std::string::npos);
}

TEST_F(DocumentTest, InvalidUtf8SequencesAreDroppedFromNamesAndTexts)
{
    Node node;
    // The literal is split because a hex escape takes every hex digit that follows: "\xFFc" would
    // be read as one escape.
    m_aRoot.addChild("ab\xFF"
                     "c",
                     "x\xFEy\xF0\x9F\x8E\xB9", &node);
    // C3 opens a two-byte sequence that never ends and 80 is a continuation byte without a start,
    // so both vanish. The four bytes F0 9F 8E B9 in the text above are valid and survive the way
    // through UTF-16.
    node.addAttribute("k\xC3", "v\x80w");
    EXPECT_NE(writeToText(m_aDocument).find("<abc k=\"vw\">xy\xF0\x9F\x8E\xB9</abc>"), std::string::npos);
}

TEST_F(DocumentTest, RootNameIsTakenByItsLength)
{
    const std::string name = "rootXYZ";
    // Length 4 cuts "rootXYZ" to "root". This second `create` also frees the fixture's tree, so
    // `m_aRoot` dangles from here on and a new handle is fetched.
    ASSERT_TRUE(m_aDocument.create(GP::CharSequence<char>(name.c_str(), 4)));
    Node root;
    ASSERT_TRUE(m_aDocument.getRoot(root, -1));
    EXPECT_EQ(writeToText(m_aDocument),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<root/>\n");
}

// Index 0 is the root as the document's first child, 1 lies past the end, and -2 is refused
// because -1 is the only negative index with a meaning. A document that was never created has no
// root and writes no bytes, yet its `write` succeeds.
TEST_F(DocumentTest, GetRootByIndexNeedsAnElementChild)
{
    Node node;
    EXPECT_TRUE(m_aDocument.getRoot(node, 0));
    EXPECT_EQ(node.getElement(), m_aRoot.getElement());
    EXPECT_FALSE(m_aDocument.getRoot(node, 1));
    EXPECT_FALSE(m_aDocument.getRoot(node, -2));

    Document none;
    EXPECT_FALSE(none.getRoot(node, -1));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(writeToText(none), "");
}

TEST(NodeDeathTest, AnEmptyHandleIsAnAssertionFailure)
{
    // This style runs the test program anew for each death check instead of only forking, which
    // stays reliable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Node empty;
    EXPECT_EXIT(empty.addChild("a", nullptr, nullptr), ::testing::ExitedWithCode(1), "Error .*Node.cpp");
    EXPECT_EXIT(empty.setContent("x"), ::testing::ExitedWithCode(1), "Error .*Node.cpp");
}

// One row of the atom table: the test's name, a setter that stores one value, and the text
// expected from it. The setters are lambdas without captures, which convert to plain function
// pointers.
struct AtomCase
{
    const char* m_strName;
    void (*m_fnSet)(Atom&);
    const char* m_strExpected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; otherwise it
// would dump the bytes of the struct.
void PrintTo(const AtomCase& c, std::ostream* os)
{
    *os << c.m_strName;
}

class AtomTest : public ::testing::TestWithParam<AtomCase>
{
};

TEST_P(AtomTest, WritesTheValueAsText)
{
    Atom atom;
    // An earlier text shows that each setter replaces the content and does not append to it.
    atom.setString("previous");
    GetParam().m_fnSet(atom);
    EXPECT_EQ(atom.getString(), GetParam().m_strExpected);
}

// 1e20f is stored as the nearest float, 100000002004087734272, and %f writes all its digits. The
// smallest int is spelled as a subtraction because 2147483648 does not fit an int. The row names
// become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, AtomTest,
    ::testing::Values(AtomCase{"float_one", [](Atom& a) { a.setFloat(1.0f); }, "1.000000"},
                      AtomCase{"float_half", [](Atom& a) { a.setFloat(0.5f); }, "0.500000"},
                      AtomCase{"float_120", [](Atom& a) { a.setFloat(120.0f); }, "120.000000"},
                      AtomCase{"float_negative", [](Atom& a) { a.setFloat(-1.25f); }, "-1.250000"},
                      AtomCase{"float_large", [](Atom& a) { a.setFloat(1e20f); },
                               "100000002004087734272.000000"},
                      AtomCase{"int_negative", [](Atom& a) { a.setInt(-7); }, "-7"},
                      AtomCase{"int_min", [](Atom& a) { a.setInt(-2147483647 - 1); }, "-2147483648"},
                      AtomCase{"unsigned_max", [](Atom& a) { a.setUnsigned(4294967295u); }, "4294967295"},
                      AtomCase{"string_bytes", [](Atom& a) { a.setString("a\xFF"); }, "a\xFF"}),
    [](const ::testing::TestParamInfo<AtomCase>& info) { return std::string(info.param.m_strName); });

} // namespace
} // namespace VX::XML::DocumentTests
