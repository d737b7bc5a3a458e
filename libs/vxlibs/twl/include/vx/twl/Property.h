#pragma once

#include "vx/gp/Rect.h"
#include "vx/twl/Name.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>

namespace VX::UIA
{
class Font;
class Picture;
} // namespace VX::UIA

namespace VX::TWL
{

/// One style value: a typed value, the property's interned name and the unit it was written in. The
/// grammar makes the first five kinds of value; fonts, pictures and points are derived by the style sheet.
class Property
{
public:
    enum eUnit : std::int32_t
    {
        eUnitNone = 0,
        eUnitPixel = 1,
        eUnitPercent = 2,
        eUnitBool = 3,
        eUnitURL = 4,
        eUnitString = 5,
        eUnitColor = 6,
        eUnitFont = 7,
        eUnitPicture = 8,
        eUnitPoint = 9,
    };

    using tValue = std::variant<float, std::uint32_t, std::int32_t, bool, std::string, const UIA::Font*,
                                const UIA::Picture*, GP::Point>;

    Property() = default;
    Property(tValue value, Name name, eUnit unit) : m_value(std::move(value)), m_name(name), m_eUnit(unit) {}

    const tValue& getValue() const { return m_value; }
    const Name& getName() const { return m_name; }
    eUnit getUnit() const { return m_eUnit; }

    /// The boolean reading every boolean lookup uses: one of the two static booleans, or null when the value
    /// has none (see the cases in the source).
    const bool* getBoolValue() const;

    tValue m_value{0.0f};
    Name m_name;
    eUnit m_eUnit = eUnitNone;
};

/// The value's text: colours as rgba(r, g, b, a), urls as url("..."), else the value and its unit.
std::ostream& operator<<(std::ostream& out, const Property& property);

} // namespace VX::TWL
