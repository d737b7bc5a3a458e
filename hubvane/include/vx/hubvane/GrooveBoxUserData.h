#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{

class GrovelleHIDController;

/// The 12-byte flash user data of the Grovelle MK2 and the Pipsa MK2, kept in the first bytes of the
/// 32-byte feature report 0xD0, and their read-only factory data in feature report 0xD8. Bytes: 0-3 the
/// little-endian header (product id << 16 | version), 4 the display backlight, 5 and 6 contrasts (the
/// Pipsa MK2 uses only 5), 8 the pad compensation switch (always written as 0xFF), 9 the pad velocity
/// curve, 10-11 the pad sensitivity 0-1000. Holds the stored copy: what was last read or written, all
/// 0xFF until then. The caller holds the controller's device-data mutex.
class GrooveBoxUserData
{
public:
    static constexpr std::uint32_t s_nSize = 12;
    static constexpr std::uint32_t s_nReportSize = 32;
    static constexpr std::uint8_t s_nUserReportId = 0xD0;
    static constexpr std::uint8_t s_nFactoryReportId = 0xD8;
    /// Byte 17 of the factory data: 1 when the device holds pad compensation data.
    static constexpr std::size_t s_nCompensationFlagByte = 17;

    /// Traces go to "HWL.Server.UserData.<model>", a failed write also to its always-traced form.
    GrooveBoxUserData(std::uint16_t productId, const std::string& modelName);

    /// Report 0xD0: a block of this product becomes the stored copy and its velocity curve and sensitivity
    /// go to the pads; true then, with the block's backlight byte in `backlight`. Then report 0xD8: with
    /// valid compensation data the pads read it (switched on when byte 8 of the stored copy is not 0).
    bool read(GrovelleHIDController& controller, std::uint8_t& backlight);
    /// Writes the stored copy with the header prepared and the current values; `contrast1` < 0 keeps byte
    /// 6 as stored. Nothing is sent when the 12 bytes equal the stored copy; they become the stored copy
    /// only when the report went out.
    void write(GrovelleHIDController& controller, std::uint8_t backlight, std::uint8_t contrast0,
               int contrast1);

    /// Factory report 0xD8: with a header of `productId` (version 1) and byte 17 = 1 the pads read their
    /// compensation data, switched on with `enableCompensation`; otherwise the reason is traced in `group`.
    static void readFactoryData(GrovelleHIDController& controller, std::uint16_t productId,
                                const std::string& group, bool enableCompensation);

    const std::vector<std::uint8_t>& getStoredCopy() const { return m_vecStored; }
    /// All 0xFF again: the next write sends the report.
    void forget();
    /// Keeps a header of this product whose version is not 0; any other becomes product id << 16.
    std::uint32_t prepareForWrite(std::uint32_t header) const;

private:
    void trace(const std::string& text) const;

    const std::uint16_t m_nProductId;
    const std::string m_strGroup;
    const std::string m_strAlwaysGroup;
    std::vector<std::uint8_t> m_vecStored;
};

} // namespace VX::HWL2::SERVER
