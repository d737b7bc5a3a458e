#include "vx/gp/ReadWriteLock.h"

namespace VX::GP
{

ReadWriteLock::ReadWriteLock()
{
    if (m_aWriterEvent.create() && !m_csWriters.init())
        m_aWriterEvent.destroy();
}

ReadWriteLock::~ReadWriteLock()
{
    assert(getState() == 0 && "a reader-writer lock must be free when it goes");
    m_csWriters.deInit();
    m_aWriterEvent.destroy();
}

} // namespace VX::GP
