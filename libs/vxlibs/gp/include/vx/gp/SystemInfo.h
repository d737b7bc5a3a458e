#pragma once

#include <cstdint>
#include <string>

namespace VX::GP
{

/// Facts about the processor and the operating system, gathered once by `init` during the library's
/// start-up and only read afterwards.
class SystemInfo
{
public:
    /// Bits of `s_eSIMDSupport`.
    enum eSIMDSupport : std::uint32_t
    {
        eSIMDMMX = 0x001,
        eSIMDSSE = 0x002,
        eSIMD3DNowExt = 0x004,
        eSIMDSSE2 = 0x008,
        eSIMDSSE3 = 0x010,
        eSIMDSSSE3 = 0x020,
        eSIMDSSE4a = 0x040,
        eSIMDSSE41 = 0x080,
        eSIMDSSE42 = 0x100,
        eSIMDAVX = 0x200,
    };

    /// Bits of `s_nFeatures`.
    enum eFeature : std::uint32_t
    {
        eFeatureHyperThreading = 0x01, ///< more than one logical unit per core (Intel)
        eFeatureLongMode = 0x02,
        eFeatureNoExecute = 0x04,
        eFeatureMultiCore = 0x08, ///< more than one core per package
        eFeatureCmpXchg16b = 0x10,
    };

    enum eVendor : std::uint32_t
    {
        eVendorOther = 0,
        eVendorIntel = 1,
        eVendorAMD = 2,
        eVendorCyrix = 5,
        eVendorTransmeta = 6,
    };

    /// Language codes of `s_nOSLanguage` and `s_nOSLocale`.
    enum eLanguage : std::uint32_t
    {
        eLanguageEnglish = 0,
        eLanguageFrench = 1,
        eLanguageGerman = 2,
        eLanguageJapanese = 3,
        eLanguageSpanish = 4,
        eLanguageOther = 5,
        eLanguageItalian = 6,
    };

    static constexpr std::uint32_t s_nOSTypeThisPlatform = 4;

    /// Gathers the facts; true.
    static bool init();
    /// Does nothing; true.
    static bool deInit();

    static std::uint32_t s_nProcessingUnits;
    static std::uint32_t s_nCores;
    static std::uint32_t s_nPackages;
    static std::uint32_t s_nCoresPerPackage;
    static std::uint32_t s_nUnitsPerCore;
    static std::uint32_t s_eSIMDSupport;
    static std::uint32_t s_nFeatures;
    static std::uint32_t s_nVendor;
    static std::uint32_t s_nProcessorType;
    static std::uint32_t s_nFamily;
    static std::uint32_t s_nModel;
    static std::uint32_t s_nRevision;
    static std::string s_strProcessorName;
    static std::uint32_t s_nOSType;
    static std::uint32_t s_nOSMajor;
    static std::uint32_t s_nOSMinor;
    static std::uint32_t s_nOSMicro;
    static std::uint32_t s_nOSLanguage;
    static std::uint32_t s_nOSLocale;
    static std::string s_strComputerName;
};

/// The language code of a locale identifier by its first two characters ("ja_JP" gives 3); 5 for any
/// other identifier.
std::uint32_t convertMacLocaleToSystemLanguage(const char* identifier);

} // namespace VX::GP
