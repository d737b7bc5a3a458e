/*
 * Points a stream at either a plain file or an item inside a container file, depending on whether
 * the name has a subpath. For an item, the container is opened, moved to the start of the item's
 * byte range and handed to the item storage, which then becomes the stream's storage.
 */
#include "vx/gp/FileStream.h"

#include <memory>

namespace VX::GP
{

template <typename TStream>
bool FileStreamBase<TStream>::open(const FileName& name, IStorage::eAccessMode mode,
                                   IStorage::eLockingMode locking)
{
    if (name.getSubpath().empty())
    {
        // Also after an earlier container item: that item is let go, the stream reads the file.
        m_aItemStorage.release();
        TStream::setStorage(&m_aFileStorage);
        return m_aFileStorage.open(name, mode, locking);
    }
    // Resetting first means that each failure below leaves the stream on the closed file storage,
    // not on an earlier item.
    m_aFileStorage.close();
    m_aItemStorage.release();
    TStream::setStorage(&m_aFileStorage);
    auto container = std::make_unique<FileContainerStorage>();
    container->setLockingMode(locking);
    if (!container->open(name, mode, false, MultiPartStorage<FileStorage>::s_nNoLimit))
        return false;
    const FileContainerParser* item = container->getOpenItem();
    if (!item || item->getItemInfo().m_aRange.m_nLength == 0)
        return false;
    const FileContentRange& range = item->getItemInfo().m_aRange;
    container->seek64(static_cast<s64>(range.m_nStart), IStorage::eSeekStart);
    if (!container->isGood())
        return false;
    // Taken before the move, which leaves container null.
    FileContainerStorage* inner = container.get();
    m_aItemStorage.hold(std::move(container));
    if (!m_aItemStorage.init(range.m_nStart, range.m_nLength, inner, false))
    {
        m_aItemStorage.release();
        return false;
    }
    TStream::setStorage(&m_aItemStorage);
    return true;
}

template <typename TStream>
void FileStreamBase<TStream>::close()
{
    m_aItemStorage.release();
    m_aFileStorage.close();
    TStream::setStorage(&m_aFileStorage);
}

// The template bodies live in this source file, so another stream type needs its own instantiation
// here.
template class FileStreamBase<Stream>;

} // namespace VX::GP
