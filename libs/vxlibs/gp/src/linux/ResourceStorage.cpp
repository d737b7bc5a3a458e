/*
 * Loads a numbered resource file whole into a buffer it owns and serves it through a MemoryStorage
 * laid over that buffer. After each forwarded read, write or seek the inner state is copied out,
 * so this object reports what the inner one ran into. Until init succeeds there is no inner
 * storage, and reads and writes return 0.
 */
#include "vx/gp/ResourceStorage.h"

#include "vx/gp/ResourceBundle.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace VX::GP
{

ResourceStorage::~ResourceStorage()
{
    release();
}

void ResourceStorage::release()
{
    // The inner storage points into the buffer, so it goes first.
    m_pMemory.reset();
    m_pData.reset();
    m_nSize = 0;
    setAccessMode(eAccessNone);
    setState(eStateClosed);
}

bool ResourceStorage::init(void* bundle, unsigned id, const char* type)
{
    // Released up front, so a failed init leaves the storage closed rather than holding the
    // previous resource.
    release();
    const ResourceBundle* source =
        bundle ? static_cast<const ResourceBundle*>(bundle) : ResourceBundle::getMain();
    const std::string path = source->getResourcePath(type, id);
    if (path.empty())
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"), std::fclose);
    struct stat st;
    // Measured on the open file, not by path, so the size belongs to the file being read. An empty
    // file is refused.
    if (!file || ::fstat(::fileno(file.get()), &st) != 0 || st.st_size <= 0)
        return false;
    const auto size = static_cast<std::size_t>(st.st_size);
    // Not zeroed first: the read fills it whole or the storage is not used.
    std::unique_ptr<unsigned char[]> data(new unsigned char[size]);
    if (std::fread(data.get(), 1, size, file.get()) != size)
        return false;
    m_pData = std::move(data);
    m_nSize = size;
    m_pMemory = std::make_unique<MemoryStorage>();
    m_pMemory->init(eAccessRead, m_pData.get(), m_nSize);
    setAccessMode(eAccessRead);
    setState(eStateGood);
    return true;
}

void ResourceStorage::copyState()
{
    setState(m_pMemory->getState());
}

std::size_t ResourceStorage::read(void* dst, std::size_t len)
{
    if (!m_pMemory || !isGood())
        return 0;
    const std::size_t count = m_pMemory->read(dst, len);
    copyState();
    return count;
}

std::size_t ResourceStorage::write(const void* src, std::size_t len)
{
    if (!m_pMemory || !isGood())
        return 0;
    const std::size_t count = m_pMemory->write(src, len);
    copyState();
    return count;
}

s64 ResourceStorage::getPos64()
{
    return m_pMemory ? m_pMemory->getPos64() : -1;
}

void ResourceStorage::seek64(s64 offset, eSeekMode mode)
{
    // A relative seek needs a good state; the other modes are passed on even after an error, and
    // the state they leave is taken over.
    if (!m_pMemory || (mode == eSeekCurrent && !isGood()))
        return;
    m_pMemory->seek64(offset, mode);
    copyState();
}

} // namespace VX::GP
