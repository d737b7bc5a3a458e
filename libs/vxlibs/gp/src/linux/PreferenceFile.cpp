/*
 * Turns a map of typed preference values into XML text and back, and moves that text to and from
 * disk through SafeFile. Writing runs from writePreferenceFile to formatPreferenceXml, which lets
 * appendValue add one value element after every key element. Reading runs from readPreferenceFile
 * to parsePreferenceXml, which pairs a key with the element that follows it and lets readValue
 * rebuild the value. The two directions share the element names, so a kind added to appendValue
 * also needs a branch in readValue. Nothing is remembered between calls.
 */
#include "linux/PreferenceFile.h"

#include "vx/gp/Base64.h"
#include "vx/gp/SafeFile.h"

#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>
#include <pugixml.hpp>

#include <charconv>
#include <sstream>

namespace VX::GP::DETAIL
{
namespace
{

const char* const s_szRoot = "preferences";
/// Arrays nested deeper than this are skipped when reading, so a hostile file cannot exhaust the stack.
constexpr int s_nMaxArrayDepth = 32;

/// Whitespace-only texts are values too; line ends are kept as written (a "\r" must survive).
constexpr unsigned s_nParseFlags = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol;

// The element name alone carries the kind, so readValue needs no attribute to tell an integer 1
// from the text "1". Arrays call this method again for their items, with the new array element as
// parent.
void appendValue(pugi::xml_node parent, const PreferenceValue& value)
{
    switch (value.m_eKind)
    {
    case PreferenceValue::eKindString:
        parent.append_child("string").text().set(value.m_strText.c_str());
        break;
    case PreferenceValue::eKindInteger:
        parent.append_child("integer").text().set(std::to_string(value.m_nInteger).c_str());
        break;
    case PreferenceValue::eKindReal:
    {
        // Without a precision, to_chars gives the shortest text that reads back as the same double
        // (0.1 becomes "0.1"), whatever the locale. That form fits easily into 64 characters. It
        // is not null-terminated, so the string is built from the range up to result.ptr.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.m_fReal);
        parent.append_child("real").text().set(std::string(buffer, result.ptr).c_str());
        break;
    }
    case PreferenceValue::eKindBoolean:
        parent.append_child(value.m_bBoolean ? "true" : "false");
        break;
    case PreferenceValue::eKindData:
        parent.append_child("data").text().set(binaryToBase64(value.m_vecData).c_str());
        break;
    case PreferenceValue::eKindArray:
    {
        pugi::xml_node array = parent.append_child("array");
        for (const PreferenceValue& item : value.m_vecItems)
            appendValue(array, item);
        break;
    }
    }
}

// Works on its own copy of the text, because the padding is cut off before decoding. Returns false
// for a length or a character that Base64 cannot have.
bool decodeBase64(std::string text, std::vector<unsigned char>& bytes)
{
    using namespace boost::archive::iterators;
    using tDecoder = transform_width<binary_from_base64<std::string::const_iterator>, 8, 6>;
    std::size_t padding = 0;
    while (!text.empty() && text.back() == '=' && padding < 2)
    {
        text.pop_back();
        ++padding;
    }
    // Characters carry 6 bits each, so a single one left over after groups of four cannot fill a
    // byte: 5 characters are refused, while 2, 3 or 4 are fine.
    if (text.size() % 4 == 1)
        return false;
    // The decoder works lazily and throws during the assignment when it meets a character outside
    // the alphabet, line breaks included. Catching it here makes bad data an ordinary "false", so
    // that only this one value is lost.
    try
    {
        bytes.assign(tDecoder(text.cbegin()), tDecoder(text.cend()));
    }
    catch (const std::exception&)
    {
        return false;
    }
    // The decoder turns trailing fill bits into a byte of its own when the text length is not a multiple
    // of four.
    const std::size_t exact = text.size() * 6 / 8;
    // "TWE=" is "TWE" by now: 3 * 6 / 8 gives 2 whole bytes, and a third one made of the 2 bits
    // left over is cut off.
    if (bytes.size() > exact)
        bytes.resize(exact);
    return true;
}

// Succeeds only when the whole text is the number. "12x" stops before the end, an empty text or a
// number out of range sets an error code, and leading blanks are not skipped.
template <typename T>
bool parseNumber(const char* text, T& number)
{
    const char* end = text + std::char_traits<char>::length(text);
    const auto result = std::from_chars(text, end, number);
    return result.ec == std::errc() && result.ptr == end;
}

// Rebuilds a value from its element. `value` is assigned only on success, so an unknown name or a
// malformed text leaves it as it was.
bool readValue(pugi::xml_node node, PreferenceValue& value, int depth)
{
    const std::string name = node.name();
    if (name == "string")
    {
        value = PreferenceValue::makeString(node.text().get());
        return true;
    }
    if (name == "integer")
    {
        std::int64_t number = 0;
        if (!parseNumber(node.text().get(), number))
            return false;
        value = PreferenceValue::makeInteger(number);
        return true;
    }
    if (name == "real")
    {
        double number = 0;
        if (!parseNumber(node.text().get(), number))
            return false;
        value = PreferenceValue::makeReal(number);
        return true;
    }
    if (name == "true" || name == "false")
    {
        value = PreferenceValue::makeBoolean(name == "true");
        return true;
    }
    if (name == "data")
    {
        std::vector<unsigned char> bytes;
        if (!decodeBase64(node.text().get(), bytes))
            return false;
        value = PreferenceValue::makeData(std::move(bytes));
        return true;
    }
    // Values directly under the root have depth 0, so arrays are read at depths 0 to 31. One at
    // depth 32 falls through to the final "false" and is dropped from its parent, which itself
    // stays.
    if (name == "array" && depth < s_nMaxArrayDepth)
    {
        std::vector<PreferenceValue> items;
        // Items that cannot be read leave no gap: of three items with a malformed second one, two
        // remain and the third moves to index 1. The element test passes over the whitespace text
        // nodes that the parse flags keep.
        for (pugi::xml_node child : node.children())
        {
            PreferenceValue item;
            if (child.type() == pugi::node_element && readValue(child, item, depth + 1))
                items.push_back(std::move(item));
        }
        value = PreferenceValue::makeArray(std::move(items));
        return true;
    }
    return false;
}

} // namespace

// The map is ordered by key, so equal maps give equal text.
std::string formatPreferenceXml(const tPreferenceMap& values)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(s_szRoot);
    for (const auto& [key, value] : values)
    {
        root.append_child("key").text().set(key.c_str());
        appendValue(root, value);
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

// Fails only for text that is not XML or lacks the root element; a bad pair costs just that pair.
bool parsePreferenceXml(const std::string& text, tPreferenceMap& values)
{
    values.clear();
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(), s_nParseFlags, pugi::encoding_utf8))
        return false;
    pugi::xml_node root = document.child(s_szRoot);
    if (!root)
        return false;
    bool hasKey = false;
    std::string key;
    for (pugi::xml_node node : root.children())
    {
        // Indentation between the elements arrives as text nodes. They must be passed over before
        // hasKey is touched, or every key would lose its value.
        if (node.type() != pugi::node_element)
            continue;
        if (std::string(node.name()) == "key")
        {
            // A second key in a row replaces the first, which then gets no entry.
            key = node.text().get();
            hasKey = true;
            continue;
        }
        PreferenceValue value;
        // When a key occurs twice, the later readable value wins.
        if (hasKey && readValue(node, value, 0))
            values[key] = std::move(value);
        // A key serves one element only, even when that could not be read. Otherwise a stray value
        // further on would be stored under the old key.
        hasKey = false;
    }
    return true;
}

ePreferenceRead readPreferenceFile(const std::string& path, tPreferenceMap& values)
{
    values.clear();
    std::string text;
    // Preference files are always replaced by rename, so a link or another kind of file in their place
    // was put there by someone else: it is not read, and therefore never replaced either.
    switch (SafeFile::read(path, s_nMaxPreferenceFileSize, SafeFile::eRefuseLinks, text))
    {
    case SafeFile::eRead:
        break;
    case SafeFile::eMissing:
        return ePreferenceRead::eMissing;
    case SafeFile::eLink:
    case SafeFile::eNotRegular:
    case SafeFile::eTooLarge:
    case SafeFile::eFailed:
        return ePreferenceRead::eUnreadable;
    }
    // An empty file counts as damaged too, as it has no root element.
    return parsePreferenceXml(text, values) ? ePreferenceRead::eRead : ePreferenceRead::eDamaged;
}

bool writePreferenceFile(const std::string& path, const tPreferenceMap& values, mode_t permissions,
                         std::string* error)
{
    SafeFile::tReplaceOptions options;
    options.m_nNewMode = permissions;
    // The same link rule as in readPreferenceFile, so a path refused for reading is not replaced
    // either.
    options.m_eLinks = SafeFile::eRefuseLinks;
    std::string why;
    if (SafeFile::replace(path, formatPreferenceXml(values), options, why))
        return true;
    if (error != nullptr)
        *error = why;
    return false;
}

} // namespace VX::GP::DETAIL
