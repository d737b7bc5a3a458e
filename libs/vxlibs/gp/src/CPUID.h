#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define VX_HAVE_CPUID 1
#endif

namespace VX::GP::DETAIL
{

/// What one leaf of the processor's identification answers.
struct tCPUIDRegisters
{
    std::uint32_t m_nEAX = 0;
    std::uint32_t m_nEBX = 0;
    std::uint32_t m_nECX = 0;
    std::uint32_t m_nEDX = 0;
};

/// The leaf's answer; all zero on a processor without the instruction.
inline tCPUIDRegisters cpuid(std::uint32_t leaf, std::uint32_t subleaf = 0)
{
    tCPUIDRegisters r;
#ifdef VX_HAVE_CPUID
    __cpuid_count(leaf, subleaf, r.m_nEAX, r.m_nEBX, r.m_nECX, r.m_nEDX);
#else
    (void)leaf;
    (void)subleaf;
#endif
    return r;
}

} // namespace VX::GP::DETAIL
