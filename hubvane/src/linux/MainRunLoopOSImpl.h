#pragma once

#include "vx/hubvane/hbv1/MainRunLoop.h"
#include "vx/hwl2/RunLoop.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace VX::HBV1
{

class MainRunLoop::OSImpl
{
public:
    /// Made on the thread that runs it, which it announces as that thread's loop (device discovery and HID
    /// input watch their descriptors there).
    OSImpl() : m_aWork(boost::asio::make_work_guard(m_aContext)), m_aCurrent(m_aContext) {}

    boost::asio::io_context& getContext() { return m_aContext; }

    void run()
    {
        m_aContext.restart();
        m_aContext.run();
    }
    void stop() { m_aContext.stop(); }

private:
    boost::asio::io_context m_aContext;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_aWork;
    HWL2::RunLoop::tCurrentScope m_aCurrent;
};

} // namespace VX::HBV1
