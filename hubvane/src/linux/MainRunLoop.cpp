/*
 * Runs, stops and feeds the Boost.Asio context that OSImpl owns.
 */
#include "vx/hubvane/hbv1/MainRunLoop.h"

#include "linux/MainRunLoopOSImpl.h"

#include <boost/asio/post.hpp>

namespace VX::HBV1
{

MainRunLoop::MainRunLoop() : m_pImpl(std::make_unique<OSImpl>()) {}

// Defined here because unique_ptr needs the complete OSImpl to delete it.
MainRunLoop::~MainRunLoop() = default;

void MainRunLoop::run()
{
    m_pImpl->run();
}

void MainRunLoop::stop()
{
    m_pImpl->stop();
}

void MainRunLoop::post(std::function<void()> function)
{
    boost::asio::post(m_pImpl->getContext(), std::move(function));
}

} // namespace VX::HBV1
