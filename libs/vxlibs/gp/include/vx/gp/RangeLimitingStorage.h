#pragma once

#include "vx/gp/IStorage.h"

namespace VX::GP
{

/// A window [start, start + length) onto another storage; a length of 0 means no upper bound. Positions of
/// the window are inner positions minus the start. Reads are cut at the window's end; writes are passed on
/// as they are (a container item window limits them itself).
class RangeLimitingStorage : public IStorage
{
public:
    RangeLimitingStorage() = default;
    ~RangeLimitingStorage() override;

    /// The inner storage must stand inside the window; otherwise it is deleted when owned and the call fails.
    bool init(u64 start, u64 length, IStorage* inner, bool ownInner);
    void deInit();

    std::size_t read(void* dst, std::size_t len) override;
    std::size_t write(const void* src, std::size_t len) override;
    s64 getPos64() override;
    void seek64(s64 offset, eSeekMode mode) override;

    IStorage* getInner() const { return m_pInner; }
    u64 getStart() const { return m_nStart; }
    u64 getLength() const { return m_nLength; }

protected:
    /// The inner position in full 64 bits, so windows may lie anywhere in the inner storage.
    s64 innerPos() const;
    bool insideWindow(s64 innerPosition) const;

private:
    IStorage* m_pInner = nullptr;
    bool m_bOwnsInner = false;
    u64 m_nStart = 0;
    u64 m_nLength = 0;
};

} // namespace VX::GP
