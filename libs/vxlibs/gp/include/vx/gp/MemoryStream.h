#pragma once

#include "vx/gp/MemoryStorage.h"
#include "vx/gp/Stream.h"

namespace VX::GP
{

/// A stream that owns a memory storage. The storage starts closed; the owner sets it up with one of its
/// `init` forms (through `getMemoryStorage()` or the forwarding `init` calls).
template <typename TStream>
class MemoryStreamBase : public TStream
{
public:
    MemoryStreamBase() { TStream::setStorage(&m_aStorage); }

    MemoryStorage& getMemoryStorage() { return m_aStorage; }
    const MemoryStorage& getMemoryStorage() const { return m_aStorage; }

    bool init(IStorage::eAccessMode mode, void* data, std::size_t size)
    {
        return m_aStorage.init(mode, data, size);
    }
    bool init(IStorage::eAccessMode mode, std::size_t initial, std::size_t step)
    {
        return m_aStorage.init(mode, initial, step);
    }
    bool init(IStorage::eAccessMode mode, std::size_t size, float factor)
    {
        return m_aStorage.init(mode, size, factor);
    }

private:
    MemoryStorage m_aStorage;
};

class MemoryStream : public MemoryStreamBase<Stream>
{
public:
    MemoryStream() = default;
};

} // namespace VX::GP
