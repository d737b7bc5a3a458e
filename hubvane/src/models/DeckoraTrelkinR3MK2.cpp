#include "vx/hubvane/DeckoraTrelkinR3MK2.h"

#include "PairToggle.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/ProtocolTypes.h"

#include <iterator>

namespace VX::HWL2::SERVER
{

namespace TrelkinR3MK2Detail
{
namespace
{

/// The level meters' LEDs (0-9) show only full brightness or dark; the two LEDs 28 and 29 are always full.
eMK2DeckLED ledKind(std::uint32_t led)
{
    if (led < 10)
        return eMK2DeckLED::eOnOff;
    if (led == 28 || led == 29)
        return eMK2DeckLED::eFull;
    return eMK2DeckLED::eDimmed;
}

/// Report 1 (16 bytes): the jog wheels' touch in byte 15, bit 0 of byte 12 whether the device runs from bus
/// power. Report 2 (50 bytes): the potentiometers from byte 4. Knobs with minimum, centre and maximum (from
/// byte 12 of the user data), then the faders with minimum and maximum (from byte 108); potentiometers 3 and
/// 6 have no record.
tMK2DeckSetup setup()
{
    return {"Deckora Trelkin R3 MK2",
            &Deckora::TrelkinR3MK2::Controller::s_aConfig,
            "TrelkinR3MK2",
            DeckoraTrelkinR3MK2::s_nProductId,
            DeckoraTrelkinR3MK2::s_nUserDataSize,
            {16, 50},
            15,
            12,
            4,
            {{0, makeFourCC("BPwr"), "Bus Powered Mode changed to %d"}},
            {0, 1, 2, 5, 7, 8},
            12,
            {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 4, 5},
            108,
            {1, 2, 7, 8, 0},
            {0, DeckoraTrelkinR3MK2::s_nFirstReportLEDs, 69},
            &ledKind,
            &DeckoraTrelkinR3MK2::prepareForWrite};
}

constexpr std::uint32_t s_nToggleSwitchA = 3;
constexpr std::uint32_t s_nToggleSwitchB = 19;

} // namespace
} // namespace TrelkinR3MK2Detail

namespace R3MK2D = TrelkinR3MK2Detail;

std::atomic<bool> DeckoraTrelkinR3MK2::s_bNoMidiInAppMode{false};

DeckoraTrelkinR3MK2::DeckoraTrelkinR3MK2(tMapHandlerMaker mapHandlerMaker)
    : DeckoraMK2DeckController(R3MK2D::setup(), std::move(mapHandlerMaker),
                               ModeToggleCombination{R3MK2D::s_nToggleSwitchA, R3MK2D::s_nToggleSwitchB})
{
    saveUserPreferencesOnStop();
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode);
}

DeckoraTrelkinR3MK2::~DeckoraTrelkinR3MK2() = default;

void DeckoraTrelkinR3MK2::onSwitchEvents(MsgSwitchesChanged& record)
{
    // An application holding the device keeps it, and its press, while the lock is set.
    PairToggle::walk(*this, m_aModeToggle, record, [this] { return lockKeepsDevice(s_bNoMidiInAppMode); });
}

std::uint32_t DeckoraTrelkinR3MK2::prepareForWrite(std::uint32_t header)
{
    const std::uint32_t own = std::uint32_t(s_nProductId) << 16;
    if ((header & 0xFFFFFF00u) == own && (header & 0xFFu) != 0)
        return header;
    return own;
}

void DeckoraTrelkinR3MK2::onLoadUserPreferences()
{
    loadModelPreferences(getDeviceName());
}

void DeckoraTrelkinR3MK2::onSaveUserPreferences()
{
    saveModelPreferences(getDeviceName());
}

bool DeckoraTrelkinR3MK2::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    if (onLockForAppMessage(getDeviceName(), s_bNoMidiInAppMode, message))
        return true;
    return HIDController::onDeviceSpecificMessage(key, message);
}

} // namespace VX::HWL2::SERVER
