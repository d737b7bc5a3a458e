#pragma once

#include <cstdint>

namespace VX::HWL2::USB
{

/// The text of a USB-layer status code for trace lines; "unknown" for codes the table does not know.
const char* getIOUSBErrorAsString(std::int32_t code);

/// Status codes of the USB layer: the Linux layers turn errno values and libusb errors into these, so
/// that every trace line names a status of one table.
namespace Status
{
constexpr std::int32_t s_nSuccess = 0;
constexpr std::int32_t s_nError = std::int32_t(0xE00002BC);
constexpr std::int32_t s_nNoMemory = std::int32_t(0xE00002BD);
constexpr std::int32_t s_nNoResources = std::int32_t(0xE00002BE);
constexpr std::int32_t s_nNoDevice = std::int32_t(0xE00002C0);
constexpr std::int32_t s_nNotPrivileged = std::int32_t(0xE00002C1);
constexpr std::int32_t s_nBadArgument = std::int32_t(0xE00002C2);
constexpr std::int32_t s_nExclusiveAccess = std::int32_t(0xE00002C5);
constexpr std::int32_t s_nUnsupported = std::int32_t(0xE00002C7);
constexpr std::int32_t s_nIOError = std::int32_t(0xE00002CA);
constexpr std::int32_t s_nNotOpen = std::int32_t(0xE00002CD);
constexpr std::int32_t s_nBusy = std::int32_t(0xE00002D5);
constexpr std::int32_t s_nTimeout = std::int32_t(0xE00002D6);
constexpr std::int32_t s_nNotAttached = std::int32_t(0xE00002D9);
constexpr std::int32_t s_nNotPermitted = std::int32_t(0xE00002E2);
constexpr std::int32_t s_nOverrun = std::int32_t(0xE00002E8);
constexpr std::int32_t s_nAborted = std::int32_t(0xE00002EB);
constexpr std::int32_t s_nNotFound = std::int32_t(0xE00002F0);
constexpr std::int32_t s_nPipeStalled = std::int32_t(0xE000404F);
constexpr std::int32_t s_nTransactionTimeout = std::int32_t(0xE0004051);
} // namespace Status

} // namespace VX::HWL2::USB
