#pragma once

#include <string>

namespace pugi
{
class xml_document;
class xml_node;
} // namespace pugi

namespace VX::HWL2
{

/// Small helpers of the template readers and writers.
struct XMLUtil
{
    /// True when both names are equal byte for byte; an empty name equals only an empty keyword. Element
    /// and attribute names of templates are compared this way, case-sensitively.
    static bool isName(const char* name, const char* keyword);
    /// The document as UTF-8 text, written by pugixml straight into the returned string (`flags` are
    /// pugixml's format flags, `indent` its indentation).
    static std::string saveToString(const pugi::xml_document& doc, const char* indent, unsigned flags);
};

namespace DETAIL
{

/// Collects the first failure of a template read on this thread while it lives, so that the file reader
/// can say which element made it fail. Scopes nest: an inner scope collects for itself.
class MapReadErrorScope
{
public:
    MapReadErrorScope();
    ~MapReadErrorScope();
    MapReadErrorScope(const MapReadErrorScope&) = delete;
    MapReadErrorScope& operator=(const MapReadErrorScope&) = delete;

    const std::string& getError() const { return m_strError; }
    bool hasError() const { return !m_strError.empty(); }

private:
    friend void reportMapReadError(const pugi::xml_node& node, const char* reason);
    std::string m_strError;
    MapReadErrorScope* m_pOuter = nullptr;
};

/// Records why `node` was refused in the innermost active scope, unless it already holds a failure (the
/// innermost element fails first, so the first report names it). Without a scope nothing happens.
void reportMapReadError(const pugi::xml_node& node, const char* reason);

/// A short description of an element for messages: its name, its "id" or "name" attribute and its place
/// in the document, for example `button id="Pad3" (byte 1234)`.
std::string describeNode(const pugi::xml_node& node);

} // namespace DETAIL

} // namespace VX::HWL2
