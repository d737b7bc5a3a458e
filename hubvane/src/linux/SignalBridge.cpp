#include "vx/hubvane/hbv1/SignalBridge.h"

#include "linux/MainRunLoopOSImpl.h"

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/read.hpp>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace VX::HBV1
{

namespace
{

// Set once at start-up; the signal handler reads only the descriptor.
volatile int gSignalSinkFD = -1;
tSignalCallback gClientCallback = nullptr;
void* gClientCallbackRefCon = nullptr;
std::uint32_t gInstalledMask = 0;

/// The read end and its buffer; lives until the bridge is removed.
struct tSource
{
    explicit tSource(boost::asio::io_context& context, int fd) : aDescriptor(context, fd) {}
    boost::asio::posix::stream_descriptor aDescriptor;
    alignas(siginfo_t) std::array<unsigned char, sizeof(siginfo_t)> aRecord{};
};
std::shared_ptr<tSource> gSignalSource;

extern "C" void SignalToSocketHandler(int /*signo*/, siginfo_t* info, void* /*ucontext*/)
{
    // Only one non-blocking write: safe at any point of execution. A full socket drops the signal.
    const int savedErrno = errno;
    const int fd = gSignalSinkFD;
    if (fd >= 0)
    {
        [[maybe_unused]] const ssize_t written = ::write(fd, info, sizeof(siginfo_t));
    }
    errno = savedErrno;
}

/// Reads one whole record (partial reads are continued), hands it on and waits for the next. End of file
/// or a read error ends the reading silently.
void readNextRecord(const std::shared_ptr<tSource>& source)
{
    boost::asio::async_read(source->aDescriptor, boost::asio::buffer(source->aRecord),
                            [source](const boost::system::error_code& error, std::size_t)
                            {
                                if (error)
                                    return;
                                siginfo_t info;
                                std::memcpy(&info, source->aRecord.data(), sizeof(info));
                                if (gClientCallback != nullptr)
                                    gClientCallback(&info, gClientCallbackRefCon);
                                readNextRecord(source);
                            });
}

void restoreSignals(std::uint32_t mask)
{
    for (int signo = 1; signo <= 31; ++signo)
    {
        if ((mask & (1u << (signo - 1))) != 0)
            ::signal(signo, SIG_DFL);
    }
}

} // namespace

int getSignalSinkFD()
{
    return gSignalSinkFD;
}

int installSignalToSocket(const std::uint32_t* mask, MainRunLoop& loop, tSignalCallback callback,
                          void* context)
{
    if (mask == nullptr || callback == nullptr || gSignalSinkFD >= 0)
        return EINVAL;
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return errno;
    int error = 0;
    const int flags = ::fcntl(fds[0], F_GETFL);
    if (flags < 0 || ::fcntl(fds[0], F_SETFL, flags | O_NONBLOCK) != 0)
        error = errno;
    if (error == 0)
    {
        try
        {
            gSignalSource = std::make_shared<tSource>(loop.getImpl().getContext(), fds[1]);
            fds[1] = -1; // owned by the descriptor object now
        }
        catch (const boost::system::system_error& e)
        {
            error = e.code().value() != 0 ? e.code().value() : EINVAL;
        }
    }
    if (error == 0)
    {
        gSignalSinkFD = fds[0];
        gClientCallback = callback;
        gClientCallbackRefCon = context;
        readNextRecord(gSignalSource);
        for (int signo = 1; signo <= 31 && error == 0; ++signo)
        {
            if ((*mask & (1u << (signo - 1))) == 0)
                continue;
            struct sigaction action = {};
            action.sa_sigaction = SignalToSocketHandler;
            // A stop signal interrupts the system call it meets (no restart), so that a call that waits
            // (start-up reading a file) cannot keep the service from stopping; other signals, such
            // as the status request, let interrupted calls go on.
            const bool stops = signo == SIGINT || signo == SIGTERM || signo == SIGHUP;
            action.sa_flags = SA_SIGINFO | (stops ? 0 : SA_RESTART);
            sigemptyset(&action.sa_mask);
            if (::sigaction(signo, &action, nullptr) != 0)
                error = errno;
            else
                gInstalledMask |= 1u << (signo - 1);
        }
    }
    if (error != 0)
    {
        const bool bSinkHandedOver = gSignalSinkFD == fds[0];
        removeSignalToSocket();
        if (fds[0] >= 0 && !bSinkHandedOver)
            ::close(fds[0]);
        if (fds[1] >= 0)
            ::close(fds[1]);
    }
    return error;
}

void removeSignalToSocket()
{
    restoreSignals(gInstalledMask);
    gInstalledMask = 0;
    gClientCallback = nullptr;
    gClientCallbackRefCon = nullptr;
    const int fd = gSignalSinkFD;
    gSignalSinkFD = -1;
    if (fd >= 0)
        ::close(fd);
    if (gSignalSource)
    {
        boost::system::error_code ignored;
        gSignalSource->aDescriptor.close(ignored);
        gSignalSource.reset();
    }
}

} // namespace VX::HBV1
