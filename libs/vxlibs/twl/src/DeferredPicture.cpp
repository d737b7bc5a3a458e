#include "vx/twl/DeferredPicture.h"

#include "vx/gp/Stream.h"
#include "vx/twl/ManagerContainer.h"

namespace VX::TWL
{

namespace
{

std::shared_ptr<GP::Stream> openPicture(const std::string& name)
{
    ManagerContainer* manager = ManagerContainer::get();
    std::shared_ptr<GP::Stream> stream =
        manager != nullptr ? manager->getResourceStream(name, ManagerContainer::eResourcePicture) : nullptr;
    if (stream)
        stream->setByteOrder(GP::Endian::eLittleEndian);
    return stream;
}

} // namespace

DeferredPicture::DeferredPicture(std::string name, const UIA::PictureProperties& properties)
    : m_strName(std::move(name)), m_aProperties(properties)
{
    // What the sheet says is known before the pixels: resize flags, borders and frames.
    applyProperties();
}

const UIA::Picture* DeferredPicture::resolve(const UIA::Picture* picture)
{
    const auto* deferred = dynamic_cast<const DeferredPicture*>(picture);
    if (deferred == nullptr)
        return picture;
    return deferred->decode() ? picture : nullptr;
}

bool DeferredPicture::decode() const
{
    int state = m_nState.load(std::memory_order_acquire);
    if (state == eStatePending)
    {
        // The object was made non-const by its owner; only the holders see it const.
        std::call_once(m_aOnce,
                       [this]
                       {
                           const bool read = const_cast<DeferredPicture*>(this)->readFile();
                           m_nState.store(read ? eStateDecoded : eStateFailed, std::memory_order_release);
                       });
        state = m_nState.load(std::memory_order_acquire);
    }
    return state == eStateDecoded;
}

void DeferredPicture::reload()
{
    if (!isSettled())
        return;
    std::shared_ptr<GP::Stream> stream = openPicture(m_strName);
    if (!stream)
        return;
    // Holders keep plain pointers to the picture: it is read into again, but only once a trial read
    // showed the file is readable, so an unreadable file leaves the old pixels.
    UIA::Picture trial;
    if (!trial.readDetect(*stream, UIA::PictureProperties::eOrientation(0), true))
        return;
    stream->getStorage()->seek64(0, GP::IStorage::eSeekStart);
    if (readDetect(*stream, UIA::PictureProperties::eOrientation(0), true))
    {
        applyProperties();
        m_nState.store(eStateDecoded, std::memory_order_release);
    }
}

bool DeferredPicture::readFile()
{
    std::shared_ptr<GP::Stream> stream = openPicture(m_strName);
    if (!stream || !readDetect(*stream, UIA::PictureProperties::eOrientation(0), true))
        return false;
    applyProperties();
    return true;
}

void DeferredPicture::applyProperties()
{
    setAnimationOrientation(m_aProperties.getAnimationOrientation());
    setNumAnimations(m_aProperties.getNumAnimations());
    setFixedTop(m_aProperties.getFixedTop());
    setFixedBottom(m_aProperties.getFixedBottom());
    setFixedLeft(m_aProperties.getFixedLeft());
    setFixedRight(m_aProperties.getFixedRight());
    setVertResizable((m_aProperties.getResizeFlags() & 1u) != 0);
    setHorzResizable((m_aProperties.getResizeFlags() & 2u) != 0);
    initEmptyAreaFlags();
}

} // namespace VX::TWL
