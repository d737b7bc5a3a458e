#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace VX::HWL2
{

namespace
{

constexpr unsigned char kSpecialText = 1;
constexpr unsigned char kSpecialAttribute = 2;

/// The characters pugixml escapes: in text the control characters but tab, line feed and carriage return,
/// `&`, `<` and `>`; in attribute values every control character, `&`, `<` and `"`.
constexpr std::array<unsigned char, 256> makeSpecials()
{
    std::array<unsigned char, 256> table{};
    for (unsigned c = 0; c < 32; ++c)
        table[c] =
            (c == '\t' || c == '\n' || c == '\r') ? kSpecialAttribute : kSpecialText | kSpecialAttribute;
    table['&'] = kSpecialText | kSpecialAttribute;
    table['<'] = kSpecialText | kSpecialAttribute;
    table['>'] = kSpecialText;
    table['"'] = kSpecialAttribute;
    return table;
}
constexpr std::array<unsigned char, 256> s_aSpecials = makeSpecials();

void appendEscaped(std::string& out, const char* s, unsigned char kind)
{
    while (*s != 0)
    {
        const char* run = s;
        while (*s != 0 && (s_aSpecials[static_cast<unsigned char>(*s)] & kind) == 0)
            ++s;
        out.append(run, std::size_t(s - run));
        const unsigned char c = static_cast<unsigned char>(*s);
        switch (c)
        {
        case 0:
            return;
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        default:
        {
            // pugixml writes control characters as two decimal digits.
            const char entity[] = {'&', '#', char('0' + c / 10), char('0' + c % 10), ';'};
            out.append(entity, sizeof entity);
            break;
        }
        }
        ++s;
    }
}

// pugixml's precision for floating point values.
constexpr int kFloatDigits = 9;
constexpr int kDoubleDigits = 17;

} // namespace

XMLStreamWriter::XMLStreamWriter(std::string& out, eFormat format, unsigned depth)
    : m_rOut(out), m_bIndented(format == eFormat::eIndented), m_nBaseDepth(depth)
{
}

void XMLStreamWriter::declaration()
{
    m_rOut.append(m_bIndented ? "<?xml version=\"1.0\"?>\n" : "<?xml version=\"1.0\"?>");
}

void XMLStreamWriter::breakAndIndent(unsigned depth)
{
    if (!m_bIndented)
        return;
    if (m_bBreakNext)
        m_rOut.push_back('\n');
    if (m_bIndentNext)
        m_rOut.append(std::size_t(depth) * 2, ' ');
}

void XMLStreamWriter::startElement(const char* name)
{
    closeStartTag();
    breakAndIndent(m_nBaseDepth + unsigned(m_vecOpen.size()));
    m_rOut.push_back('<');
    const std::size_t size = std::strlen(name);
    m_vecOpen.push_back({m_rOut.size(), size});
    m_rOut.append(name, size);
    m_bStartTagOpen = true;
    m_bBreakNext = true;
    m_bIndentNext = true;
}

void XMLStreamWriter::endElement()
{
    assert(!m_vecOpen.empty());
    const tOpen open = m_vecOpen.back();
    m_vecOpen.pop_back();
    if (m_bStartTagOpen)
    {
        m_rOut.append(m_bIndented ? " />" : "/>");
        m_bStartTagOpen = false;
    }
    else
    {
        breakAndIndent(m_nBaseDepth + unsigned(m_vecOpen.size()));
        // The name is copied from the start tag: room first, since the copy reads the same string.
        m_rOut.reserve(m_rOut.size() + open.nNameSize + 3);
        m_rOut.append("</");
        m_rOut.append(m_rOut.data() + open.nNameAt, open.nNameSize);
        m_rOut.push_back('>');
    }
    m_bBreakNext = true;
    m_bIndentNext = true;
    if (m_vecOpen.empty() && m_bIndented)
    {
        // An element printed alone ends its line.
        m_rOut.push_back('\n');
        m_bBreakNext = false;
    }
}

void XMLStreamWriter::attribute(const char* name, const char* value)
{
    assert(m_bStartTagOpen);
    m_rOut.push_back(' ');
    m_rOut.append(name);
    m_rOut.append("=\"");
    appendEscaped(m_rOut, value, kSpecialAttribute);
    m_rOut.push_back('"');
}

void XMLStreamWriter::text(const char* value)
{
    assert(!m_vecOpen.empty());
    closeStartTag();
    appendEscaped(m_rOut, value, kSpecialText);
    // pugixml puts nothing between text and what follows it.
    m_bBreakNext = false;
    m_bIndentNext = false;
}

void XMLStreamWriter::writeNumber(const char* chars, std::size_t size, bool asAttribute, const char* name)
{
    if (asAttribute)
    {
        assert(m_bStartTagOpen);
        m_rOut.push_back(' ');
        m_rOut.append(name);
        m_rOut.append("=\"");
        m_rOut.append(chars, size);
        m_rOut.push_back('"');
        return;
    }
    assert(!m_vecOpen.empty());
    closeStartTag();
    m_rOut.append(chars, size);
    m_bBreakNext = false;
    m_bIndentNext = false;
}

namespace
{

template <class tInteger>
std::size_t formatInteger(char (&chars)[32], tInteger value)
{
    return std::size_t(std::to_chars(chars, chars + sizeof chars, value).ptr - chars);
}

std::size_t formatReal(char (&chars)[32], double value, int digits)
{
    const int size = std::snprintf(chars, sizeof chars, "%.*g", digits, value);
    return size < 0 ? 0 : std::min(std::size_t(size), sizeof chars - 1);
}

} // namespace

void XMLStreamWriter::attribute(const char* name, long long value)
{
    char chars[32];
    writeNumber(chars, formatInteger(chars, value), true, name);
}

void XMLStreamWriter::attribute(const char* name, unsigned long long value)
{
    char chars[32];
    writeNumber(chars, formatInteger(chars, value), true, name);
}

void XMLStreamWriter::attribute(const char* name, float value)
{
    char chars[32];
    writeNumber(chars, formatReal(chars, double(value), kFloatDigits), true, name);
}

void XMLStreamWriter::attribute(const char* name, double value)
{
    char chars[32];
    writeNumber(chars, formatReal(chars, value, kDoubleDigits), true, name);
}

void XMLStreamWriter::text(long long value)
{
    char chars[32];
    writeNumber(chars, formatInteger(chars, value), false, nullptr);
}

void XMLStreamWriter::text(unsigned long long value)
{
    char chars[32];
    writeNumber(chars, formatInteger(chars, value), false, nullptr);
}

void XMLStreamWriter::text(float value)
{
    char chars[32];
    writeNumber(chars, formatReal(chars, double(value), kFloatDigits), false, nullptr);
}

void XMLStreamWriter::text(double value)
{
    char chars[32];
    writeNumber(chars, formatReal(chars, value, kDoubleDigits), false, nullptr);
}

void XMLStreamWriter::copyElement(const pugi::xml_node& element)
{
    closeStartTag();
    // pugixml starts a node it prints with its indentation and ends it with a line break.
    if (m_bIndented && m_bBreakNext)
        m_rOut.push_back('\n');
    XMLUtil::appendPrinted(element, m_rOut, "  ", m_bIndented ? pugi::format_indent : pugi::format_raw,
                           m_nBaseDepth + unsigned(m_vecOpen.size()));
    m_bBreakNext = false;
    m_bIndentNext = true;
}

void XMLStreamWriter::appendText(pugi::xml_node& parent, const std::string& text)
{
    // Raw text has no whitespace of its own, so whitespace in it is content; line ends and attribute
    // whitespace stay as written, as they were in the tree.
    parent.append_buffer(text.data(), text.size(),
                         pugi::parse_escapes | pugi::parse_ws_pcdata | pugi::parse_cdata |
                             pugi::parse_fragment,
                         pugi::encoding_utf8);
}

} // namespace VX::HWL2
