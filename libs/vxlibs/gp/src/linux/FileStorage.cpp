/*
 * Reads and writes one file through a C stream, with an optional lock on the whole file. open
 * closes what was open before, then sets up mode, state, name and size together. Transfers need a
 * good state and turn it into an error when they fall short, so a caller can run several and test
 * the state once; a seek from the start or end makes the object usable again. m_eLast remembers
 * the direction of the last transfer, which the stream needs when reading and writing alternate.
 */
#include "vx/gp/FileStorage.h"

#include "vx/gp/FileManager.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>

namespace VX::GP
{

FileStorage::~FileStorage()
{
    close();
}

bool FileStorage::open(const FileName& name, eAccessMode mode, eLockingMode locking)
{
    close();
    const char* stdioMode = nullptr;
    switch (mode)
    {
    case eAccessRead:
        stdioMode = "rbe";
        break;
    case eAccessWrite:
        // Refused before anything is created or cut to zero length. The state is then closed, not
        // error, as close has just set it.
        if (name.getMode() != FileName::eModeFile || !name.getType())
            return false;
        FileManager::createFile(name);
        stdioMode = "wbe";
        break;
    case eAccessReadWrite:
        // "r+" neither creates nor empties a file, so a missing one must be made first.
        FileManager::createFile(name);
        stdioMode = "r+be";
        break;
    default:
        return false;
    }
    const std::string path = name.getPosixPath(true);
    m_hFile = path.empty() ? nullptr : std::fopen(path.c_str(), stdioMode);
    if (!m_hFile)
    {
        setState(eStateError);
        return false;
    }
    if (locking == eLockExclusiveWait || locking == eLockExclusiveNoWait)
    {
        const int fd = ::fileno(m_hFile);
        int result = -1;
        // A signal can interrupt the wait for the lock, in which case it is tried again. Without
        // waiting, a lock held elsewhere fails at once and the file is closed again.
        do
            result = fd < 0 ? -1 : ::flock(fd, LOCK_EX | (locking == eLockExclusiveNoWait ? LOCK_NB : 0));
        while (result != 0 && errno == EINTR);
        if (result != 0)
        {
            std::fclose(m_hFile);
            m_hFile = nullptr;
            setState(eStateError);
            return false;
        }
    }
    m_bLocked = locking != eLockNone;
    setAccessMode(mode);
    setState(eStateGood);
    m_fnFile = name;
    m_eLast = eLastTransfer::eNone;
    refreshSize();
    return true;
}

void FileStorage::close()
{
    if (!m_hFile)
    {
        setState(eStateClosed);
        return;
    }
    if (m_bLocked)
    {
        // Buffered data must reach the file before the lock goes, or the next holder could read
        // old contents.
        std::fflush(m_hFile);
        ::flock(::fileno(m_hFile), LOCK_UN | LOCK_NB);
    }
    std::fclose(m_hFile);
    m_hFile = nullptr;
    setAccessMode(eAccessNone);
    setState(eStateClosed);
    m_nSize = 0;
    m_fnFile.clear();
    m_bLocked = false;
    m_eLast = eLastTransfer::eNone;
}

void FileStorage::flush()
{
    if (!m_hFile)
        return;
    std::fflush(m_hFile);
    refreshSize();
}

u64 FileStorage::refreshSize()
{
    struct stat st;
    // Sees only what has left the stream's buffer, which is why flush writes first and asks
    // afterwards. If the query fails, the last known size stays.
    if (m_hFile && ::fstat(::fileno(m_hFile), &st) == 0)
        m_nSize = static_cast<u64>(st.st_size);
    return m_nSize;
}

void FileStorage::switchTo(eLastTransfer transfer)
{
    // C requires a positioning call between reading and writing on the same stream. Seeking by 0
    // meets that rule without moving.
    if (m_eLast != eLastTransfer::eNone && m_eLast != transfer)
        ::fseeko(m_hFile, 0, SEEK_CUR);
    m_eLast = transfer;
}

std::size_t FileStorage::read(void* dst, std::size_t len)
{
    if (!m_hFile || !isGood())
        return 0;
    switchTo(eLastTransfer::eRead);
    const std::size_t got = std::fread(dst, 1, len, m_hFile);
    // Reaching the end early counts as an error too: asking for 10 bytes with 4 left returns 4 and
    // sets the error state.
    if (got != len)
    {
        setState(eStateError);
        return got;
    }
    if (std::feof(m_hFile))
        setState(eStateEnd);
    return got;
}

std::size_t FileStorage::write(const void* src, std::size_t len)
{
    // An error stays until a seek clears it: callers test the state after a sequence of calls, so a write
    // after a failed one neither transfers nor makes the sequence look good.
    if (!m_hFile || !isGood())
        return 0;
    switchTo(eLastTransfer::eWrite);
    if (std::fwrite(src, 1, len, m_hFile) != len)
    {
        // Part of the data may already have been taken, yet 0 is returned; the position is then
        // uncertain until a seek.
        setState(eStateError);
        return 0;
    }
    setState(eStateGood);
    return len;
}

s64 FileStorage::getPos64()
{
    if (!m_hFile)
        return -1;
    const off_t pos = ::ftello(m_hFile);
    if (pos < 0)
        setState(eStateError);
    return static_cast<s64>(pos);
}

void FileStorage::seek64(s64 offset, eSeekMode mode)
{
    if (!m_hFile)
        return;
    int whence = SEEK_SET;
    switch (mode)
    {
    case eSeekStart:
        whence = SEEK_SET;
        break;
    case eSeekCurrent:
        // After an error the current position is not reliable, so an offset from it is refused.
        // Seeks from the start or end remain possible.
        if (!isGood())
            return;
        whence = SEEK_CUR;
        break;
    case eSeekEnd:
        whence = SEEK_END;
        break;
    default:
        return;
    }
    if (::fseeko(m_hFile, static_cast<off_t>(offset), whence) != 0)
    {
        setState(eStateError);
        return;
    }
    // The seek itself satisfies the rule behind switchTo, so the next transfer may go either way.
    m_eLast = eLastTransfer::eNone;
    if (getState() == eStateError)
        setState(eStateGood);
}

} // namespace VX::GP
