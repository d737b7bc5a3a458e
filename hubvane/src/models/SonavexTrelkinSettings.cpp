// The keyboard's settings: its properties, and the user and factory data blocks in its flash that keep the
// device ID, the LED levels, the sensitivities and the pedal and foot-switch settings.
#include "vx/hubvane/SonavexTrelkin.h"

#include "MultiUnit.h"
#include "SonavexTrelkinDetail.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hwl2/HIDReport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace VX::HWL2::SERVER
{

namespace TSD = TrelkinServerDetail;

// Answers from the cached atomics where it can, so clients see the last values read or set.
// Unknown ids go to the base class.
bool SonavexTrelkin::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    // A sensitivity that was never set is reported as the default, while the stored byte keeps its
    // unset mark.
    auto sensitivity = [](std::uint8_t stored)
    { return stored == s_nUnset ? TSD::s_nDefaultSensitivity : std::uint32_t(stored); };
    switch (id)
    {
    case TSD::s_nPropPage:
        value = m_nKnobPage.load();
        return true;
    case TSD::s_nPropKnobSensitivity:
        value = sensitivity(m_nKnobSensitivity.load());
        return true;
    case TSD::s_nPropTouchstripSensitivity:
        value = sensitivity(m_nTouchstripSensitivity.load());
        return true;
    case TSD::s_nPropFootswitchPlugged:
        value = (m_nDetectFlags.load() & TSD::s_nFootswitchDetectBit) != 0 ? 1 : 0;
        return true;
    case TSD::s_nPropFootswitch2:
        value = m_nFootswitchSettings.load() & 1;
        return true;
    case TSD::s_nPropFootswitchPolarity:
        value = (m_nFootswitchSettings.load() >> 1) & 1;
        return true;
    case TSD::s_nPropFootswitchContinuous:
        value = (m_nFootswitchSettings.load() >> 2) & 1;
        return true;
    case TSD::s_nPropKeys:
        value = getNumberOfKeys();
        return true;
    case TSD::s_nPropPedalPlugged:
        value = (m_nDetectFlags.load() & TSD::s_nPedalDetectBit) != 0 ? 1 : 0;
        return true;
    case TSD::s_nPropPedal2:
        value = m_nPedalSettings.load() & 1;
        return true;
    case TSD::s_nPropPedalPolarity:
        value = (m_nPedalSettings.load() >> 1) & 1;
        return true;
    case TSD::s_nPropPedalVersion:
    {
        // Version 1 is the answer when the keyboard is not connected, its firmware cannot be read
        // or is 67 or lower. Firmware 68 to 70 gives 2; above 70 the revision decides, so 71 gives
        // 3 with revision 3 but 2 with revision 2.
        std::uint32_t firmware = 0;
        value = 1;
        if (isConnected() && getFirmwareVersion(firmware) && firmware > 67)
            value = firmware > 70 && m_nDeviceRevision.load() > 2 ? 3 : 2;
        return true;
    }
    case TSD::s_nPropRootKey:
        value = std::uint32_t(m_nRootKey.load());
        return true;
    default:
        return tBase::getUIntProperty(id, value);
    }
}

// Takes a mask, not a bit number, and returns whether the byte changed, which lets callers skip
// sending when nothing did.
bool SonavexTrelkin::setSettingsBit(std::atomic<std::uint8_t>& settings, std::uint8_t bit, bool on)
{
    const std::uint8_t before = settings.load();
    const std::uint8_t after = on ? std::uint8_t(before | bit) : std::uint8_t(before & ~bit);
    settings.store(after);
    return before != after;
}

// Firmware that cannot be read counts as old.
bool SonavexTrelkin::hasNewPedalFirmware() const
{
    std::uint32_t firmware = 0;
    return getFirmwareVersion(firmware) && firmware > 70;
}

// Sends both settings bytes together, whichever of them changed. If a condition fails nothing is
// sent, but the new values remain in the members for a later writeDeviceData.
void SonavexTrelkin::sendPedalSettings()
{
    if (isConnected() && hasNewPedalFirmware() && m_nDeviceRevision.load() > 2)
        sendReport(s_nPedalSettingsReportId,
                   {m_nPedalSettings.load(), m_nFootswitchSettings.load(), 0xFF, 0xFF});
}

bool SonavexTrelkin::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    const bool on = value != 0;
    // True only when the value is on and the keyboard has 88 keys. For the settings that use it, a
    // request to switch on therefore clears the bit on smaller models.
    const bool all88 = on && getNumberOfKeys() == 88;
    switch (id)
    {
    case TSD::s_nPropPage:
    case TSD::s_nPropFootswitchPlugged:
    case TSD::s_nPropKeys:
    case TSD::s_nPropPedalPlugged:
    case TSD::s_nPropPedalVersion:
    case TSD::s_nPropRootKey:
        // The device reports these; a client cannot change them.
        return true;
    case TSD::s_nPropKnobSensitivity:
        setSensitivity(m_nKnobSensitivity, value);
        return true;
    case TSD::s_nPropTouchstripSensitivity:
        setSensitivity(m_nTouchstripSensitivity, value);
        return true;
    case TSD::s_nPropFootswitch2:
    case TSD::s_nPropFootswitchPolarity:
    case TSD::s_nPropFootswitchContinuous:
    {
        // Masks 1, 2 and 4 match the shifts of 0, 1 and 2 with which getUIntProperty reads these
        // settings back.
        const std::uint8_t bit =
            id == TSD::s_nPropFootswitch2 ? 1 : (id == TSD::s_nPropFootswitchPolarity ? 2 : 4);
        if (setSettingsBit(m_nFootswitchSettings, bit, all88))
            sendPedalSettings();
        return true;
    }
    case TSD::s_nPropPedalPolarity:
        if (setSettingsBit(m_nPedalSettings, 2, all88))
            sendPedalSettings();
        return true;
    case TSD::s_nPropPedal2:
        // Uses the plain value, so unlike the other pedal and foot-switch settings this one can be
        // switched on with any number of keys.
        if (setSettingsBit(m_nPedalSettings, 1, on))
        {
            // Older firmware takes the setting from the user data only.
            if (hasNewPedalFirmware())
                sendPedalSettings();
            else
                writeDeviceData();
        }
        return true;
    case TSD::s_nPropWriteUserData:
        // Acts as a command: a nonzero value starts the write, and zero is accepted without
        // effect.
        if (on)
            writeDeviceData();
        return true;
    default:
        return tBase::setUIntProperty(id, value);
    }
}

// Stores the value and writes the user data block only on a real change. Setting the default while
// the byte is still unset is no change, since that is what clients already see.
void SonavexTrelkin::setSensitivity(std::atomic<std::uint8_t>& stored, std::uint32_t value)
{
    // Clamps before narrowing to a byte; otherwise 256 would turn into 0 instead of the maximum.
    const auto clamped = std::uint8_t(std::clamp<std::uint32_t>(value, 1, TSD::s_nMaxSensitivity));
    const std::uint8_t current = stored.load();
    if (clamped == current || (current == s_nUnset && clamped == TSD::s_nDefaultSensitivity))
        return;
    stored.store(clamped);
    writeDeviceData();
}

void SonavexTrelkin::configureLEDBrightness(bool)
{
    if (!isConnected())
        return;
    const LEDBrightness brightness(getLEDOnLevel(), getLEDOffLevel(), getMaxLEDLevel());
    const std::uint8_t full = brightness.output(LEDBrightness::s_nFullLevel);
    const std::uint8_t off = brightness.output(0x80);
    // Kept so that writeDeviceData can put the same two bytes into the user data block. This
    // method itself does not write the block.
    m_nLEDOnByte.store(full);
    m_nLEDOffByte.store(off);
    sendReport(s_nBrightnessReportId, {full, off});
}

// Returns a copy made under the lock, so the caller can use it while another thread reads or
// writes the block.
TSD::UserData SonavexTrelkin::getStoredUserData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    return m_aUserData;
}

// Loads the user block, then the factory block. They are independent: a failed or invalid user
// block leaves the current settings alone and the factory block is still read.
void SonavexTrelkin::readDeviceData()
{
    if (!isConnected())
        return;
    // Held to the end of the method. The mutex is not recursive, so writeDeviceData and
    // getStoredUserData, which lock it too, must not be called from here.
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    HIDReport report(TSD::UserData::s_nSize, s_nUserDataReportId);
    if (!getHIDFeatureReport(report) || report.getLength() != TSD::UserData::s_nSize)
    {
        TSD::trace(TSD::s_szUserDataGroup, "Error reading user data from device");
    }
    else
    {
        const std::uint8_t* data = report.getPayload();
        // Bytes 1 to 3 identify the block. Byte 0 is left out of the test because it decides
        // further down whether the pedal bytes are used.
        if (data[3] != 0x13 || data[2] != 0x50 || data[1] != 0x00)
        {
            // Erased flash is no error.
            if (!(data[0] == 0xFF && data[1] == 0xFF) && TSD::isTraced(TSD::s_szUserDataGroup))
                TSD::trace(TSD::s_szUserDataGroup, "Invalid user data ID");
        }
        else
        {
            // Keeps the whole block, including bytes not interpreted here, as the base and the
            // comparison for the next write.
            std::copy(data, data + TSD::UserData::s_nSize, m_aUserData.m_aBytes.begin());
            const std::uint8_t id = data[TSD::s_nIDByte];
            m_nDeviceID.store(MultiUnit::deviceIDFromBlock(id));
            const std::uint8_t on = data[TSD::s_nOnByte];
            const std::uint8_t off = data[TSD::s_nOffByte];
            m_nLEDOnByte.store(on);
            m_nLEDOffByte.store(off);
            // An on level of 0 leaves nothing to scale the off level by: off at 0 %.
            const double offPercent = on == 0 ? 0.0 : std::round(double(off) / double(on) * 100.0 / 0.4);
            // Undoes a scale on which 0 % is a tenth of 127 and 100 % is 127: an on byte of 70
            // gives 50 %. The off level is relative to the on byte, with 100 % at 40 % of it, so
            // an off byte of 14 beside that 70 is also 50 %.
            const double onPercent = std::round((double(on) / 127.0 - 0.1) * 100.0 / 0.9);
            // Clamping comes before the conversion because low bytes give negative percentages,
            // about -11 for an on byte of 0, and a negative double has no defined unsigned value.
            storeLEDLevels(std::uint32_t(std::clamp(onPercent, 0.0, 100.0)),
                           std::uint32_t(std::clamp(offPercent, 0.0, 100.0)));
            for (auto [byte, target] : {std::pair{TSD::s_nTouchstripByte, &m_nTouchstripSensitivity},
                                        std::pair{TSD::s_nKnobByte, &m_nKnobSensitivity}})
            {
                // A byte outside 1 to the maximum is ignored and the current sensitivity stays, so
                // an unset mark in the block never replaces a real value.
                if (data[byte] >= 1 && data[byte] <= TSD::s_nMaxSensitivity)
                    target->store(data[byte]);
            }
            // With byte 0 at zero the pedal and foot-switch bytes are not taken over, and
            // prepareForWrite replaces such a header at the next write.
            if (data[0] != 0)
            {
                m_nPedalSettings.store(data[TSD::s_nPedalByte]);
                m_nFootswitchSettings.store(data[TSD::s_nFootswitchByte]);
            }
        }
    }
    HIDReport factory(TSD::UserData::s_nSize, s_nFactoryDataReportId);
    if (!getHIDFeatureReport(factory) || factory.getLength() != TSD::UserData::s_nSize)
    {
        TSD::trace(TSD::s_szUserDataGroup, "Error reading factory data from device");
        return;
    }
    const std::uint8_t* data = factory.getPayload();
    // The block counts as valid only if bytes 2 and 3, low byte first, equal the connected
    // device's product ID. Otherwise the revision stays as it was, and with it the choices in
    // sendPedalSettings and writeDeviceData.
    if (std::uint16_t(data[2] | (data[3] << 8)) == getHIDDeviceInfo().nProductId)
        m_nDeviceRevision.store(data[TSD::s_nFactoryRevisionByte]);
    else
        TSD::trace(TSD::s_szUserDataGroup, "Invalid factory data ID");
}

// Builds the new block from the last known one, so bytes not set here keep their values, and sends
// it only if something differs.
void SonavexTrelkin::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    TSD::UserData block = m_aUserData;
    // Done before the comparison, so a header that had to be replaced is itself enough to cause a
    // write.
    block.prepareForWrite();
    std::uint8_t* data = block.m_aBytes.data();
    data[TSD::s_nIDByte] = m_nDeviceID.load();
    data[TSD::s_nOnByte] = m_nLEDOnByte.load();
    data[TSD::s_nOffByte] = m_nLEDOffByte.load();
    data[TSD::s_nFixedByte] = 100;
    data[TSD::s_nTouchstripByte] = m_nTouchstripSensitivity.load();
    data[TSD::s_nKnobByte] = m_nKnobSensitivity.load();
    // The same condition, apart from the connection, under which sendPedalSettings sends: firmware
    // above 70 and revision 3 or higher. Other devices get only bit 0 of the pedal settings and a
    // zero foot-switch byte.
    if (hasNewPedalFirmware() && m_nDeviceRevision.load() >= 3)
    {
        data[TSD::s_nPedalByte] = m_nPedalSettings.load();
        // Foot-switch settings are stored only for 88 keys, the same limit that setUIntProperty
        // applies when switching them on.
        data[TSD::s_nFootswitchByte] = getNumberOfKeys() == 88 ? m_nFootswitchSettings.load() : 0;
    }
    else
    {
        data[TSD::s_nPedalByte] = m_nPedalSettings.load() & 1;
        data[TSD::s_nFootswitchByte] = 0;
    }
    if (block == m_aUserData)
    {
        if (TSD::isTraced(TSD::s_szUserDataGroup))
            TSD::trace(TSD::s_szUserDataGroup, "User data not written because there weren't any changes");
        return;
    }
    HIDReport report(TSD::UserData::s_nSize, s_nUserDataReportId);
    std::memcpy(report.getPayload(), data, TSD::UserData::s_nSize);
    if (!sendHIDFeatureReport(report))
    {
        TSD::trace(TSD::s_szUserDataAlwaysGroup, "Error writing to device");
        return;
    }
    // Updated only after a successful send. After a failure the old copy stays, so the next call
    // still finds a difference and tries again.
    m_aUserData = block;
}

} // namespace VX::HWL2::SERVER

namespace VX::HWL2::SonavexTrelkin
{

// Reads the four bytes low byte first: 01 00 50 13 gives 0x13500001. Each byte is widened before
// its shift, so a high byte of 0x80 or more cannot overflow a signed int.
std::uint32_t UserData::getHeader() const
{
    return std::uint32_t(m_aBytes[0]) | (std::uint32_t(m_aBytes[1]) << 8) |
           (std::uint32_t(m_aBytes[2]) << 16) | (std::uint32_t(m_aBytes[3]) << 24);
}

// Keeps a header that has the right upper three bytes and a nonzero low byte, even if that low
// byte differs from the one in s_nOwnHeader. In other cases only the four header bytes are
// replaced and the rest of the block stays.
void UserData::prepareForWrite()
{
    const std::uint32_t header = getHeader();
    if ((header & 0xFFFFFF00u) == (s_nOwnHeader & 0xFFFFFF00u) && (header & 0xFFu) != 0)
        return;
    for (std::size_t i = 0; i < 4; ++i)
        m_aBytes[i] = std::uint8_t(s_nOwnHeader >> (8 * i));
}

} // namespace VX::HWL2::SonavexTrelkin
