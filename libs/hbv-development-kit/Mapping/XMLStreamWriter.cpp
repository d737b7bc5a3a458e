/*
 * Appends XML text to a caller's string without building a tree, laid out as pugixml would print
 * it. `startElement` leaves its tag open, so attributes must come straight after it; text, a child
 * or a copied element closes the tag first, and `endElement` picks the short or the long end.
 * `m_nSize` counts the text written, while the string itself may be longer, so writes go through
 * `room` and then move `m_nSize`. Two flags, `m_bBreakNext` and `m_bIndentNext`, carry the layout
 * from one call to the next.
 */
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

// The kinds are bits, so one table look-up per byte serves text and attribute values alike.
constexpr unsigned char kSpecialText = 1;
constexpr unsigned char kSpecialAttribute = 2;

/// The characters pugixml escapes: in text the control characters but tab, line feed and carriage return,
/// `&`, `<` and `>`; in attribute values every control character, `&`, `<` and `"`.
constexpr std::array<unsigned char, 256> makeSpecials()
{
    std::array<unsigned char, 256> table{};
    // Tab, line feed and carriage return stay raw in text but are escaped in attribute values,
    // where an XML parser would turn them into spaces.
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

// pugixml's precision for floating point values.
constexpr int kFloatDigits = 9;
// Nine digits for a float and 17 for a double are enough to read the same value back; 0.1f is
// written as 0.100000001.
constexpr int kDoubleDigits = 17;

} // namespace

// Writing goes on after what `out` already holds, and the writer keeps a reference, so the string
// must outlive it. `depth` shifts the indentation.
XMLStreamWriter::XMLStreamWriter(std::string& out, eFormat format, unsigned depth)
    : m_rOut(out), m_nSize(out.size()), m_bIndented(format == eFormat::eIndented), m_nBaseDepth(depth)
{
}

void XMLStreamWriter::grow(std::size_t n)
{
    // The string is lengthened in steps past the text, so that the bytes it sets as it grows stay few
    // beyond the text itself; its capacity grows geometrically, without copying room not yet written.
    constexpr std::size_t kStep = 64 * 1024;
    const std::size_t need = m_nSize + n;
    m_rOut.resize(m_nSize);
    if (need > m_rOut.capacity())
        m_rOut.reserve(std::max(need, 2 * m_rOut.capacity()));
    // The capacity is at least `need` by now, so the cap never cuts below it. With 100000 bytes
    // written, 10 wanted and a capacity of 100005, the reserve asks for 200010 and the string
    // becomes 165536 long.
    m_rOut.resize(std::min(std::max(need, m_nSize + kStep), m_rOut.capacity()));
}

void XMLStreamWriter::reserve(std::size_t size)
{
    if (size <= m_rOut.capacity())
        return;
    // Dropping the slack first keeps the reallocation from copying bytes that hold no text.
    m_rOut.resize(m_nSize);
    m_rOut.reserve(size);
}

void XMLStreamWriter::appendEscaped(const char* s, unsigned char kind)
{
    const std::size_t length = std::strlen(s);
    // A byte takes at most six ("&quot;").
    char* out = room(length * 6);
    char* const first = out;
    for (const char* end = s + length; s != end; ++s)
    {
        // Without the cast a UTF-8 byte above 127 could be negative and index before the table;
        // such bytes have no mark and are copied as they are.
        const unsigned char c = static_cast<unsigned char>(*s);
        if ((s_aSpecials[c] & kind) == 0)
        {
            *out++ = char(c);
            continue;
        }
        const char* entity = nullptr;
        switch (c)
        {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        // Only bytes below 32 get here, since every other byte the table marks has a case above,
        // so two digits are enough: 9 is written as 09 and 27 as 27.
        default:
            // pugixml writes control characters as two decimal digits.
            *out++ = '&';
            *out++ = '#';
            *out++ = char('0' + c / 10);
            *out++ = char('0' + c % 10);
            *out++ = ';';
            continue;
        }
        const std::size_t size = std::strlen(entity);
        std::memcpy(out, entity, size);
        out += size;
    }
    m_nSize += std::size_t(out - first);
}

void XMLStreamWriter::declaration()
{
    if (m_bIndented)
        put("<?xml version=\"1.0\"?>\n", 22);
    else
        put("<?xml version=\"1.0\"?>", 21);
}

void XMLStreamWriter::breakAndIndent(unsigned depth)
{
    if (!m_bIndented)
        return;
    const std::size_t spaces = m_bIndentNext ? std::size_t(depth) * 2 : 0;
    char* out = room(spaces + 1);
    char* const first = out;
    if (m_bBreakNext)
        *out++ = '\n';
    std::memset(out, ' ', spaces);
    out += spaces;
    m_nSize += std::size_t(out - first);
}

void XMLStreamWriter::startElement(const char* name)
{
    closeStartTag();
    const std::size_t size = std::strlen(name);
    // Taken before the element is pushed, so it counts the ancestors only: two open elements on a
    // base depth of 1 give depth 3, six spaces.
    const std::size_t depth = m_nBaseDepth + m_vecOpen.size();
    char* out = room(depth * 2 + size + 2);
    char* const first = out;
    if (m_bIndented)
    {
        if (m_bBreakNext)
            *out++ = '\n';
        if (m_bIndentNext)
        {
            std::memset(out, ' ', depth * 2);
            out += depth * 2;
        }
    }
    *out++ = '<';
    // An offset is kept and no pointer, because the string may move before the end tag needs the
    // name. `m_nSize` has not moved yet, so the bytes written so far are added to it.
    m_vecOpen.push_back({m_nSize + std::size_t(out - first), size});
    std::memcpy(out, name, size);
    out += size;
    m_nSize += std::size_t(out - first);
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
        if (m_bIndented)
            put(" />", 3);
        else
            put("/>", 2);
        m_bStartTagOpen = false;
    }
    else
    {
        breakAndIndent(m_nBaseDepth + unsigned(m_vecOpen.size()));
        // The name is copied from the start tag, once the room is made (which may move the text).
        char* out = room(open.nNameSize + 3);
        out[0] = '<';
        out[1] = '/';
        std::memcpy(out + 2, m_rOut.data() + open.nNameAt, open.nNameSize);
        out[open.nNameSize + 2] = '>';
        m_nSize += open.nNameSize + 3;
    }
    m_bBreakNext = true;
    m_bIndentNext = true;
    if (m_vecOpen.empty())
    {
        // An element printed alone ends its line.
        if (m_bIndented)
        {
            put('\n');
            // The line break is already out, so an element written next must not add another one.
            m_bBreakNext = false;
        }
        settle();
    }
}

void XMLStreamWriter::attribute(const char* name, const char* value)
{
    assert(m_bStartTagOpen);
    const std::size_t size = std::strlen(name);
    char* out = room(size + 3);
    out[0] = ' ';
    std::memcpy(out + 1, name, size);
    out[size + 1] = '=';
    out[size + 2] = '"';
    // Moved before the value is escaped, since `appendEscaped` asks for its own room at `m_nSize`.
    m_nSize += size + 3;
    appendEscaped(value, kSpecialAttribute);
    put('"');
}

void XMLStreamWriter::text(const char* value)
{
    assert(!m_vecOpen.empty());
    closeStartTag();
    appendEscaped(value, kSpecialText);
    // pugixml puts nothing between text and what follows it.
    m_bBreakNext = false;
    m_bIndentNext = false;
}

// Takes digits already formatted, which hold nothing to escape, and writes an attribute in one
// claim of room: `id` with 42 takes 2 + 2 + 4 = 8 bytes. For element text `name` is not read and
// may be null.
void XMLStreamWriter::writeNumber(const char* chars, std::size_t size, bool asAttribute, const char* name)
{
    if (asAttribute)
    {
        assert(m_bStartTagOpen);
        const std::size_t nameSize = std::strlen(name);
        char* out = room(nameSize + size + 4);
        out[0] = ' ';
        std::memcpy(out + 1, name, nameSize);
        out[nameSize + 1] = '=';
        out[nameSize + 2] = '"';
        std::memcpy(out + nameSize + 3, chars, size);
        out[nameSize + size + 3] = '"';
        m_nSize += nameSize + size + 4;
        return;
    }
    assert(!m_vecOpen.empty());
    closeStartTag();
    put(chars, size);
    m_bBreakNext = false;
    m_bIndentNext = false;
}

namespace
{

template <class tInteger>
std::size_t formatInteger(char (&chars)[32], tInteger value)
{
    // `to_chars` writes no terminating null, hence the length; a 64-bit integer takes at most 20
    // characters, so 32 always suffice.
    return std::size_t(std::to_chars(chars, chars + sizeof chars, value).ptr - chars);
}

std::size_t formatReal(char (&chars)[32], double value, int digits)
{
    const int size = std::snprintf(chars, sizeof chars, "%.*g", digits, value);
    // `snprintf` returns the length it wanted, or a negative value on failure: that gives an empty
    // number, and a longer one is capped at the 31 characters kept.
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
        put('\n');
    // `appendPrinted` adds at the string's end, so the string must end where the text does;
    // `m_nSize` is read back afterwards, because the append went past it.
    settle();
    XMLUtil::appendPrinted(element, m_rOut, "  ", m_bIndented ? pugi::format_indent : pugi::format_raw,
                           m_nBaseDepth + unsigned(m_vecOpen.size()));
    m_nSize = m_rOut.size();
    m_bBreakNext = false;
    m_bIndentNext = true;
}

// Parses `text` into nodes that go after the children `parent` already has; `parse_fragment`
// accepts bare text or several elements without a single root.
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
