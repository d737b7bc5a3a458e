#pragma once

#include "vx/gp/IStorage.h"

namespace VX::GP
{

/// A storage over a block of memory: either the caller's bytes (fixed size, not owned) or an owned buffer
/// that grows by a step or by a factor. Everything up to the capacity is readable; there is no separate
/// end-of-data mark.
class MemoryStorage : public IStorage
{
public:
    MemoryStorage() = default;
    ~MemoryStorage() override;

    /// Serves the caller's `size` bytes at `data` without copying; never grows.
    bool init(eAccessMode mode, void* data, std::size_t size);
    /// An owned buffer of `initial` bytes (`step` bytes when `initial` is 0) growing in multiples of `step`.
    bool init(eAccessMode mode, std::size_t initial, std::size_t step);
    /// An owned buffer of `size` bytes growing by `factor` times its capacity.
    bool init(eAccessMode mode, std::size_t size, float factor);

    std::size_t read(void* dst, std::size_t len) override;
    std::size_t write(const void* src, std::size_t len) override;
    s64 getPos64() override;
    void seek64(s64 offset, eSeekMode mode) override;

    unsigned char* getBuffer() const { return m_pBuffer; }
    u64 getCapacity() const { return m_nCapacity; }
    u64 getGrowthStep() const { return m_nGrowthStep; }
    float getGrowthFactor() const { return m_fGrowthFactor; }
    bool ownsBuffer() const { return m_bOwned; }

protected:
    /// Makes room for `len` bytes at the position; returns how many of them fit afterwards.
    std::size_t growFor(std::size_t len);

private:
    void release();
    bool allocate(eAccessMode mode, u64 capacity);

    unsigned char* m_pBuffer = nullptr;
    u64 m_nCapacity = 0;
    u64 m_nGrowthStep = 0;
    float m_fGrowthFactor = 0.0f;
    u64 m_nPosition = 0;
    bool m_bOwned = false;
};

} // namespace VX::GP
