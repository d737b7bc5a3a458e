/*
 * Keeps one current event loop per thread; scopes nest, each restoring the previous loop when it
 * ends.
 */
#include "vx/hwl2/RunLoop.h"

namespace VX::HWL2
{

namespace
{
thread_local boost::asio::io_context* t_pCurrentLoop = nullptr;
}

boost::asio::io_context* RunLoop::getCurrent()
{
    return t_pCurrentLoop;
}

RunLoop::tCurrentScope::tCurrentScope(boost::asio::io_context& context) : m_pPrevious(t_pCurrentLoop)
{
    t_pCurrentLoop = &context;
}

RunLoop::tCurrentScope::~tCurrentScope()
{
    t_pCurrentLoop = m_pPrevious;
}

} // namespace VX::HWL2
