#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{

class HIDController;

/// A model's user data block in the device's flash, kept in consecutive HID feature reports of equal size
/// (report size × (id − first id) + j in data byte j), beginning with the little-endian 32-bit header
/// (USB product id << 16) | version. Holds the stored copy: what was last read from or written to the
/// device, all 0xFF until then, so that a write sends only the reports that changed.
///
/// Traces go to the model's groups "+HWL.Server.UserData.<model>" (always) and "HWL.Server.UserData.<model>".
/// The caller serialises reads and writes (the controller's device-data mutex).
class HIDUserDataBlock
{
public:
    enum eReadResult
    {
        /// The block is valid; it is the stored copy now.
        eReadValid,
        /// A report failed or had another length.
        eReadFailed,
        /// The flash is erased (the first report starts with 0xFF 0xFF).
        eReadErased,
        /// The header names another product, or a version below the model's lowest.
        eReadForeign,
    };

    static constexpr std::uint8_t s_nFirstReportId = 208;
    static constexpr std::uint32_t s_nReportSize = 32;

    /// Reports of `reportSize` bytes; a header whose version byte is below `minimumVersion` is not valid.
    /// `traceReadFailures` false: a report that cannot be read ends the read without a trace.
    HIDUserDataBlock(std::uint32_t size, std::uint16_t productId, const std::string& modelName,
                     std::uint32_t reportSize = s_nReportSize, std::uint8_t minimumVersion = 0,
                     bool traceReadFailures = true);

    /// Reads every report in ascending id order; `block` gets the block when it is valid.
    eReadResult read(HIDController& controller, std::vector<std::uint8_t>& block);
    /// Sends, in ascending id order, each report of `block` that differs from the stored copy, stopping at
    /// the first failure; only when all went out does `block` become the stored copy. True when nothing was
    /// left unsent (also when nothing differed).
    bool write(HIDController& controller, const std::vector<std::uint8_t>& block);

    /// When `controller` is connected: under `deviceData` (its device-data mutex) reads the block and hands
    /// a valid one to `take`.
    template <class TController, class TTake>
    void readValid(TController& controller, std::mutex& deviceData, TTake&& take)
    {
        if (!controller.isConnected())
            return;
        std::lock_guard<std::mutex> lock(deviceData);
        std::vector<std::uint8_t> block;
        if (read(controller, block) == eReadValid)
            take(block);
    }
    /// What a write starts from: the stored copy, its header replaced by what `prepare` makes of it.
    template <class TPrepare>
    std::vector<std::uint8_t> copyForWrite(TPrepare&& prepare) const
    {
        std::vector<std::uint8_t> block = m_vecStored;
        writeHeader(block, prepare(readHeader(block)));
        return block;
    }

    const std::vector<std::uint8_t>& getStoredCopy() const { return m_vecStored; }
    /// All 0xFF again: the next write sends every report.
    void forget();
    /// Changes one byte of the stored copy: a change the device made itself, which no write must repeat.
    void setStoredByte(std::size_t offset, std::uint8_t value);
    std::uint16_t getProductId() const { return m_nProductId; }

    static std::uint32_t readHeader(const std::vector<std::uint8_t>& block);
    static void writeHeader(std::vector<std::uint8_t>& block, std::uint32_t header);
    static std::uint16_t readWord(const std::vector<std::uint8_t>& block, std::size_t offset);
    static void writeWord(std::vector<std::uint8_t>& block, std::size_t offset, std::uint16_t value);

private:
    const std::uint16_t m_nProductId;
    const std::uint32_t m_nReportSize;
    const std::uint8_t m_nMinimumVersion;
    const bool m_bTraceReadFailures;
    const std::string m_strGroup;
    const std::string m_strAlwaysGroup;
    std::vector<std::uint8_t> m_vecStored;
};

} // namespace VX::HWL2::SERVER
