// The template element "midi-map" and template files.
#include "vx/gp/FileManager.h"
#include "vx/gp/FileName.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/SafeFile.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/XMLStreamWriter.h"
#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace VX::HWL2
{

namespace
{

constexpr char kRootName[] = "vx-controller-midi-map";
constexpr char kMapName[] = "midi-map";
static_assert(ControllerMap::kParseFlags ==
                  (pugi::parse_pi | pugi::parse_comments | pugi::parse_cdata | pugi::parse_escapes |
                   pugi::parse_eol | pugi::parse_wconv_attribute | pugi::parse_declaration |
                   pugi::parse_doctype),
              "the full set of parse options");

// Checks the root element of a loaded template document; `why` receives the reason when it is none.
bool checkDocHeader(const pugi::xml_document& doc, std::string& why)
{
    const pugi::xml_node root = doc.document_element();
    if (!XMLUtil::isName(root.name(), kRootName))
    {
        why = "the root element is not <vx-controller-midi-map>";
        return false;
    }
    const pugi::xml_attribute version = root.attribute("version");
    if (!version)
    {
        why = "the root element has no version";
        return false;
    }
    if (version.as_int() >= 2)
    {
        why = std::string("unsupported version ") + version.value();
        return false;
    }
    return true;
}

// Loads and checks a template document; `why` receives the reason when it is none.
bool loadTemplateDocument(const VX::GP::FileName& file, pugi::xml_document& doc, std::string& why)
{
    if (file.getMode() != VX::GP::FileName::eModeFile || !VX::GP::FileManager::existsFile(file))
    {
        why = "no such file";
        return false;
    }
    // A template file comes from anywhere: only a regular file within the size limit is read, and a
    // FIFO or device is refused without waiting on it.
    std::string bytes;
    const VX::GP::SafeFile::eReadResult read = VX::GP::SafeFile::read(
        file.getPosixPath(), ConfigurationFile::s_nMaxFileSize, VX::GP::SafeFile::eFollowLinks, bytes);
    if (read != VX::GP::SafeFile::eRead)
    {
        why = VX::GP::SafeFile::describe(read);
        return false;
    }
    // A NUL never stands in a text file of ours: say so rather than what the XML reader trips over.
    if (bytes.find('\0') != std::string::npos)
    {
        why = "not a template file: it holds binary data, not XML text";
        return false;
    }
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), ControllerMap::kParseFlags, pugi::encoding_auto);
    if (!parsed)
    {
        // The reader stopped in an element at the last byte, or in an attribute value that never closes:
        // the file was cut short.
        const std::size_t at = parsed.offset < 0 ? 0 : std::size_t(parsed.offset);
        if ((at + 1 >= bytes.size() && parsed.status != pugi::status_no_document_element) ||
            (parsed.status == pugi::status_bad_attribute &&
             bytes.find_first_of("'\"", at + 1) == std::string::npos))
        {
            why = "the file is cut short: it ends inside the template";
            return false;
        }
        why = std::string("not well-formed XML: ") + parsed.description() + " at byte " +
              std::to_string(parsed.offset);
        return false;
    }
    return checkDocHeader(doc, why);
}

} // namespace

bool ControllerMap::readDocHeader(const VX::GP::FileName& file, pugi::xml_document& doc)
{
    std::string why;
    return loadTemplateDocument(file, doc, why);
}

bool ControllerMap::readMapHeader(const pugi::xml_node& node, std::string& typeName)
{
    if (!XMLUtil::isName(node.name(), kMapName))
        return false;
    const pugi::xml_attribute type = node.attribute("type");
    if (!type)
        return false;
    typeName = type.value();
    return true;
}

bool ControllerMap::readMap(const pugi::xml_node& node, bool withLiveState)
{
    // What was sent before the file came is older than what the file holds.
    applyPendingEchoes();
    std::string typeName;
    if (!readMapHeader(node, typeName))
    {
        DETAIL::reportMapReadError(node, "expected a <midi-map> element with a type");
        return false;
    }
    if (typeName != getTypeName())
    {
        DETAIL::reportMapReadError(
            node, ("the template is for \"" + typeName + "\", not \"" + getTypeName() + "\"").c_str());
        return false;
    }
    // An empty name is no name: it is not written, so reading it must not clear the template's own either
    // (a NUL byte in the attribute ends its value there).
    if (const pugi::xml_attribute name = node.attribute("name"); name && *name.value() != '\0')
        m_strMapName = name.value();
    readTemplatePropertyAttributes(node);
    return readContent(node, withLiveState);
}

bool ControllerMap::readNewMap(const pugi::xml_node& node, bool withLiveState)
{
    struct tReading
    {
        bool& rFlag;
        ~tReading() { rFlag = false; }
    } reading{m_bReadingNewMap};
    m_bReadingNewMap = true;
    return readMap(node, withLiveState);
}

bool ControllerMap::read(const VX::GP::FileName& file, std::string* error)
{
    pugi::xml_document doc;
    std::string why;
    if (!loadTemplateDocument(file, doc, why))
    {
        if (error != nullptr)
            *error = why;
        return false;
    }
    return readDocument(doc, error);
}

bool ControllerMap::readDocument(const pugi::xml_document& doc, std::string* error)
{
    DETAIL::MapReadErrorScope scope;
    auto fail = [&](const std::string& why)
    {
        if (error != nullptr)
            *error = why;
        return false;
    };

    std::string why;
    if (!checkDocHeader(doc, why))
        return fail(why);
    const pugi::xml_node first = doc.document_element().first_child();
    if (!first)
        return fail("the root element is empty");
    std::string typeName;
    if (first.type() != pugi::node_element || !readMapHeader(first, typeName))
        return fail(DETAIL::describeNode(first) + ": the template element must come first in the root");
    if (typeName != getTypeName())
        return fail("the file holds a template for \"" + typeName + "\", not \"" + getTypeName() + "\"");

    // Read into an empty template of the same model first: a file refused halfway must not leave this
    // template with its pages cleared and half read.
    std::unique_ptr<ControllerMap> scratch = createEmptyMap();
    if (!scratch || scratch->getTypeName() != getTypeName())
        return fail("the model cannot make an empty template of its own type");
    if (!scratch->readMap(first, false))
        return fail(scope.hasError() ? scope.getError() : DETAIL::describeNode(first) + ": refused");
    // The same document on the same structure reads the same way, so this read succeeds as well.
    if (!readMap(first, false))
        return fail(scope.hasError() ? scope.getError() : DETAIL::describeNode(first) + ": refused");
    return true;
}

void ControllerMap::writeMap(XMLStreamWriter& out, bool withLiveState, const char* name) const
{
    out.startElement(kMapName);
    // Another name takes the place of the template's, or comes first when the template has none.
    if (name != nullptr && m_strMapName.empty())
        out.attribute("name", name);
    out.attribute("type", getTypeName().c_str());
    if (!m_strMapName.empty())
        out.attribute("name", name != nullptr ? name : m_strMapName.c_str());
    writeTemplatePropertyAttributes(out);
    writeContent(out, withLiveState);
    out.endElement();
}

void ControllerMap::writeMap(pugi::xml_node& parent, bool withLiveState) const
{
    XMLStreamWriter::appendTo(parent, [&](XMLStreamWriter& out) { writeMap(out, withLiveState); });
}

void ControllerMap::writeContent(XMLStreamWriter& out, bool) const
{
    writeTemplateProperties(out);
}

bool ControllerMap::write(const VX::GP::FileName& file, bool indented) const
{
    VX::GP::FileName target(file);
    if (target.getType() == nullptr)
        target.setType(VX::GP::FileTypeManager::getStdType(VX::GP::FileTypeManager::eUnknown));
    const std::string path = target.getPosixPath();
    if (path.empty())
        return false;

    std::string bytes;
    {
        XMLStreamWriter out(bytes,
                            indented ? XMLStreamWriter::eFormat::eIndented : XMLStreamWriter::eFormat::eRaw);
        out.declaration();
        out.startElement(kRootName);
        out.attribute("version", 1);
        writeMap(out, false);
        out.endElement();
    }

    // Replaced only when everything was written and synced, so that a full disk or a crash leaves the
    // old file intact; the temporary file is created exclusively under a name nobody can prepare.
    std::string error;
    return VX::GP::SafeFile::replace(path, bytes, VX::GP::SafeFile::tReplaceOptions(), error);
}

} // namespace VX::HWL2
