#pragma once

#include "vx/gp/IStorage.h"

#include <limits>
#include <memory>
#include <vector>

namespace VX::GP
{

/// A row of numbered parts presented as one storage: position p lies in the part whose accumulated size
/// first reaches past p, and reads and writes run on from one part into the next. Opening a part and
/// mapping a position to a part are the concrete class's business.
template <typename TPart>
class MultiPartStorage : public IStorage
{
public:
    static constexpr s64 s_nNoLimit = std::numeric_limits<s64>::max();

    MultiPartStorage() = default;
    ~MultiPartStorage() override;

    bool isOpen() const override { return !m_vecParts.empty(); }
    std::size_t read(void* dst, std::size_t len) override;
    std::size_t write(const void* src, std::size_t len) override;
    s64 getPos64() override;
    void seek64(s64 offset, eSeekMode mode) override;

    virtual bool openPart(int index) = 0;
    virtual void closePart(int index);
    virtual void close();
    virtual void flush() {}
    /// The sum of the part sizes.
    virtual s64 getCurrentStorageSize();
    virtual s64 getMaxAllowedStorageSize() const { return m_nMaxStorageSize; }
    virtual void setMaxAllowedStorageSize(s64 size) { m_nMaxStorageSize = size; }
    virtual s64 getMaxAllowedPartSize() const { return m_nMaxPartSize; }
    virtual void setMaxAllowedPartSize(s64 size) { m_nMaxPartSize = size; }
    virtual s64 getMaxAllowedPartCount() const { return m_nMaxPartCount; }
    virtual void setMaxAllowedPartCount(s64 count) { m_nMaxPartCount = count; }
    virtual bool getPartIndexForPosition(s64 position, s64& index, s64& partStart) = 0;
    /// The maximum part size when writing, else the part's size.
    virtual s64 getMaximumPartSizeForCurrentMode(int index);
    virtual s64 getPartSize(int index);
    /// The sum of the sizes of the parts before `index`.
    virtual s64 getPartOffset(int index);

    /// Makes the part at `index` current at its start, opening it when needed.
    bool openPartStorageAt(int index);

    int getPartSlotCount() const { return static_cast<int>(m_vecParts.size()); }
    int getCurrentPartIndex() const { return m_nCurrentPart; }
    TPart* getPart(int index) const
    {
        return index >= 0 && index < getPartSlotCount() ? m_vecParts[static_cast<std::size_t>(index)].get()
                                                        : nullptr;
    }

protected:
    /// Grows the slots to at least `count` (never shrinks).
    void growSlots(int count);
    bool validSlot(int index) const { return index >= 0 && index < getPartSlotCount(); }
    /// The size of an open part as seeking sees it: on disk when opened for writing, else as stored.
    s64 partSizeForSeek(TPart& part);

    std::vector<std::unique_ptr<TPart>> m_vecParts;
    int m_nCurrentPart = -1;
    s64 m_nCurrentPartStart = 0;
    s64 m_nMaxStorageSize = s_nNoLimit;
    s64 m_nMaxPartCount = s_nNoLimit;
    s64 m_nMaxPartSize = s_nNoLimit;
    bool m_bSizesStale = false;
};

} // namespace VX::GP
