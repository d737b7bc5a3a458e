/*
 * Talks to a HID device through its Linux hidraw node. Opening turns a handle into a device path
 * and keeps one descriptor for ioctl calls and writes; input reports arrive through a duplicate of
 * it on a boost::asio loop, where each completion delivers one report and starts the next read.
 * getMaxInputReportSize() also learns whether reports are numbered, which the input path relies
 * on, so it belongs between opening and starting the reads. Calls that fail in the system report
 * errno translated into the device layer's status codes.
 */
#include "USB/linux/HidrawDevice.h"

#include "USB/HIDReportDescriptor.h"
#include "USB/linux/StatusCodes.h"
#include "vx/hwl2/USBError.h"

#include <boost/asio/buffer.hpp>

#include <cerrno>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace VX::HWL2::USB::DETAIL
{

namespace
{

/// The largest input report assumed when the report descriptor cannot be read.
constexpr std::uint32_t s_nFallbackInputReportSize = 4096;
/// The ioctl size field holds 14 bits.
constexpr std::size_t s_nMaxTransfer = (1u << 14) - 1;

} // namespace

HidrawDevice::HidrawDevice(std::shared_ptr<SystemBackend> backend, HIDDevice& owner)
    : HIDDevice::OSImpl(backend, owner), m_pBackend(std::move(backend))
{
}

// Both steps are done here because a base class destructor can no longer reach these overrides.
HidrawDevice::~HidrawDevice()
{
    stopInputReads();
    closeDevice();
}

std::int32_t HidrawDevice::openDevice(USBDeviceOSHandle handle)
{
    const std::string node = m_pBackend->deviceNodeOf(handle);
    if (node.empty())
        return Status::s_nNoDevice;
    // Non-blocking mode belongs to the open file, so the duplicate made for the asynchronous reads
    // has it too. O_CLOEXEC keeps the descriptor out of programs this process starts.
    const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        // Saved at once, since tracing may itself change errno.
        const int error = errno;
        if (error == EACCES || error == EPERM)
            tracePermissionDenied(node);
        return statusFromErrno(error);
    }
    m_aFd.reset(fd);
    // Forgets what an earlier device's descriptor said; numbered is assumed until the new one has
    // been parsed.
    m_bNumbered = true;
    return Status::s_nSuccess;
}

void HidrawDevice::closeDevice()
{
    m_aFd.reset();
}

std::uint32_t HidrawDevice::getMaxInputReportSize()
{
    int size = 0;
    // The size is checked against the kernel's maximum because the fixed array in the structure
    // below holds no more than that.
    if (::ioctl(m_aFd.get(), HIDIOCGRDESCSIZE, &size) < 0 || size <= 0 || size > HID_MAX_DESCRIPTOR_SIZE)
        return s_nFallbackInputReportSize;
    hidraw_report_descriptor descriptor = {};
    descriptor.size = std::uint32_t(size);
    if (::ioctl(m_aFd.get(), HIDIOCGRDESC, &descriptor) < 0)
        return s_nFallbackInputReportSize;
    const HWL2::DETAIL::tHIDReportLayout layout =
        HWL2::DETAIL::parseHIDReportDescriptor(descriptor.value, descriptor.size);
    // A side effect beyond the returned size: readNext() uses this flag to tell a report number
    // from data.
    m_bNumbered = layout.bNumbered;
    return layout.nMaxInputReportSize;
}

// The buffer is the caller's and must stay valid until stopInputReads().
bool HidrawDevice::startInputReads(boost::asio::io_context& loop, std::uint8_t* buffer, std::size_t size)
{
    // The stream descriptor closes what it is given, so it gets its own duplicate and m_aFd stays
    // usable for ioctl and write. The 3 asks for a number above the standard streams.
    const int fd = ::fcntl(m_aFd.get(), F_DUPFD_CLOEXEC, 3);
    if (fd < 0)
        return false;
    m_pReader = std::make_unique<boost::asio::posix::stream_descriptor>(loop, fd);
    m_pBuffer = buffer;
    m_nBufferSize = size;
    // A fresh flag for each run, so a late completion of an earlier run cannot mistake this run
    // for its own.
    m_pReading = std::make_shared<bool>(true);
    readNext();
    return true;
}

void HidrawDevice::stopInputReads()
{
    // Cleared before the reader is closed, so a completion already queued sees that reading has
    // ended. Calling this when nothing is being read does no harm to the state.
    if (m_pReading)
        *m_pReading = false;
    m_pReading.reset();
    if (m_pReader)
    {
        // On the loop's thread: the pending read is cancelled before it reads into the buffer.
        boost::system::error_code ignored;
        m_pReader->close(ignored);
        m_pReader.reset();
    }
    m_pBuffer = nullptr;
    m_nBufferSize = 0;
}

void HidrawDevice::readNext()
{
    // The completion may run after this object is gone. It therefore holds only a weak reference
    // and checks it before using any member.
    std::weak_ptr<bool> reading = m_pReading;
    // hidraw hands out one report per read and cuts a longer one to the buffer.
    m_pReader->async_read_some(boost::asio::buffer(m_pBuffer, m_nBufferSize),
                               [this, reading](const boost::system::error_code& error, std::size_t count)
                               {
                                   auto held = reading.lock();
                                   if (!held || !*held)
                                       return;
                                   if (error)
                                       // The device went away or failed; its removal follows.
                                       return;
                                   // For a numbered device the bytes 05 10 20 are passed on as
                                   // report 5 with count 3: the count includes the number byte. An
                                   // unnumbered device's report goes out as number 0.
                                   onInputReport(m_bNumbered ? m_pBuffer[0] : 0, std::uint32_t(count));
                                   // The report handler may have stopped the reads, which destroys
                                   // m_pReader. The local reference keeps the flag alive for this
                                   // test.
                                   if (*held)
                                       readNext();
                               });
}

// On entry count is the room in the buffer, on success the bytes delivered; on failure it is left
// as it was. Feature reports and numbered input reports include the number byte, unnumbered input
// reports do not.
std::int32_t HidrawDevice::readReport(eReportType type, std::uint8_t reportId, std::uint8_t* buffer,
                                      std::size_t& count)
{
    if (!m_aFd.valid())
        return Status::s_nNotOpen;
    if (type == eReportOutput)
        return Status::s_nUnsupported;
    // hidraw always wants the report number in front; an unnumbered report is read behind a 0 byte.
    const bool bIdInBuffer = type == eReportFeature || reportId != 0;
    std::vector<std::uint8_t> scratch;
    std::uint8_t* data = buffer;
    std::size_t size = count;
    if (!bIdInBuffer)
    {
        // One byte more for the leading 0: a request for 8 bytes reads up to 9 into the scratch
        // buffer and hands back the last 8.
        scratch.assign(count + 1, 0);
        data = scratch.data();
        size = count + 1;
    }
    // Also keeps the store below from touching an empty buffer.
    if (size == 0 || size > s_nMaxTransfer)
        return Status::s_nBadArgument;
    // The kernel reads the wanted report number from the first byte and then writes the report
    // over the same buffer.
    data[0] = reportId;
    const unsigned long request = type == eReportFeature ? HIDIOCGFEATURE(size) : HIDIOCGINPUT(size);
    const int result = ::ioctl(m_aFd.get(), request, data);
    if (result < 0)
        return statusFromErrno(errno);
    std::size_t delivered = std::size_t(result) > size ? size : std::size_t(result);
    if (!bIdInBuffer)
    {
        delivered = delivered > 0 ? delivered - 1 : 0;
        std::copy(scratch.begin() + 1, scratch.begin() + 1 + std::ptrdiff_t(delivered), buffer);
    }
    count = delivered;
    return Status::s_nSuccess;
}

// Unlike readReport(), this does not put reportId into the data: for feature and numbered output
// reports the caller's buffer must already begin with the number. An unnumbered output report of
// 64 bytes is sent as 65, with a 0 in front.
std::int32_t HidrawDevice::writeReport(eReportType type, std::uint8_t reportId, const std::uint8_t* buffer,
                                       std::size_t count)
{
    if (!m_aFd.valid())
        return Status::s_nNotOpen;
    if (type == eReportInput)
        return Status::s_nUnsupported;
    const bool bIdInBuffer = type == eReportFeature || reportId != 0;
    std::vector<std::uint8_t> data;
    if (bIdInBuffer)
        data.assign(buffer, buffer + count);
    else
    {
        data.reserve(count + 1);
        data.push_back(0);
        data.insert(data.end(), buffer, buffer + count);
    }
    if (data.empty() || data.size() > s_nMaxTransfer)
        return Status::s_nBadArgument;
    int result = 0;
    if (type == eReportFeature)
        result = ::ioctl(m_aFd.get(), HIDIOCSFEATURE(data.size()), data.data());
    else
        result = int(::write(m_aFd.get(), data.data(), data.size()));
    if (result < 0)
        return statusFromErrno(errno);
    // A partly accepted report counts as a failure.
    return std::size_t(result) == data.size() ? Status::s_nSuccess : Status::s_nIOError;
}

} // namespace VX::HWL2::USB::DETAIL
