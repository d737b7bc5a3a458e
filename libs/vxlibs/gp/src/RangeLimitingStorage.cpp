#include "vx/gp/RangeLimitingStorage.h"

namespace VX::GP
{

RangeLimitingStorage::~RangeLimitingStorage()
{
    deInit();
}

bool RangeLimitingStorage::init(u64 start, u64 length, IStorage* inner, bool ownInner)
{
    deInit();
    m_nStart = start;
    m_nLength = length;
    m_pInner = inner;
    m_bOwnsInner = ownInner;
    if (!inner || !insideWindow(innerPos()))
    {
        deInit();
        return false;
    }
    setAccessMode(inner->getAccessMode());
    setState(eStateGood);
    return true;
}

void RangeLimitingStorage::deInit()
{
    if (m_bOwnsInner)
        delete m_pInner;
    m_pInner = nullptr;
    m_bOwnsInner = false;
    setAccessMode(eAccessNone);
    setState(eStateClosed);
}

s64 RangeLimitingStorage::innerPos() const
{
    return m_pInner ? m_pInner->getPos64() : -1;
}

bool RangeLimitingStorage::insideWindow(s64 p) const
{
    if (p < 0 || static_cast<u64>(p) < m_nStart)
        return false;
    return m_nLength == 0 || static_cast<u64>(p) <= m_nStart + m_nLength;
}

std::size_t RangeLimitingStorage::read(void* dst, std::size_t len)
{
    if (!isGood() || !m_pInner)
        return 0;
    const s64 p = innerPos();
    // Also without a length nothing before the window is ever read.
    if (!insideWindow(p))
        return 0;
    if (m_nLength)
    {
        const u64 left = m_nStart + m_nLength - static_cast<u64>(p);
        if (len > left)
            len = static_cast<std::size_t>(left);
    }
    return m_pInner->read(dst, len);
}

std::size_t RangeLimitingStorage::write(const void* src, std::size_t len)
{
    if (!isGood() || !m_pInner)
        return 0;
    return m_pInner->write(src, len);
}

s64 RangeLimitingStorage::getPos64()
{
    const s64 p = innerPos();
    if (!insideWindow(p))
        return -1;
    return p - static_cast<s64>(m_nStart);
}

void RangeLimitingStorage::seek64(s64 offset, eSeekMode mode)
{
    if (!m_pInner)
        return;
    if (offset < 0 && mode != eSeekCurrent)
    {
        setState(eStateError);
        return;
    }
    switch (mode)
    {
    case eSeekStart:
        m_pInner->seek64(static_cast<s64>(m_nStart) + offset, eSeekStart);
        break;
    case eSeekCurrent:
        m_pInner->seek64(offset, eSeekCurrent);
        break;
    case eSeekEnd:
        if (m_nLength)
        {
            if (static_cast<u64>(offset) > m_nLength)
            {
                setState(eStateError);
                return;
            }
            // A positive offset counts back from the window's end.
            m_pInner->seek64(static_cast<s64>(m_nStart + m_nLength) - offset, eSeekStart);
        }
        else
        {
            m_pInner->seek64(offset, eSeekEnd);
        }
        break;
    default:
        break;
    }
    const eState inner = m_pInner->getState();
    if (inner != eStateGood)
    {
        setState(inner);
        return;
    }
    const s64 p = innerPos();
    if (!insideWindow(p))
        setState(eStateError);
    else if (m_nLength && static_cast<u64>(p) == m_nStart + m_nLength)
        setState(eStateEnd);
    else
        setState(eStateGood);
}

} // namespace VX::GP
