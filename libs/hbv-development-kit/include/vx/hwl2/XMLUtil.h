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
    /// and attribute names of templates are compared this way, case-sensitively: in place, as the names
    /// are a few bytes long and every element of a configuration is looked at by name.
    static bool isName(const char* name, const char* keyword)
    {
        if (name == nullptr || keyword == nullptr)
            return name == keyword;
        while (*keyword != 0 && *name == *keyword)
        {
            ++name;
            ++keyword;
        }
        return *name == *keyword;
    }
    /// The document as UTF-8 text, written by pugixml straight into the returned string (`flags` are
    /// pugixml's format flags, `indent` its indentation).
    static std::string saveToString(const pugi::xml_document& doc, const char* indent, unsigned flags);
    /// Appends the node as pugixml prints it at `depth` to `out`.
    static void appendPrinted(const pugi::xml_node& node, std::string& out, const char* indent,
                              unsigned flags, unsigned depth);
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
    /// Whether a value of the file was refused (`reportRefusedMapValue`): no reader may skip the element
    /// that holds it, since the template would then load without it in silence.
    bool hasRefusedValue() const { return m_bRefusedValue; }
    /// Hands the refused value's report to the enclosing scope, unless that one holds a refused value
    /// already; nothing without a refused value or an enclosing scope.
    void passRefusedValueOut() const;

private:
    friend void reportMapReadError(const pugi::xml_node& node, const char* reason);
    friend void reportRefusedMapValue(const pugi::xml_node& node, const char* reason);
    std::string m_strError;
    bool m_bRefusedValue = false;
    MapReadErrorScope* m_pOuter = nullptr;
};

/// Records why `node` was refused in the innermost active scope, unless it already holds a failure (the
/// innermost element fails first, so the first report names it). Without a scope nothing happens.
void reportMapReadError(const pugi::xml_node& node, const char* reason);
/// Records that the value of `node` was refused (a number no message can carry, text where a number
/// belongs) in the innermost active scope. It replaces a failure recorded before that a reader skipped,
/// but not an earlier refused value. Without a scope nothing happens.
void reportRefusedMapValue(const pugi::xml_node& node, const char* reason);

/// A short description of an element for messages: its name, its "id" or "name" attribute and its place
/// in the document, for example `button id="Pad3" (byte 1234)`.
std::string describeNode(const pugi::xml_node& node);

} // namespace DETAIL

} // namespace VX::HWL2
