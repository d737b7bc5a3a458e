/*
 * Prints pugixml documents and nodes into strings as UTF-8, and collects the reason why reading a
 * map failed. While a `MapReadErrorScope` lives it is its thread's current scope, and the two
 * report functions write to it; without one a report is dropped. Scopes nest, so they must end in
 * the reverse order of their start.
 */
#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

#include <cstring>

namespace VX::HWL2
{

namespace
{

/// Appends what pugixml writes to a string.
class StringWriter : public pugi::xml_writer
{
public:
    explicit StringWriter(std::string& text) : m_rText(text) {}
    void write(const void* data, std::size_t size) override
    {
        m_rText.append(static_cast<const char*>(data), size);
    }

private:
    std::string& m_rText;
};

} // namespace

std::string XMLUtil::saveToString(const pugi::xml_document& doc, const char* indent, unsigned flags)
{
    std::string text;
    StringWriter writer(text);
    doc.save(writer, indent, flags, pugi::encoding_utf8);
    return text;
}

void XMLUtil::appendPrinted(const pugi::xml_node& node, std::string& out, const char* indent, unsigned flags,
                            unsigned depth)
{
    StringWriter writer(out);
    node.print(writer, indent, flags, pugi::encoding_utf8, depth);
}

namespace DETAIL
{

namespace
{
thread_local MapReadErrorScope* t_pCurrentScope = nullptr;
}

MapReadErrorScope::MapReadErrorScope() : m_pOuter(t_pCurrentScope)
{
    t_pCurrentScope = this;
}

MapReadErrorScope::~MapReadErrorScope()
{
    t_pCurrentScope = m_pOuter;
}

void reportMapReadError(const pugi::xml_node& node, const char* reason)
{
    MapReadErrorScope* scope = t_pCurrentScope;
    // The first error is kept and later ones are ignored.
    if (scope == nullptr || scope->hasError())
        return;
    scope->m_strError = describeNode(node);
    scope->m_strError += ": ";
    scope->m_strError += reason;
}

void reportRefusedMapValue(const pugi::xml_node& node, const char* reason)
{
    MapReadErrorScope* scope = t_pCurrentScope;
    // Unlike a plain error, a refused value replaces an error noted before; only an earlier
    // refused value stands.
    if (scope == nullptr || scope->m_bRefusedValue)
        return;
    scope->m_strError = describeNode(node);
    scope->m_strError += ": ";
    scope->m_strError += reason;
    scope->m_bRefusedValue = true;
}

void MapReadErrorScope::passRefusedValueOut() const
{
    // Plain errors stay in their scope; a refused value goes one level out and does not replace
    // one the outer scope already has.
    if (!m_bRefusedValue || m_pOuter == nullptr || m_pOuter->m_bRefusedValue)
        return;
    m_pOuter->m_strError = m_strError;
    m_pOuter->m_bRefusedValue = true;
}

std::string describeNode(const pugi::xml_node& node)
{
    if (!node)
        return "(no element)";
    std::string text = "<";
    text += node.name();
    // An element with both attributes is described by its `id` alone.
    for (const char* key : {"id", "name"})
    {
        if (const pugi::xml_attribute a = node.attribute(key))
        {
            text += ' ';
            text += key;
            text += "=\"";
            text += a.value();
            text += '"';
            break;
        }
    }
    text += '>';
    const std::ptrdiff_t offset = node.offset_debug();
    // pugixml gives a negative offset when it cannot tell the position, and the text then ends at
    // the tag.
    if (offset >= 0)
    {
        text += " at byte ";
        text += std::to_string(offset);
    }
    return text;
}

} // namespace DETAIL

} // namespace VX::HWL2
