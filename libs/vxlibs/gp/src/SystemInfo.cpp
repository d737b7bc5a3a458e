/*
 * Fills static fields with facts about the processor, operating system, language and computer name
 * in a single SystemInfo::init call. Core counts come from readCPUCounts if they agree with each
 * other, otherwise from readHostProcessors and IA32::getCPUCaps. The system version is taken from
 * SystemInfo2, which caches it. Before init the fields hold neutral values, such as 1 for the
 * counts, and deInit leaves them untouched.
 */
#include "vx/gp/SystemInfo.h"

#include "linux/SystemInfoOSImpl.h"
#include "vx/gp/CPUCaps.h"
#include "vx/gp/SystemInfo2.h"

#include <cstring>
#include <utility>

namespace VX::GP
{

std::uint32_t SystemInfo::s_nProcessingUnits = 1;
std::uint32_t SystemInfo::s_nCores = 1;
std::uint32_t SystemInfo::s_nPackages = 1;
std::uint32_t SystemInfo::s_nCoresPerPackage = 1;
std::uint32_t SystemInfo::s_nUnitsPerCore = 1;
std::uint32_t SystemInfo::s_eSIMDSupport = 0;
std::uint32_t SystemInfo::s_nFeatures = 0;
std::uint32_t SystemInfo::s_nVendor = 0;
std::uint32_t SystemInfo::s_nProcessorType = 0;
std::uint32_t SystemInfo::s_nFamily = 0;
std::uint32_t SystemInfo::s_nModel = 0;
std::uint32_t SystemInfo::s_nRevision = 0;
std::string SystemInfo::s_strProcessorName;
std::uint32_t SystemInfo::s_nOSType = 0;
std::uint32_t SystemInfo::s_nOSMajor = 0;
std::uint32_t SystemInfo::s_nOSMinor = 0;
std::uint32_t SystemInfo::s_nOSMicro = 0;
std::uint32_t SystemInfo::s_nOSLanguage = eLanguageOther;
std::uint32_t SystemInfo::s_nOSLocale = eLanguageOther;
std::string SystemInfo::s_strComputerName;

namespace
{

struct tLanguageCode
{
    const char* m_strPrefix;
    std::uint32_t m_nCode;
};

constexpr tLanguageCode s_aLanguages[] = {
    {"en", SystemInfo::eLanguageEnglish}, {"fr", SystemInfo::eLanguageFrench},
    {"de", SystemInfo::eLanguageGerman},  {"ja", SystemInfo::eLanguageJapanese},
    {"es", SystemInfo::eLanguageSpanish}, {"it", SystemInfo::eLanguageItalian},
};

} // namespace

// Compares the first two characters only, case-sensitively, so "en_US" and "en-GB" both give
// English. Null, empty and unlisted identifiers give eLanguageOther.
std::uint32_t convertMacLocaleToSystemLanguage(const char* identifier)
{
    if (identifier == nullptr)
        return SystemInfo::eLanguageOther;
    for (const tLanguageCode& entry : s_aLanguages)
        if (std::strncmp(identifier, entry.m_strPrefix, 2) == 0)
            return entry.m_nCode;
    return SystemInfo::eLanguageOther;
}

bool SystemInfo::init()
{
    s_nRevision = 0;
    s_eSIMDSupport = 0;
    // The counts SystemInfo2 gives, read without /proc/cpuinfo where the processor describes itself (the
    // service reads them at every start); SystemInfo2 gathers its own facts when first asked.
    DETAIL::SystemInfoOSImpl::tCPUFacts facts;
    const bool read = DETAIL::SystemInfoOSImpl::readCPUCounts(facts);
    // Less than one core per package counts as one package, which avoids dividing by zero. 16
    // cores at 8 per package give 2; 4 cores at 8 give 0, which the check below rejects.
    const std::uint32_t packages = !read ? 0
                                   : facts.m_nCoresPerPackage < 1
                                       ? 1
                                       : facts.m_nPhysicalCores / facts.m_nCoresPerPackage;
    const std::uint32_t physical = read ? facts.m_nPhysicalCores : 0;
    const std::uint32_t logical = read ? facts.m_nLogicalCores : 0;
    // Guarantees at least one package, one core per package and one unit per core, so the
    // divisions further down have non-zero divisors and results.
    const bool consistent = packages != 0 && physical >= packages && logical >= physical;

    if (consistent)
    {
        s_nProcessingUnits = logical;
        s_nCores = physical;
    }
    else
        DETAIL::SystemInfoOSImpl::readHostProcessors(s_nProcessingUnits, s_nCores);

    // Has to run before the block below: the consistent branch overwrites the per-package and
    // per-core counts and the name written here, while the other branch divides by this
    // s_nCoresPerPackage.
    IA32::getCPUCaps(s_eSIMDSupport, s_nFeatures, s_nCoresPerPackage, s_nUnitsPerCore, s_nVendor,
                     s_nProcessorType, s_nFamily, s_nModel, s_nRevision, s_strProcessorName);

    if (consistent)
    {
        s_nPackages = packages;
        // For example 2 packages, 16 cores and 32 logical processors give 8 cores per package and
        // 2 units per core.
        s_nCoresPerPackage = s_nCores / s_nPackages;
        s_nUnitsPerCore = s_nProcessingUnits / s_nCores;
        s_strProcessorName = std::move(facts.m_strName);
    }
    else
    {
        // More cores per package reported than cores counted must not give no package at all.
        s_nPackages = s_nCores / s_nCoresPerPackage;
        if (s_nPackages == 0)
            s_nPackages = 1;
    }

    s_nOSType = s_nOSTypeThisPlatform;
    const VersionNumber& os = SystemInfo2::getOSVersion();
    s_nOSMajor = os.m_nMajor;
    s_nOSMinor = os.m_nMinor;
    s_nOSMicro = os.m_nPatch;

    s_nOSLanguage = eLanguageOther;
    const std::string language = DETAIL::SystemInfoOSImpl::preferredLanguage();
    if (!language.empty())
        s_nOSLanguage = convertMacLocaleToSystemLanguage(language.c_str());
    s_nOSLocale = convertMacLocaleToSystemLanguage(DETAIL::SystemInfoOSImpl::localeIdentifier().c_str());

    DETAIL::SystemInfoOSImpl::readComputerName(s_strComputerName);
    return true;
}

bool SystemInfo::deInit()
{
    return true;
}

} // namespace VX::GP
