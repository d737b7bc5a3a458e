#include "vx/mapwright/DeckoraTrelkinV3Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{

namespace V3 = HWL2::Deckora::TrelkinV3;

constexpr std::uint32_t s_nV3Backlight = 0x44697342; // 'DisB'
/// The touch-sensitivity codes of the four touch groups, in the order the device map addresses them.
constexpr std::uint32_t s_aV3TouchCodes[] = {0x4E543074, 0x45543074, 0x50543074, 0x46543074};
/// The middle sensitivity: what a query the unit does not answer yields.
constexpr std::uint32_t s_nV3TouchPreset = 1;

/// The touch sensors under the knobs, encoders and faders, the encoders' pushes and the touch strip's
/// sensor.
constexpr tDeckoraSpecialAction s_aV3Actions[] = {
    {V3::POTI_FX_1_ID, V3::TOUCH_FX_1_ID, ""},
    {V3::POTI_FX_2_ID, V3::TOUCH_FX_2_ID, ""},
    {V3::POTI_FX_3_ID, V3::TOUCH_FX_3_ID, ""},
    {V3::POTI_FX_4_ID, V3::TOUCH_FX_4_ID, ""},
    {V3::ERP_1_ID, V3::TOUCH_ERP_1_ID, ""},
    {V3::ERP_2_ID, V3::TOUCH_ERP_2_ID, ""},
    {V3::ERP_3_ID, V3::TOUCH_ERP_3_ID, ""},
    {V3::ERP_4_ID, V3::TOUCH_ERP_4_ID, ""},
    {V3::FADER_1_ID, V3::TOUCH_FADER_1_ID, ""},
    {V3::FADER_2_ID, V3::TOUCH_FADER_2_ID, ""},
    {V3::FADER_3_ID, V3::TOUCH_FADER_3_ID, ""},
    {V3::FADER_4_ID, V3::TOUCH_FADER_4_ID, ""},
    {V3::ENCODER_BROWSE_ID, V3::PUSH_BROWSE_ID, V3::TOUCH_BROWSE_ID},
    {V3::ENCODER_LOOP_ID, V3::PUSH_LOOP_ID, V3::TOUCH_LOOP_ID},
    {V3::TOUCHSTRIP_ID, V3::TOUCH_TOUCHSTRIP_ID, ""}};

bool isV3TouchCode(std::uint32_t id)
{
    for (std::uint32_t code : s_aV3TouchCodes)
        if (code == id)
            return true;
    return false;
}

} // namespace

constexpr tDeckoraUnitModelRow DETAIL::s_aV3ModelRow{
    "Deckora Trelkin V3", HWL2::ProductDB::eProductDeckoraTrelkinV3, V3::POTI_FX_1_ID, 2, s_aV3Actions, {}};

DeckoraTrelkinV3ModelBase::~DeckoraTrelkinV3ModelBase() = default;

void DeckoraTrelkinV3ModelBase::setDisplayBacklight(float level)
{
    int n = static_cast<int>(level * 99.0f) + 1;
    if (n < 1)
        n = 1;
    if (tController* controller = getTypedController())
        controller->setDisplayBacklight(0, static_cast<std::uint32_t>(n));
    getMapHandler().onUIntPropertyChanged(s_nV3Backlight, static_cast<std::uint32_t>(n));
}

bool DeckoraTrelkinV3ModelBase::isExtraProperty(std::uint32_t id) const
{
    return id == s_nV3Backlight || isV3TouchCode(id);
}

void DeckoraTrelkinV3ModelBase::setExtraProperty(tController& controller, std::uint32_t id,
                                                 std::uint32_t value)
{
    if (id == s_nV3Backlight)
    {
        controller.setDisplayBacklight(0, value);
        return;
    }
    if (!isV3TouchCode(id))
        return;
    controller.setUIntProperty(id, value);
    // Reported as if the unit had: the on-device settings screen and the listeners follow at once.
    getMapHandler().onUIntPropertyChanged(id, value);
}

void DeckoraTrelkinV3ModelBase::getExtraProperty(const tController& controller, std::uint32_t id,
                                                 std::uint32_t& value) const
{
    value = getExtraPreset(id);
    if (id == s_nV3Backlight)
        value = controller.getDisplayBacklight(0);
    else if (isV3TouchCode(id))
        controller.getUIntProperty(id, value);
}

std::uint32_t DeckoraTrelkinV3ModelBase::getExtraPreset(std::uint32_t id) const
{
    return isV3TouchCode(id) ? s_nV3TouchPreset : 0;
}

} // namespace VX
