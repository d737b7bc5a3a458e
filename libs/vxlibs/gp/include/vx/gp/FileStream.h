#pragma once

#include "vx/gp/FileContainerItemStorage.h"
#include "vx/gp/FileName.h"
#include "vx/gp/FileStorage.h"
#include "vx/gp/Stream.h"

namespace VX::GP
{

/// A stream that owns a file storage, or, for a file name with a container sub-path, a window onto that
/// item of the container file.
template <typename TStream>
class FileStreamBase : public TStream
{
public:
    FileStreamBase() { TStream::setStorage(&m_aFileStorage); }

    /// Opens the file, or the container item its sub-path names; false on failure.
    bool open(const FileName& name, IStorage::eAccessMode mode, IStorage::eLockingMode locking);
    /// Closes the file or releases the container item.
    void close();

    FileStorage& getFileStorage() { return m_aFileStorage; }
    FileContainerItemStorage& getItemStorage() { return m_aItemStorage; }

private:
    FileStorage m_aFileStorage;
    FileContainerItemStorage m_aItemStorage;
};

class FileStream : public FileStreamBase<Stream>
{
public:
    FileStream() = default;
    FileStream(const FileName& name, IStorage::eAccessMode mode,
               IStorage::eLockingMode locking = IStorage::eLockNone)
    {
        open(name, mode, locking);
    }
};

extern template class FileStreamBase<Stream>;

} // namespace VX::GP
