/*
 * Asks the processor through cpuid what it is and can do, and turns the answers into the flag
 * words, counts and codes that SystemInfo defines. getCPUCaps reads the standard leaves first,
 * then the extended ones, and last the fields whose meaning depends on the vendor, so the vendor
 * must be settled before that step. Constant tables map register bits to flags, and one template
 * walks them. CurrentSSELevel runs no cpuid itself but works from the SIMD bits held in
 * SystemInfo, which must be filled before.
 */
#include "vx/gp/CPUCaps.h"

#include "vx/gp/SystemInfo.h"

#include "CPUID.h"

#include <cstring>

namespace VX::GP
{

namespace
{

using tRegisters = DETAIL::tCPUIDRegisters;
using DETAIL::cpuid;

bool bit(std::uint32_t value, unsigned index)
{
    return ((value >> index) & 1u) != 0;
}

/// A table row: which register bit of which leaf sets which SIMD or feature bit.
struct tBitSource
{
    enum eRegister
    {
        eECX,
        eEDX
    };
    eRegister m_eRegister;
    unsigned m_nBit;
    std::uint32_t m_nFlag;
};

constexpr tBitSource s_aLeaf1SIMD[] = {
    {tBitSource::eEDX, 23, SystemInfo::eSIMDMMX},   {tBitSource::eEDX, 25, SystemInfo::eSIMDSSE},
    {tBitSource::eEDX, 26, SystemInfo::eSIMDSSE2},  {tBitSource::eECX, 0, SystemInfo::eSIMDSSE3},
    {tBitSource::eECX, 9, SystemInfo::eSIMDSSSE3},  {tBitSource::eECX, 19, SystemInfo::eSIMDSSE41},
    {tBitSource::eECX, 20, SystemInfo::eSIMDSSE42}, {tBitSource::eECX, 28, SystemInfo::eSIMDAVX},
};
constexpr tBitSource s_aLeaf1Features[] = {{tBitSource::eECX, 13, SystemInfo::eFeatureCmpXchg16b}};
constexpr tBitSource s_aExtFeatures[] = {{tBitSource::eEDX, 29, SystemInfo::eFeatureLongMode},
                                         {tBitSource::eEDX, 20, SystemInfo::eFeatureNoExecute}};
// These bits count only for the AMD vendor, so they are kept apart from s_aExtFeatures, which is
// applied to every vendor.
constexpr tBitSource s_aExtAMDSIMD[] = {{tBitSource::eEDX, 30, SystemInfo::eSIMD3DNowExt},
                                        {tBitSource::eECX, 6, SystemInfo::eSIMDSSE4a}};

// Returns the OR of the flags whose register bit is set: with only EDX bit 26 set, s_aLeaf1SIMD
// gives eSIMDSSE2 alone. All-zero registers give 0.
template <std::size_t N>
std::uint32_t collect(const tBitSource (&table)[N], const tRegisters& r)
{
    std::uint32_t flags = 0;
    for (const tBitSource& source : table)
        if (bit(source.m_eRegister == tBitSource::eECX ? r.m_nECX : r.m_nEDX, source.m_nBit))
            flags |= source.m_nFlag;
    return flags;
}

struct tVendorName
{
    const char* m_strName;
    std::uint32_t m_nCode;
};

constexpr tVendorName s_aVendors[] = {
    {"GenuineIntel", SystemInfo::eVendorIntel},
    {"AuthenticAMD", SystemInfo::eVendorAMD},
    {"CyrixInstead", SystemInfo::eVendorCyrix},
    {"GenuineTMx86", SystemInfo::eVendorTransmeta},
};

// Highest leaf that may be asked in the range starting at base. The answer 0 means no leaf at all,
// and the callers then skip their queries.
std::uint32_t maxLeaf(std::uint32_t base)
{
#ifdef VX_HAVE_CPUID
    return __get_cpuid_max(base, nullptr);
#else
    (void)base;
    return 0;
#endif
}

} // namespace

namespace IA32
{

void getCPUCaps(std::uint32_t& simd, std::uint32_t& features, std::uint32_t& coresPerPackage,
                std::uint32_t& unitsPerCore, std::uint32_t& vendor, std::uint32_t& type,
                std::uint32_t& family, std::uint32_t& model, std::uint32_t& revision, std::string& name)
{
    simd = 0;
    features = 0;
    coresPerPackage = 1;
    unitsPerCore = 1;

    const std::uint32_t maxStandard = maxLeaf(0);
    char vendorText[13] = {};
    if (maxStandard != 0)
    {
        const tRegisters leaf0 = cpuid(0);
        // The vendor text is spread over EBX, EDX and ECX in that order, not in register order.
        // The thirteenth byte stays zero and ends the string for strcmp.
        std::memcpy(vendorText, &leaf0.m_nEBX, 4);
        std::memcpy(vendorText + 4, &leaf0.m_nEDX, 4);
        std::memcpy(vendorText + 8, &leaf0.m_nECX, 4);
    }

    tRegisters leaf1;
    if (maxStandard != 0)
    {
        leaf1 = cpuid(1);
        // An EAX of 0x06FB gives family 6, model 15 and revision 11.
        family = (leaf1.m_nEAX >> 8) & 0xF;
        model = (leaf1.m_nEAX >> 4) & 0xF;
        revision = leaf1.m_nEAX & 0xF;
        simd |= collect(s_aLeaf1SIMD, leaf1);
        features |= collect(s_aLeaf1Features, leaf1);
    }

    vendor = SystemInfo::eVendorOther;
    for (const tVendorName& entry : s_aVendors)
        if (std::strcmp(vendorText, entry.m_strName) == 0)
            vendor = entry.m_nCode;

    const std::uint32_t maxExtended = maxLeaf(0x80000000u);
    char brand[49] = {};
    // Starts as all zeros, so the AMD table below finds no bits when the extended leaf could not
    // be read.
    tRegisters ext1;
    if (maxExtended >= 0x80000001u)
    {
        ext1 = cpuid(0x80000001u);
        features |= collect(s_aExtFeatures, ext1);
        for (std::uint32_t leaf = 0x80000002u; leaf <= 0x80000004u && leaf <= maxExtended; ++leaf)
        {
            const tRegisters r = cpuid(leaf);
            // Each of the three leaves yields 16 bytes of the brand text, so leaf 0x80000003 lands
            // at offset 16. The 49th byte keeps the text terminated.
            char* slot = brand + 16 * (leaf - 0x80000002u);
            std::memcpy(slot, &r.m_nEAX, 4);
            std::memcpy(slot + 4, &r.m_nEBX, 4);
            std::memcpy(slot + 8, &r.m_nECX, 4);
            std::memcpy(slot + 12, &r.m_nEDX, 4);
        }
    }

    type = 0;
    if (vendor == SystemInfo::eVendorIntel)
    {
        if (family == 15)
            type = 2;
        else if (family == 6)
            type = model < 13 ? 1 : 3;

        if (bit(leaf1.m_nEDX, 28))
        {
            const std::uint32_t logical = (leaf1.m_nEBX >> 16) & 0xFF;
            unitsPerCore = logical;
            if (maxStandard >= 4)
            {
                // The field holds the core count less one. With 8 logical processors and a field
                // of 3 this gives 4 cores and 8 / 4 = 2 units per core, which sets both the
                // multi-core and the hyper-threading flag.
                coresPerPackage = ((cpuid(4).m_nEAX >> 26) & 0x3F) + 1;
                if (coresPerPackage > 1)
                    features |= SystemInfo::eFeatureMultiCore;
                unitsPerCore = logical / coresPerPackage;
                if (unitsPerCore >= 2)
                    features |= SystemInfo::eFeatureHyperThreading;
            }
            // A processor that reports no logical count still has one unit per core.
            if (unitsPerCore == 0)
                unitsPerCore = 1;
        }
    }
    else if (vendor == SystemInfo::eVendorAMD)
    {
        if (family == 15)
            type = 5;
        else if (family == 6)
            type = 4;
        simd |= collect(s_aExtAMDSIMD, ext1);
        if (maxExtended >= 0x80000008u)
        {
            const std::uint32_t ecx = cpuid(0x80000008u).m_nECX;
            const std::uint32_t n = (ecx >> 12) & 0xF;
            // A nonzero n is a power of two, so n = 3 means 8 cores. With n = 0 the low byte holds
            // the count less one, so 3 there means 4 cores.
            coresPerPackage = n != 0 ? (1u << n) : (ecx & 0xFF) + 1;
            if (coresPerPackage > 1)
                features |= SystemInfo::eFeatureMultiCore;
        }
    }

    const char* text = brand;
    while (*text == ' ')
        ++text;
    name = brand[0] == '\0' ? "<Unkown>" : text;
}

} // namespace IA32

namespace SIMD
{

std::uint32_t CurrentSSELevel::s_uLevel = 0;

// Tests from the highest level down, because a processor with SSE3 also reports the lower ones.
// With none of the three bits set the level keeps its value.
void CurrentSSELevel::autoDetect()
{
    const std::uint32_t bits = SystemInfo::s_eSIMDSupport;
    if (bits & SystemInfo::eSIMDSSE3)
        s_uLevel = 3;
    else if (bits & SystemInfo::eSIMDSSE2)
        s_uLevel = 2;
    else if (bits & SystemInfo::eSIMDSSE)
        s_uLevel = 1;
}

} // namespace SIMD

} // namespace VX::GP
