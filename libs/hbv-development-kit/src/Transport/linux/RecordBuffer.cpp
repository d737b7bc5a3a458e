#include "Transport/linux/RecordBuffer.h"

#include <new>

#include <sys/mman.h>

namespace VX::HWL2::DETAIL
{

std::uint8_t* allocateZeroedRecord(std::size_t size)
{
    // An anonymous mapping is zero by the kernel's word and costs nothing per page until a page is used;
    // the allocator's zero fill writes every page at once.
    void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<std::uint8_t*>(pages);
}

void releaseZeroedRecord(std::uint8_t* buffer, std::size_t size)
{
    if (buffer != nullptr)
        ::munmap(buffer, size);
}

} // namespace VX::HWL2::DETAIL
