/*
 * Drives one deck model on top of DeckoraMK2DeckController: the constructor hands the base a table
 * of report offsets, status bits and LED ranges, and the rest of the code covers what this model
 * does differently. Switch records pass through onSwitchEvents(), which takes out the events that
 * complete the mode toggle and hands the remainder to HIDController. The footswitch mode sits in
 * one atomic shared by the property calls and by loading and saving the preferences.
 */
#include "vx/hubvane/DeckoraTrelkinR5MK2.h"

#include "DeckSettings.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/ProtocolTypes.h"

namespace VX::HWL2::SERVER
{

namespace TrelkinR5MK2Detail
{
namespace
{

// Switch 48 has to be held together with 35 or 27 to toggle the mode; either partner is enough.
constexpr std::uint32_t s_nToggleShift = 48;
constexpr std::uint32_t s_nToggleA = 35;
constexpr std::uint32_t s_nToggleB = 27;

/// The four meters (LEDs 0-6, 8-14, 16-22, 24-30) and the digits from 140 show only full or dark; LED 41 is
/// always full.
eMK2DeckLED ledKind(std::uint32_t led)
{
    // The remainder test leaves out 7, 15 and 23, the gaps between the meters, so these are
    // dimmed. LED 30 still counts as a meter (30 % 8 is 6), while 31 fails the first bound.
    if ((led < 31 && led % 8 != 7) || led >= 140)
        return eMK2DeckLED::eOnOff;
    if (led == 41)
        return eMK2DeckLED::eFull;
    return eMK2DeckLED::eDimmed;
}

/// Report 1 (20 bytes): the jog wheels' touch in byte 19, the status bits in byte 8. Report 2 (124 bytes):
/// the potentiometers from byte 6. LEDs per report: 0x80 0-51, 0x81 52-113, 0x82 114-173.
tMK2DeckSetup setup()
{
    return {"Deckora Trelkin R5 MK2",
            &Deckora::TrelkinR5MK2::Controller::s_aConfig,
            "TrelkinR5MK2",
            DeckoraTrelkinR5MK2::s_nProductId,
            DeckoraTrelkinR5MK2::s_nUserDataSize,
            {20, 124},
            19,
            8,
            6,
            {{0, makeFourCC("BPwr"), "Bus Powered Mode changed to %d"},
             {3, DeckSettings::s_nFootSwitchId, "Footswitch detect changed to %d"},
             {5, makeFourCC("PhnA"), "Phono/Line A changed to %d"},
             {6, makeFourCC("PhnB"), "Phono/Line B changed to %d"}},
            {0, 1, 2, 24, 25, 26, 27},
            14,
            {28, 29, 30, 31, 32, 33, 34, 35, 11, 15, 19, 23, 10, 14, 18, 22, 9, 13, 17, 21, 8, 12, 16, 20, 7},
            164,
            {24, 25, 26, 27, 1, 2, 0},
            {0, 52, 114, 174},
            &ledKind,
            &DeckoraTrelkinR5MK2::prepareForWrite};
}

} // namespace
} // namespace TrelkinR5MK2Detail

namespace R5MK2D = TrelkinR5MK2Detail;

DeckoraTrelkinR5MK2::DeckoraTrelkinR5MK2(tMapHandlerMaker mapHandlerMaker)
    : DeckoraMK2DeckController(
          R5MK2D::setup(), std::move(mapHandlerMaker),
          ModeToggleCombination{R5MK2D::s_nToggleB, R5MK2D::s_nToggleA, R5MK2D::s_nToggleShift})
{
    saveUserPreferencesOnStop();
}

DeckoraTrelkinR5MK2::~DeckoraTrelkinR5MK2() = default;

bool DeckoraTrelkinR5MK2::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    if (id == DeckSettings::s_nFootSwitchModeId)
    {
        value = m_nFootSwitchMode.load();
        return true;
    }
    return DeckoraMK2DeckController::getUIntProperty(id, value);
}

bool DeckoraTrelkinR5MK2::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (id == DeckSettings::s_nFootSwitchModeId)
    {
        m_nFootSwitchMode.store(value);
        return true;
    }
    return DeckoraMK2DeckController::setUIntProperty(id, value);
}

void DeckoraTrelkinR5MK2::onSwitchEvents(MsgSwitchesChanged& record)
{
    // An inconsistent record is dropped whole, before its entry count steers the loop.
    if (!record.isConsistent())
        return;
    std::uint32_t i = 0;
    while (i < record.getEntryCount())
    {
        const SwitchEvent event = record.getEntry(i);
        // The held states decide: releasing 27 while 35 and 48 stay held toggles again.
        if (m_aModeToggle.update(event.m_nIndex, event.m_nState != 0) &&
            m_aModeToggle.isHeld(R5MK2D::s_nToggleShift) &&
            (m_aModeToggle.isHeld(R5MK2D::s_nToggleA) || m_aModeToggle.isHeld(R5MK2D::s_nToggleB)))
        {
            // Removing the entry moves the next one to index i, so the loop goes on without
            // advancing; otherwise that next event would be skipped.
            record.removeEntry(i);
            toggleMode();
            continue;
        }
        ++i;
    }
    // A record emptied by toggles is not passed on.
    if (record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

// Keeps a header whose upper half is this product, whose second-lowest byte is 0 and whose version
// byte is at least 2; anything else becomes version 1 of this product. With a product id of
// 0x1234, 0x12340003 stays, while 0x12340000, 0x12340103 and a header of another product all give
// 0x12340001.
std::uint32_t DeckoraTrelkinR5MK2::prepareForWrite(std::uint32_t header)
{
    const std::uint32_t own = std::uint32_t(s_nProductId) << 16;
    if ((header & 0xFFFFFF00u) == own && (header & 0xFFu) >= 2)
        return header;
    return own | 1u;
}

void DeckoraTrelkinR5MK2::onLoadUserPreferences()
{
    loadModelPreferences(getDeviceName());
    DeckSettings::loadFootSwitchMode(getDeviceName(), m_nFootSwitchMode);
}

void DeckoraTrelkinR5MK2::onSaveUserPreferences()
{
    savePreferences();
}

void DeckoraTrelkinR5MK2::savePreferences() const
{
    saveModelPreferences(getDeviceName());
    DeckSettings::saveFootSwitchMode(getDeviceName(), m_nFootSwitchMode.load());
}

bool DeckoraTrelkinR5MK2::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    // No lock for application on this model.
    if (DeckSettings::answerWithoutLockForApp(message))
        return true;
    // Reached only by messages that the lock answer above did not consume.
    return TableLevelMetersImpl::onDeviceSpecificMessage(key, message);
}

} // namespace VX::HWL2::SERVER
