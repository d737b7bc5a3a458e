#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

#include <cstring>

namespace VX::HWL2
{

bool XMLUtil::isName(const char* name, const char* keyword)
{
    if (name == nullptr || keyword == nullptr)
        return name == keyword;
    return std::strcmp(name, keyword) == 0;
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
    if (scope == nullptr || scope->hasError())
        return;
    scope->m_strError = describeNode(node);
    scope->m_strError += ": ";
    scope->m_strError += reason;
}

std::string describeNode(const pugi::xml_node& node)
{
    if (!node)
        return "(no element)";
    std::string text = "<";
    text += node.name();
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
    if (offset >= 0)
    {
        text += " at byte ";
        text += std::to_string(offset);
    }
    return text;
}

} // namespace DETAIL

} // namespace VX::HWL2
