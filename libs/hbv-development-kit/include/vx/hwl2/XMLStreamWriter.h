#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace pugi
{
class xml_node;
} // namespace pugi

namespace VX::HWL2
{

/// Writes XML text straight into a string, without a document tree, byte for byte as pugixml prints the
/// same tree in UTF-8: its escaping, its number formats, and either two spaces of indentation a level
/// (pugixml's `format_indent`) or no whitespace at all (`format_raw`). Attributes of an element are
/// written right after its start, before any of its text or children. Templates and configurations are
/// written this way: a tree of a whole configuration cost more than its text. The string grows ahead of
/// the text in steps and is written through a cursor; it holds exactly the text written whenever no
/// element is open, and when the writer ends.
class XMLStreamWriter
{
public:
    enum class eFormat
    {
        eIndented,
        eRaw
    };

    /// Appends to `out`. `depth` is the level of the first element written: indented, each element at
    /// that level starts with as many indentation steps and ends with a line break, as when pugixml
    /// prints an element of that depth.
    explicit XMLStreamWriter(std::string& out, eFormat format = eFormat::eIndented, unsigned depth = 0);
    ~XMLStreamWriter() { settle(); }
    XMLStreamWriter(const XMLStreamWriter&) = delete;
    XMLStreamWriter& operator=(const XMLStreamWriter&) = delete;

    /// The declaration pugixml writes at the start of a document.
    void declaration();

    void startElement(const char* name);
    void startElement(const std::string& name) { startElement(name.c_str()); }
    /// Ends the innermost element open: `<name />` when it got neither text nor children.
    void endElement();
    /// An element without content.
    void emptyElement(const char* name)
    {
        startElement(name);
        endElement();
    }
    /// An element holding only `value` as text.
    template <class tValue>
    void textElement(const char* name, const tValue& value)
    {
        startElement(name);
        text(value);
        endElement();
    }

    /// An attribute of the element just started (before its text and children).
    void attribute(const char* name, const char* value);
    void attribute(const char* name, const std::string& value) { attribute(name, value.c_str()); }
    void attribute(const char* name, int value) { attribute(name, static_cast<long long>(value)); }
    void attribute(const char* name, unsigned value)
    {
        attribute(name, static_cast<unsigned long long>(value));
    }
    void attribute(const char* name, long value) { attribute(name, static_cast<long long>(value)); }
    void attribute(const char* name, unsigned long value)
    {
        attribute(name, static_cast<unsigned long long>(value));
    }
    void attribute(const char* name, long long value);
    void attribute(const char* name, unsigned long long value);
    void attribute(const char* name, float value);
    void attribute(const char* name, double value);
    void attribute(const char* name, bool value) { attribute(name, value ? "true" : "false"); }

    /// Text inside the innermost open element.
    void text(const char* value);
    void text(const std::string& value) { text(value.c_str()); }
    void text(int value) { text(static_cast<long long>(value)); }
    void text(unsigned value) { text(static_cast<unsigned long long>(value)); }
    void text(long value) { text(static_cast<long long>(value)); }
    void text(unsigned long value) { text(static_cast<unsigned long long>(value)); }
    void text(long long value);
    void text(unsigned long long value);
    void text(float value);
    void text(double value);
    void text(bool value) { text(value ? "true" : "false"); }

    /// An element of a parsed document, as pugixml prints it at this place: for elements kept as read.
    void copyElement(const pugi::xml_node& element);

    /// How many elements are open.
    std::size_t openElements() const { return m_vecOpen.size(); }
    /// The size of the text written so far.
    std::size_t size() const { return m_nSize; }
    /// Room for a text of `size` bytes in all, taken at once rather than in steps.
    void reserve(std::size_t size);

    /// What `write` writes, parsed and appended to `parent` as its last children: for the callers that
    /// still hand XML around as pugixml nodes (the clipboard, tests). The tree is the one pugixml would
    /// have built: whitespace and control characters come back as they were.
    template <class tWrite>
    static void appendTo(pugi::xml_node& parent, tWrite&& write)
    {
        std::string text;
        {
            XMLStreamWriter out(text, eFormat::eRaw);
            write(out);
        }
        appendText(parent, text);
    }
    /// Parses `text` (written raw by this writer) and appends its elements to `parent`.
    static void appendText(pugi::xml_node& parent, const std::string& text);

private:
    /// Where `n` more bytes may be written.
    char* room(std::size_t n)
    {
        if (m_rOut.size() - m_nSize < n)
            grow(n);
        return &m_rOut[m_nSize];
    }
    void grow(std::size_t n);
    void put(char c)
    {
        *room(1) = c;
        ++m_nSize;
    }
    void put(const char* chars, std::size_t n)
    {
        std::memcpy(room(n), chars, n);
        m_nSize += n;
    }
    /// The string cut to the text written.
    void settle()
    {
        if (m_rOut.size() != m_nSize)
            m_rOut.resize(m_nSize);
    }
    void closeStartTag()
    {
        if (m_bStartTagOpen)
        {
            put('>');
            m_bStartTagOpen = false;
        }
    }
    void breakAndIndent(unsigned depth);
    void writeNumber(const char* chars, std::size_t size, bool asAttribute, const char* name);
    void appendEscaped(const char* s, unsigned char kind);

    struct tOpen
    {
        std::size_t nNameAt;
        std::size_t nNameSize;
    };

    std::string& m_rOut;
    /// The text written: the string's bytes after it are room not yet written.
    std::size_t m_nSize;
    const bool m_bIndented;
    const unsigned m_nBaseDepth;
    std::vector<tOpen> m_vecOpen;
    bool m_bStartTagOpen = false;
    // What comes before the next element start or end tag: pugixml's line break and indentation flags.
    bool m_bBreakNext = false;
    bool m_bIndentNext = true;
};

} // namespace VX::HWL2
