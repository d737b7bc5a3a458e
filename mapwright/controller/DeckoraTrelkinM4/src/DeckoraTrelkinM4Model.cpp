/*
 * Describes the M4 to the editor as a single model row, in which the pushes of its three dials are
 * special actions, and passes LED brightness levels on to the unit's controller. Both brightness
 * setters end in setLevel and differ only in the property id they hand it.
 */
#include "vx/mapwright/DeckoraTrelkinM4Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{
namespace M4 = HWL2::Deckora::TrelkinM4;

constexpr std::uint32_t s_nM4LEDDim = 0x4C454430;    // 'LED0'
constexpr std::uint32_t s_nM4LEDBright = 0x4C454431; // 'LED1'

constexpr tDeckoraSpecialAction s_aM4DialPushes[] = {{M4::DIAL_LEFT_ID, M4::BUTTON_LEFT_DIAL_ID, ""},
                                                     {M4::DIAL_MIDDLE_ID, M4::BUTTON_MIDDLE_DIAL_ID, ""},
                                                     {M4::DIAL_RIGHT_ID, M4::BUTTON_RIGHT_DIAL_ID, ""}};
} // namespace

constexpr tDeckoraUnitModelRow DETAIL::s_aM4ModelRow{
    "Deckora Trelkin M4", HWL2::ProductDB::eProductDeckoraTrelkinM4,
    M4::DIAL_MIDDLE_ID,   1,
    s_aM4DialPushes,      {}};

DeckoraTrelkinM4ModelBase::~DeckoraTrelkinM4ModelBase() = default;

void DeckoraTrelkinM4ModelBase::setOnBrightness(int level)
{
    setLevel(s_nM4LEDBright, level);
}

void DeckoraTrelkinM4ModelBase::setOffBrightness(int level)
{
    setLevel(s_nM4LEDDim, level);
}

void DeckoraTrelkinM4ModelBase::setLevel(std::uint32_t id, int level)
{
    // The cast gives null when there is no controller or it is of another type, and the level is
    // then dropped silently. Levels must not be negative: -1 would become 4294967295.
    if (auto* controller = dynamic_cast<M4::Controller*>(getController()))
        controller->setUIntProperty(id, static_cast<std::uint32_t>(level));
}

} // namespace VX
