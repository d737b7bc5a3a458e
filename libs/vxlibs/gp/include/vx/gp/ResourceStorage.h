#pragma once

#include "vx/gp/MemoryStorage.h"
#include "vx/gp/Stream.h"

#include <memory>

namespace VX::GP
{

/// A read-only storage over one resource of the application's bundle: the bytes of `res/<TYPE>/<id>` in
/// the bundle's folder (see `ResourceBundle`), held in memory for the storage's life.
class ResourceStorage : public IStorage
{
public:
    ResourceStorage() = default;
    ~ResourceStorage() override;

    /// `bundle` is a `ResourceBundle*`, null for the program's own; `type` four characters ("PNG ");
    /// `id` is taken as a 16-bit number. False when the resource is missing or empty.
    bool init(void* bundle, unsigned id, const char* type);

    std::size_t read(void* dst, std::size_t len) override;
    std::size_t write(const void* src, std::size_t len) override;
    s64 getPos64() override;
    void seek64(s64 offset, eSeekMode mode) override;

    std::size_t getSize() const { return m_nSize; }

private:
    void release();
    void copyState();

    std::unique_ptr<MemoryStorage> m_pMemory;
    std::unique_ptr<unsigned char[]> m_pData;
    std::size_t m_nSize = 0;
};

/// A stream that owns a resource storage.
class ResourceStream : public Stream
{
public:
    ResourceStream() { setStorage(&m_aStorage); }

    bool init(void* bundle, unsigned id, const char* type) { return m_aStorage.init(bundle, id, type); }

private:
    ResourceStorage m_aStorage;
};

} // namespace VX::GP
