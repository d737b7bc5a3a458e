/*
 * Gives a property's value in two other forms, a yes-or-no answer and text. getBoolValue() returns
 * a pointer so that null can say that the value is no boolean. The stream operator looks at the
 * unit first, for colours and URLs, and otherwise prints by the type the variant holds.
 */
#include "vx/twl/Property.h"

#include <ostream>

namespace VX::TWL
{
namespace
{

// Static storage keeps the returned pointers valid after the property itself is gone.
const bool s_bPropertyBoolValues[2] = {false, true};

const bool* boolPointer(bool value)
{
    return &s_bPropertyBoolValues[value ? 1 : 0];
}

} // namespace

const bool* Property::getBoolValue() const
{
    if (const bool* b = std::get_if<bool>(&m_value))
        return boolPointer(*b);
    // Numbers count as booleans only without a unit: a plain 1 is true, 1px gives null.
    if (m_eUnit == eUnitNone)
    {
        if (const std::int32_t* i = std::get_if<std::int32_t>(&m_value))
            return boolPointer(*i != 0);
        if (const std::uint32_t* u = std::get_if<std::uint32_t>(&m_value))
            return boolPointer(*u != 0);
    }
    if (m_eUnit == eUnitString)
    {
        if (const std::string* text = std::get_if<std::string>(&m_value))
        {
            // The match is exact and in lower case, so "Yes" gives null.
            if (*text == "yes" || *text == "true")
                return boolPointer(true);
            if (*text == "no" || *text == "false")
                return boolPointer(false);
        }
    }
    return nullptr;
}

std::ostream& operator<<(std::ostream& out, const Property& property)
{
    const Property::tValue& value = property.getValue();
    if (property.getUnit() == Property::eUnitColor)
    {
        // The colour is packed with alpha in the top byte: 0x80FF0000 prints as rgba(255, 0, 0,
        // 128). A value of another type prints as all zeros.
        std::uint32_t colour = 0;
        if (const std::uint32_t* u = std::get_if<std::uint32_t>(&value))
            colour = *u;
        return out << "rgba(" << ((colour >> 16) & 0xFF) << ", " << ((colour >> 8) & 0xFF) << ", "
                   << (colour & 0xFF) << ", " << (colour >> 24) << ")";
    }
    if (property.getUnit() == Property::eUnitURL)
    {
        const std::string* text = std::get_if<std::string>(&value);
        return out << "url(\"" << (text ? *text : std::string()) << "\")";
    }
    std::visit(
        [&out](const auto& v)
        {
            using T = std::decay_t<decltype(v)>;
            // Writing 1 or 0 keeps the text independent of the stream's boolalpha setting.
            if constexpr (std::is_same_v<T, bool>)
                out << (v ? 1 : 0);
            else if constexpr (std::is_same_v<T, GP::Point>)
                out << v.x << ", " << v.y;
            else if constexpr (std::is_pointer_v<T>)
                out << static_cast<const void*>(v);
            else
                out << v;
        },
        value);
    if (property.getUnit() == Property::eUnitPixel)
        out << "px";
    else if (property.getUnit() == Property::eUnitPercent)
        out << "%";
    return out;
}

} // namespace VX::TWL
