#pragma once

namespace boost::asio
{
class io_context;
}

namespace VX::HWL2
{

/// The event loop of the calling thread. Device discovery watches for arrivals and removals, and HID
/// devices read their input reports, on the loop of the thread that starts them, so that their callbacks
/// run there. A thread announces its loop for as long as a `tCurrentScope` lives; the service's main loop
/// does so on the main thread.
class RunLoop
{
public:
    /// The loop announced on this thread, or null.
    static boost::asio::io_context* getCurrent();

    /// Makes `context` the calling thread's loop until the scope ends (then the previous one is back).
    /// Created and destroyed on the same thread.
    class tCurrentScope
    {
    public:
        explicit tCurrentScope(boost::asio::io_context& context);
        ~tCurrentScope();
        tCurrentScope(const tCurrentScope&) = delete;
        tCurrentScope& operator=(const tCurrentScope&) = delete;

    private:
        boost::asio::io_context* m_pPrevious;
    };
};

} // namespace VX::HWL2
