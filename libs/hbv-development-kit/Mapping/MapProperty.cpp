/*
 * Describes template properties in one table and uses it to read, write and reset them as XML
 * attributes or elements. The typed setters and getters wrap a value in a MapProperty and pass it
 * to setTemplateProperty and getTemplateProperty. The versions of those two here store nothing,
 * and queryTemplatePropertySupport refuses each id, so values are kept just where a class supplies
 * its own. A second table lists device property ids with their types and becomes a map at program
 * start.
 */
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/MapStrings.h"
#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

#include <utility>

namespace VX::HWL2
{

using VX::GP::makeFourCC;

namespace
{
// The largest 32-bit value: no value read can exceed it, so the range checks never replace such a
// property by its default.
constexpr std::uint32_t kNoLimit = 0xFFFFFFFFu;
constexpr std::uint32_t kLastVelocityCurve = 6;
} // namespace

// Ascending id order: 'MpDs' < 'MpFC' < 'MpMp' < 'MpPv' < 'MpRS' < 'MpSm' < 'MpTM' < 'MpTm' < 'MpWm'.
const MapProperty::tInfo MapProperty::s_aPropertyTable[9] = {
    {makeFourCC("MpDs"), "deckstate", eTypeInteger, 0, 0.0f, eStreamElement, kNoLimit},
    {makeFourCC("MpFC"), "footswitchContinuous", eTypeInteger, 0, 0.0f, eStreamElement, kNoLimit},
    {makeFourCC("MpMp"), "port", eTypeInteger, 1, 0.0f, eStreamAttribute, 2},
    {makeFourCC("MpPv"), "velocitycurve", eTypeInteger, 3, 0.0f, eStreamElement, kLastVelocityCurve},
    {makeFourCC("MpRS"), "resetUndoSelection", eTypeInteger, 0, 0.0f, eStreamElement, kNoLimit},
    {makeFourCC("MpSm"), "shiftmode", eTypeInteger, 0, 0.0f, eStreamElement, kNoLimit},
    {makeFourCC("MpTM"), nullptr, eTypeInteger, 0, 0.0f, eStreamNone, kNoLimit},
    {makeFourCC("MpTm"), "handleTransport", eTypeInteger, 0, 0.0f, eStreamElement, kNoLimit},
    {makeFourCC("MpWm"), "wrapmode", eTypeInteger, 0, 0.0f, eStreamElement, kNoLimit},
};

// Returns a pointer into the static table, or null for an unknown id. The search is linear and
// does not depend on the table's order.
const MapProperty::tInfo* MapProperty::findInfo(std::uint32_t id)
{
    for (const tInfo& info : s_aPropertyTable)
        if (info.nId == id)
            return &info;
    return nullptr;
}

namespace
{

// Pairs of property id and type number. Ids are case sensitive, so "DkRB" and "DkrB" are two
// separate entries. Shorter names are padded with a space to four characters.
const std::pair<std::uint32_t, std::uint32_t> s_aDeviceProperties[] = {
    {makeFourCC("DisC"), 2},
    {makeFourCC("DisD"), 2},
    {makeFourCC("DCR0"), 2},
    {makeFourCC("DCG0"), 2},
    {makeFourCC("DCB0"), 2},
    {makeFourCC("DCR1"), 2},
    {makeFourCC("DCG1"), 2},
    {makeFourCC("DCB1"), 2},
    {makeFourCC("PadS"), 2},
    {makeFourCC("KNTS"), 2},
    {makeFourCC("LED0"), 1},
    {makeFourCC("LED1"), 1},
    {makeFourCC("DisB"), 1},
    {makeFourCC("PadV"), 1},
    {makeFourCC("FSMd"), 1},
    {makeFourCC("FS  "), 1},
    {makeFourCC("FSM1"), 1},
    {makeFourCC("FS01"), 1},
    {makeFourCC("FSM2"), 1},
    {makeFourCC("FS02"), 1},
    {makeFourCC("XFRv"), 1},
    {makeFourCC("XFAA"), 1},
    {makeFourCC("XFAB"), 1},
    {makeFourCC("XFAC"), 1},
    {makeFourCC("XFAD"), 1},
    {makeFourCC("PdlV"), 1},
    {makeFourCC("FS0P"), 1},
    {makeFourCC("FS0C"), 1},
    {makeFourCC("Pdl1"), 1},
    {makeFourCC("Pdl2"), 1},
    {makeFourCC("PdlP"), 1},
    {makeFourCC("ETSn"), 1},
    {makeFourCC("NT0t"), 1},
    {makeFourCC("ET0t"), 1},
    {makeFourCC("PT0t"), 1},
    {makeFourCC("FT0t"), 1},
    {makeFourCC("TSSn"), 1},
    {makeFourCC("NT0l"), 1},
    {makeFourCC("NT0r"), 1},
    {makeFourCC("ET0l"), 1},
    {makeFourCC("ET0r"), 1},
    {makeFourCC("PT0l"), 1},
    {makeFourCC("PT0r"), 1},
    {makeFourCC("FT0l"), 1},
    {makeFourCC("FT0r"), 1},
    {makeFourCC("JWLM"), 1},
    {makeFourCC("JWRM"), 1},
    {makeFourCC("StMM"), 1},
    {makeFourCC("InID"), 1},
    {makeFourCC("MTpt"), 1},
    {makeFourCC("DCIn"), 1},
    {makeFourCC("BPwr"), 1},
    {makeFourCC("MIC "), 1},
    {makeFourCC("MIC1"), 1},
    {makeFourCC("MIC2"), 1},
    {makeFourCC("McA1"), 1},
    {makeFourCC("McA2"), 1},
    {makeFourCC("MICT"), 1},
    {makeFourCC("FUsr"), 1},
    {makeFourCC("PhnA"), 1},
    {makeFourCC("PhnB"), 1},
    {makeFourCC("PhnC"), 1},
    {makeFourCC("PhnD"), 1},
    {makeFourCC("CueA"), 1},
    {makeFourCC("CueB"), 1},
    {makeFourCC("CueC"), 1},
    {makeFourCC("CueD"), 1},
    {makeFourCC("DkrA"), 1},
    {makeFourCC("DkRB"), 1},
    {makeFourCC("DkrB"), 1},
    {makeFourCC("DkrC"), 1},
    {makeFourCC("DkrD"), 1},
    {makeFourCC("DiMA"), 1},
    {makeFourCC("DiMC"), 1},
    {makeFourCC("RKey"), 1},
    {makeFourCC("Keys"), 1},
    {makeFourCC("FltA"), 1},
    {makeFourCC("FltB"), 1},
    {makeFourCC("FltC"), 1},
    {makeFourCC("FltD"), 1},
    // The list has always named these four a second time.
    {makeFourCC("FS01"), 1},
    {makeFourCC("FS02"), 1},
    {makeFourCC("MIC "), 1},
    {makeFourCC("DkrA"), 1},
};

std::map<std::uint32_t, std::uint32_t> buildDeviceProperties()
{
    std::map<std::uint32_t, std::uint32_t> map;
    // insert keeps the first entry for an id. The repeated ids at the end of the list carry the
    // same type as before, so they change nothing.
    for (const auto& entry : s_aDeviceProperties)
        map.insert(entry);
    return map;
}

} // namespace

// Filled during static initialization. The source array stands earlier in the same source file and
// is therefore ready by then; code that runs during the initialization of other source files
// cannot count on this map being filled.
const std::map<std::uint32_t, std::uint32_t> DeviceProperty::s_mapPropertiesToTypes = buildDeviceProperties();

// --- IMapTemplatePropertiesSupport ---

void IMapTemplatePropertiesSupport::setTemplateIntegerProperty(unsigned id, unsigned value, unsigned flags)
{
    setTemplateProperty(MapProperty::makeInteger(id, value, flags));
}

void IMapTemplatePropertiesSupport::setTemplateFloatProperty(unsigned id, float value, unsigned flags)
{
    setTemplateProperty(MapProperty::makeFloat(id, value, flags));
}

unsigned IMapTemplatePropertiesSupport::getTemplateIntegerProperty(unsigned id, unsigned flags) const
{
    // The property carries the id and flags into the query and the value back out. A failed query
    // gives 0, so a caller cannot tell it from a stored 0 without queryTemplatePropertySupport.
    MapProperty p = MapProperty::makeInteger(id, 0, flags);
    return getTemplateProperty(p) ? p.m_nValue : 0u;
}

float IMapTemplatePropertiesSupport::getTemplateFloatProperty(unsigned id, unsigned flags) const
{
    MapProperty p = MapProperty::makeFloat(id, 0.0f, flags);
    return getTemplateProperty(p) ? p.getFloat() : 0.0f;
}

// Default without storage: the value is dropped.
void IMapTemplatePropertiesSupport::setTemplateProperty(const MapProperty&) {}

bool IMapTemplatePropertiesSupport::getTemplateProperty(MapProperty&) const
{
    return false;
}

// Default that supports nothing. The read, write and reset loops below ask this before touching a
// property, so they skip each one until a class answers true.
bool IMapTemplatePropertiesSupport::queryTemplatePropertySupport(unsigned, bool) const
{
    return false;
}

// Returns whether the node carried at least one attribute that counts. The stream type is not
// checked, so a property normally written as an element is accepted here as an attribute too.
bool IMapTemplatePropertiesSupport::readTemplatePropertyAttributes(const pugi::xml_node& node)
{
    bool any = false;
    for (const MapProperty::tInfo& info : MapProperty::s_aPropertyTable)
    {
        if (info.strName == nullptr)
            continue;
        const pugi::xml_attribute attr = node.attribute(info.strName);
        if (!attr)
            continue;
        if (!queryTemplatePropertySupport(info.nId, false))
        {
            // The port attribute counts as found even where the template does not support it,
            // while other unsupported attributes do not count.
            if (info.nId == kMapPropMidiPort)
                any = true;
            continue;
        }
        any = true;
        // The port is text in the file and a number in memory: "external" becomes 2 and any other
        // text becomes 1. Integers above the limit are replaced by the default rather than
        // clamped, so velocitycurve="9" exceeds 6 and is stored as 3.
        if (info.nId == kMapPropMidiPort)
            setTemplateIntegerProperty(info.nId, XMLUtil::isName(attr.value(), s_strExternal) ? 2u : 1u, 0);
        else if (info.nValueType == MapProperty::eTypeFloat)
            setTemplateFloatProperty(info.nId, attr.as_float(), 0);
        else
            setTemplateIntegerProperty(info.nId,
                                       info.nMaxValue < attr.as_uint() ? info.nDefault : attr.as_uint(), 0);
    }
    return any;
}

void IMapTemplatePropertiesSupport::writeTemplatePropertyAttributes(XMLStreamWriter& out) const
{
    for (const MapProperty::tInfo& info : MapProperty::s_aPropertyTable)
    {
        // Just supported attribute properties are written here; the element ones are left to
        // writeTemplateProperties, so no property appears in both forms.
        if (info.strName == nullptr || info.nStreamType != MapProperty::eStreamAttribute ||
            !queryTemplatePropertySupport(info.nId, false))
            continue;
        // Mirrors the reader: 2 is written as external and any other number as internal.
        if (info.nId == kMapPropMidiPort)
            out.attribute(info.strName,
                          getTemplateIntegerProperty(info.nId, 0) == 2 ? s_strExternal : s_strInternal);
        else if (info.nValueType == MapProperty::eTypeFloat)
            out.attribute(info.strName, getTemplateFloatProperty(info.nId, 0));
        else
            out.attribute(info.strName, getTemplateIntegerProperty(info.nId, 0));
    }
}

// True means that the element name belongs to a known property, not that a value was stored.
bool IMapTemplatePropertiesSupport::readTemplateProperty(const pugi::xml_node& node)
{
    const MapProperty::tInfo* found = nullptr;
    for (const MapProperty::tInfo& info : MapProperty::s_aPropertyTable)
    {
        if (info.strName != nullptr && XMLUtil::isName(node.name(), info.strName))
        {
            found = &info;
            break;
        }
    }
    if (found == nullptr)
        return false;
    // An unsupported property is consumed without effect, so the caller does not take its element
    // for something unknown.
    if (!queryTemplatePropertySupport(found->nId, false))
        return true;
    const pugi::xml_text text = node.text();
    if (found->nValueType == MapProperty::eTypeFloat)
    {
        // An empty element leaves a float property unchanged, as there is no sensible value to
        // assume.
        if (!text.empty())
            setTemplateFloatProperty(found->nId, text.as_float(), 0);
    }
    else
    {
        // An empty integer element acts as a switch and counts as 1, so an empty wrapmode element
        // turns it on. Text that is not a number gives 0. Values above the limit fall back to the
        // default: velocitycurve 7 becomes 3.
        const unsigned value = text.empty() ? 1u : text.as_uint();
        setTemplateIntegerProperty(found->nId, value > found->nMaxValue ? found->nDefault : value, 0);
    }
    return true;
}

// Counterpart of readTemplateProperty. Entries without a name are skipped because there is no
// element name to write for them.
void IMapTemplatePropertiesSupport::writeTemplateProperties(XMLStreamWriter& out) const
{
    for (const MapProperty::tInfo& info : MapProperty::s_aPropertyTable)
    {
        if (info.strName == nullptr || info.nStreamType == MapProperty::eStreamAttribute ||
            !queryTemplatePropertySupport(info.nId, false))
            continue;
        if (info.nValueType == MapProperty::eTypeFloat)
            out.textElement(info.strName, getTemplateFloatProperty(info.nId, 0));
        else
            out.textElement(info.strName, getTemplateIntegerProperty(info.nId, 0));
    }
}

// Sets supported properties to their table defaults, for example velocitycurve to 3. The port is
// an attribute property and keeps its value.
void IMapTemplatePropertiesSupport::resetTemplateProperties()
{
    for (const MapProperty::tInfo& info : MapProperty::s_aPropertyTable)
    {
        // Unlike in the writers, the name is not tested, so the unnamed property is reset as well
        // even though it is never streamed.
        if (info.nStreamType == MapProperty::eStreamAttribute ||
            !queryTemplatePropertySupport(info.nId, false))
            continue;
        if (info.nValueType == MapProperty::eTypeFloat)
            setTemplateFloatProperty(info.nId, info.fDefault, 0);
        else
            setTemplateIntegerProperty(info.nId, info.nDefault, 0);
    }
}

} // namespace VX::HWL2
