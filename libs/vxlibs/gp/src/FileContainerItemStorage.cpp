#include "vx/gp/FileContainerItemStorage.h"

namespace VX::GP
{

FileContainerItemStorage::~FileContainerItemStorage()
{
    release();
}

void FileContainerItemStorage::release()
{
    deInit();
    m_pContainer.reset();
}

std::size_t FileContainerItemStorage::write(const void* src, std::size_t len)
{
    if (!isGood() || !getInner())
        return 0;
    const s64 pos = getPos64();
    if (pos < 0)
    {
        setState(eStateError);
        return 0;
    }
    const u64 room = getLength() > static_cast<u64>(pos) ? getLength() - static_cast<u64>(pos) : 0;
    if (len <= room)
        return RangeLimitingStorage::write(src, len);
    // The bytes after the item belong to other items or tables: never write past the end.
    const std::size_t written = room ? RangeLimitingStorage::write(src, static_cast<std::size_t>(room)) : 0;
    setState(eStateError);
    return written;
}

} // namespace VX::GP
