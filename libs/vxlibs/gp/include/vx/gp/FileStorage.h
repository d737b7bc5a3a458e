#pragma once

#include "vx/gp/FileName.h"
#include "vx/gp/IStorage.h"

#include <cstdio>

namespace VX::GP
{

/// A storage over one file through C stdio, optionally locked against other processes with `flock`.
/// Reaching the end of a file is normally seen as the error state after a read that asked for more than
/// was left; a full read that hits the end sets the end state.
class FileStorage : public IStorage
{
public:
    FileStorage() = default;
    ~FileStorage() override;

    /// Read opens the file as it is; write needs a file name with a file type and truncates; read and
    /// write creates a missing file and keeps an existing one.
    bool open(const FileName& name, eAccessMode mode, eLockingMode locking = eLockNone);
    void close();
    /// Writes buffered bytes to the file and reads its size again.
    void flush();

    std::size_t read(void* dst, std::size_t len) override;
    std::size_t write(const void* src, std::size_t len) override;
    s64 getPos64() override;
    void seek64(s64 offset, eSeekMode mode) override;

    /// The size taken at open and refreshed by `flush` (not by writes).
    u64 getSize() const { return m_nSize; }
    /// The size of the file on disk now; also refreshes the stored size.
    u64 refreshSize();
    const FileName& getFileName() const { return m_fnFile; }

private:
    enum class eLastTransfer
    {
        eNone,
        eRead,
        eWrite
    };
    /// stdio wants a positioning call between reading and writing; this makes it when the direction changes.
    void switchTo(eLastTransfer transfer);

    FileName m_fnFile;
    std::FILE* m_hFile = nullptr;
    u64 m_nSize = 0;
    bool m_bLocked = false;
    eLastTransfer m_eLast = eLastTransfer::eNone;
};

} // namespace VX::GP
