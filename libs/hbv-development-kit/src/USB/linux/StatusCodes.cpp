/*
 * Maps errno values and libusb error codes onto the one set of status codes the device layer uses,
 * so that callers need not know which system interface failed. Both functions are plain switches
 * without state, and unlisted values become the general error.
 */
#include "USB/linux/StatusCodes.h"

#include "vx/hwl2/USBError.h"

#include <cerrno>
#include <libusb.h>

namespace VX::HWL2::USB::DETAIL
{

std::int32_t statusFromErrno(int error)
{
    switch (error)
    {
    case 0:
        return Status::s_nSuccess;
    // A missing node and a vanished device are reported alike.
    case ENODEV:
    case ENXIO:
    case ENOENT:
        return Status::s_nNoDevice;
    // Kept apart from EPERM, which has a status of its own.
    case EACCES:
        return Status::s_nNotPrivileged;
    case EPERM:
        return Status::s_nNotPermitted;
    case EINVAL:
    case EFAULT:
        return Status::s_nBadArgument;
    case ENOMEM:
        return Status::s_nNoMemory;
    case EBUSY:
        return Status::s_nBusy;
    case ETIMEDOUT:
        return Status::s_nTimeout;
    case EPIPE:
        return Status::s_nPipeStalled;
    case EOVERFLOW:
        return Status::s_nOverrun;
    case ENOSYS:
    // ENOTTY is what the kernel answers to an ioctl the device does not know.
    case ENOTTY:
    case EOPNOTSUPP:
        return Status::s_nUnsupported;
    case EIO:
        return Status::s_nIOError;
    default:
        return Status::s_nError;
    }
}

std::int32_t statusFromLibusb(int error)
{
    switch (error)
    {
    case LIBUSB_SUCCESS:
        return Status::s_nSuccess;
    case LIBUSB_ERROR_IO:
        return Status::s_nIOError;
    case LIBUSB_ERROR_INVALID_PARAM:
        return Status::s_nBadArgument;
    case LIBUSB_ERROR_ACCESS:
        return Status::s_nNotPrivileged;
    case LIBUSB_ERROR_NO_DEVICE:
        return Status::s_nNoDevice;
    case LIBUSB_ERROR_NOT_FOUND:
        return Status::s_nNotFound;
    // Differs from EBUSY above: here the interface is held by another user, so it becomes the
    // exclusive access status.
    case LIBUSB_ERROR_BUSY:
        return Status::s_nExclusiveAccess;
    // Likewise a transaction timeout, not the plain timeout that ETIMEDOUT gives.
    case LIBUSB_ERROR_TIMEOUT:
        return Status::s_nTransactionTimeout;
    case LIBUSB_ERROR_OVERFLOW:
        return Status::s_nOverrun;
    case LIBUSB_ERROR_PIPE:
        return Status::s_nPipeStalled;
    case LIBUSB_ERROR_INTERRUPTED:
        return Status::s_nAborted;
    case LIBUSB_ERROR_NO_MEM:
        return Status::s_nNoMemory;
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return Status::s_nUnsupported;
    default:
        return Status::s_nError;
    }
}

} // namespace VX::HWL2::USB::DETAIL
