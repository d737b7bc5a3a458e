#pragma once

#include "vx/gp/FourCC.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>

namespace pugi
{
class xml_node;
}

namespace VX::HWL2
{

class XMLStreamWriter;

/// One template property: a 32-bit value (an unsigned integer or a float, as the type says), its
/// four-character id, the type and flags. Two properties compare by id alone.
struct MapProperty
{
    enum eType : std::uint32_t
    {
        eTypeInteger = 1,
        eTypeFloat = 2,
    };

    /// How a property is kept in a template element.
    enum eStreamType : std::uint32_t
    {
        eStreamNone = 0,      ///< not stored in files
        eStreamElement = 1,   ///< a child element of the template element
        eStreamAttribute = 2, ///< an attribute of the template element
    };

    /// Flag asking an implementation that guards its template with a lock to take it for the call.
    static constexpr std::uint32_t kFlagLock = 2;

    std::uint32_t m_nValue = 0;
    std::uint32_t m_nId = 0;
    std::uint32_t m_nType = eTypeInteger;
    std::uint32_t m_nFlags = 0;

    static MapProperty makeInteger(std::uint32_t id, std::uint32_t value, std::uint32_t flags)
    {
        return MapProperty{value, id, eTypeInteger, flags};
    }
    static MapProperty makeFloat(std::uint32_t id, float value, std::uint32_t flags)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return MapProperty{bits, id, eTypeFloat, flags};
    }

    std::uint32_t getInteger() const { return m_nValue; }
    float getFloat() const
    {
        float f;
        std::memcpy(&f, &m_nValue, sizeof f);
        return f;
    }

    friend bool operator<(const MapProperty& a, const MapProperty& b) { return a.m_nId < b.m_nId; }
    friend bool operator==(const MapProperty& a, const MapProperty& b) { return a.m_nId == b.m_nId; }

    /// One row of the property table.
    struct tInfo
    {
        std::uint32_t nId;
        const char* strName; ///< name in files; null when the property is not stored
        std::uint32_t nValueType;
        std::uint32_t nDefault;
        float fDefault;
        std::uint32_t nStreamType;
        std::uint32_t nMaxValue; ///< integer values above it read from a file take the default
    };

    /// Every known property in ascending id order, which is the order of a template element's
    /// property elements and attributes. Constant data, usable during static start-up.
    static const tInfo s_aPropertyTable[9];
    static constexpr std::size_t s_nPropertyCount = 9;
    /// The row of an id; null for an id outside the table.
    static const tInfo* findInfo(std::uint32_t id);
};

// Ids of the template properties.
inline constexpr std::uint32_t kMapPropMidiPort = VX::GP::makeFourCC("MpMp");      ///< 1 internal, 2 external
inline constexpr std::uint32_t kMapPropVelocityCurve = VX::GP::makeFourCC("MpPv"); ///< pad velocity curve
inline constexpr std::uint32_t kMapPropWrapMode = VX::GP::makeFourCC("MpWm");      ///< 0 wraps, else stops
inline constexpr std::uint32_t kMapPropShiftMode = VX::GP::makeFourCC("MpSm");
inline constexpr std::uint32_t kMapPropDeckState = VX::GP::makeFourCC("MpDs");
inline constexpr std::uint32_t kMapPropHandleTransport = VX::GP::makeFourCC("MpTm");
inline constexpr std::uint32_t kMapPropHandleTransportWork = VX::GP::makeFourCC("MpTM"); ///< never in files
inline constexpr std::uint32_t kMapPropResetUndoSelection = VX::GP::makeFourCC("MpRS");
inline constexpr std::uint32_t kMapPropFootswitchContinuous = VX::GP::makeFourCC("MpFC");

/// Device properties: ids whose changes the map handler passes on, with their value types.
struct DeviceProperty
{
    /// Id to value type (1 integer, 2 float): 80 ids, built at start-up from a list of 84 pairs in which
    /// four ids repeat (a repeated id is not inserted again).
    static const std::map<std::uint32_t, std::uint32_t> s_mapPropertiesToTypes;
};

/// Template properties of a template, the map handler or the editor's model. The typed accessors work
/// for every implementer through the three virtual operations at the end; the XML helpers read and
/// write the properties of a template element.
class IMapTemplatePropertiesSupport
{
public:
    virtual ~IMapTemplatePropertiesSupport() = default;

    virtual void setTemplateIntegerProperty(unsigned id, unsigned value, unsigned flags);
    virtual void setTemplateFloatProperty(unsigned id, float value, unsigned flags);
    /// The value when the property is held, else 0 (the stored type is not compared).
    virtual unsigned getTemplateIntegerProperty(unsigned id, unsigned flags) const;
    virtual float getTemplateFloatProperty(unsigned id, unsigned flags) const;
    virtual void setTemplateProperty(const MapProperty& property);
    virtual bool getTemplateProperty(MapProperty& property) const;
    virtual bool queryTemplatePropertySupport(unsigned id, bool lock) const;

    /// Reads the property attributes of a template element ('MpMp' as "port"); true when one was read.
    bool readTemplatePropertyAttributes(const pugi::xml_node& node);
    /// Writes the supported properties kept as attributes ("port").
    void writeTemplatePropertyAttributes(XMLStreamWriter& out) const;
    /// Whether `node` is a property element; a supported one sets its property.
    bool readTemplateProperty(const pugi::xml_node& node);
    /// Appends one element per supported property kept as an element, in ascending id order.
    void writeTemplateProperties(XMLStreamWriter& out) const;
    /// Every supported property kept in files, except the MIDI port, returns to its default.
    void resetTemplateProperties();
};

} // namespace VX::HWL2
