/*
 * Collects facts about the user identity, the application, the system and the hardware and
 * registers them with the event queue as super properties. Machine and application facts are read
 * during the call and stored as fixed values; the current time and the time since start are
 * registered as callbacks instead, so each call of them yields a fresh number. The functions keep
 * no state of their own: everything goes into the queue that is passed in.
 */
#include "SuperProperties.h"

#include "Configuration.h"
#include "EventQueueManager.h"
#include "Identity.h"
#include "vx/gp/Application.h"
#include "vx/gp/SystemInfo2.h"
#include "vx/gp/VolumeInfo.h"
#include "vx/gp/VolumeManager.h"
#include "vx/uret/Constants.h"

#include <cerrno>
#include <sys/random.h>

namespace vx::uret
{
namespace
{

namespace property = constants::property;
using VX::GP::SystemInfo2;

/// The architecture this client is built for.
constexpr const char* appArchitecture()
{
#if defined(__x86_64__)
    return constants::value::arch_x64;
#elif defined(__aarch64__)
    return constants::value::arch_arm_v8;
#elif defined(__i386__)
    return constants::value::arch_ia32;
#elif defined(__arm__)
    return constants::value::arch_arm_v7;
#else
    return constants::value::arch_unknown;
#endif
}

// Selects the signed 64-bit alternative of PropertyValue, so these numbers reach JSON as signed
// integers. 8192 stays 8192, but a value of 2^63 or more would turn negative.
PropertyValue signedValue(std::uint64_t value)
{
    return static_cast<std::int64_t>(value);
}

void addHardwareProperties(EventQueueManager& queue)
{
    queue.addSuperProperty(property::cpu_name, SystemInfo2::getCPUName());
    queue.addSuperProperty(property::cpu_speed, signedValue(SystemInfo2::getCPUSpeedMHz()));
    queue.addSuperProperty(property::cpu_packs, signedValue(SystemInfo2::getCPUPackages()));
    queue.addSuperProperty(property::cpu_physical_cores, signedValue(SystemInfo2::getCPUPhysicalCores()));
    queue.addSuperProperty(property::cpu_logical_cores, signedValue(SystemInfo2::getCPULogicalCores()));
    // The shift divides by 1048576, turning bytes into MiB: 8589934592 becomes 8192.
    queue.addSuperProperty(property::ram_size, signedValue(SystemInfo2::getSystemMemory() >> 20));

    const std::vector<std::string>& gpuNames = SystemInfo2::getGPUNames();
    const std::vector<std::uint64_t>& gpuMemory = SystemInfo2::getGPUMemorySizes();
    // Both arrays keep the order of the system's lists, and the count is taken from the names
    // alone. With empty lists the count is 0 and the arrays are still registered, empty.
    PropertyArray names(gpuNames.begin(), gpuNames.end());
    PropertyArray sizes;
    for (std::uint64_t bytes : gpuMemory)
        sizes.push_back(signedValue(bytes / 1048576));
    queue.addSuperProperty(property::gpu_count, signedValue(gpuNames.size()));
    queue.addSuperProperty(property::gpu_names, names);
    queue.addSuperProperty(property::gpu_memory_sizes, sizes);
    const VX::GP::VersionNumber& openGL = SystemInfo2::getOpenGLVersion();
    queue.addSuperProperty(property::opengl_version_major, signedValue(openGL.m_nMajor));
    queue.addSuperProperty(property::opengl_version_minor, signedValue(openGL.m_nMinor));

    std::int64_t diskCount = 0;
    std::uint64_t freeKiB = 0;
    std::uint64_t totalKiB = 0;
    const unsigned volumes = VX::GP::VolumeManager::getNumVolumes();
    for (unsigned i = 0; i < volumes; ++i)
    {
        VX::GP::VolumeInfo info;
        // A volume that cannot be read or is not a local disk is left out of the count and of both
        // sums, so the three disk properties describe the same set of volumes.
        if (!VX::GP::VolumeManager::getVolumeInfo(i, info) ||
            info.m_nKind != VX::GP::VolumeInfo::eKindLocalDisk)
            continue;
        ++diskCount;
        freeKiB += info.getFreeSpace();
        totalKiB += info.getTotalSpace();
    }
    // The sums stay whole KiB up to here and are scaled once, so no rounding builds up per disk:
    // 524288 KiB gives 0.5.
    constexpr double s_fKiBToGiB = 1.0 / 1048576.0;
    queue.addSuperProperty(property::disk_count, diskCount);
    queue.addSuperProperty(property::disk_free, static_cast<double>(freeKiB) * s_fKiBToGiB);
    queue.addSuperProperty(property::disk_total, static_cast<double>(totalKiB) * s_fKiBToGiB);
}

} // namespace

std::int64_t getUnixSeconds(std::chrono::system_clock::time_point time)
{
    // Integer division cuts toward zero: 1999999 microseconds give 1, and -1500000, a time before
    // the epoch, gives -1.
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    return micro / 1000000;
}

std::uint32_t drawSessionId()
{
    std::uint32_t number = 0;
    ssize_t got = -1;
    // A signal can interrupt the call before it delivers anything, so EINTR is tried again, while
    // any other error ends the loop. A short read counts as a failure below, so a partly filled
    // number is not returned.
    do
        got = ::getrandom(&number, sizeof number, 0);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof number) ? number : 0;
}

void addStandardSuperProperties(EventQueueManager& queue, VX::GP::VersionNumber version,
                                ApplicationFlavour flavour, std::chrono::system_clock::time_point startTime)
{
    queue.addDynSuperProperty(property::time, [](void*)
                              { return PropertyValue(getUnixSeconds(std::chrono::system_clock::now())); });
    // Generated once and then split, so that the id and the source stored under hashing belong to
    // the same identity; a second call could draw a different random UUID.
    const std::pair<std::string, std::string> id = ident::generateTrackingUserId();
    queue.addSuperProperty(property::hashing, id.second);
    queue.addSuperProperty(property::distinct_id, id.first);
    queue.addSuperProperty(property::session_id, static_cast<std::int64_t>(drawSessionId()));
    queue.addSuperProperty(
        property::uret_version,
        vx::commons::toString(vx::commons::toVersionNumberFromBoostVersion(s_nUretVersionPacked), 3));
    queue.addSuperProperty(property::uret_machine_id, cfg::acquireUUID(cfg::s_strMachineIdKey));

    queue.addSuperProperty(property::app_name, std::string(VX::GP::Application::getName()));
    queue.addSuperProperty(property::app_version_major, signedValue(version.m_nMajor));
    queue.addSuperProperty(property::app_version_minor, signedValue(version.m_nMinor));
    queue.addSuperProperty(property::app_version_micro, signedValue(version.m_nPatch));
    queue.addSuperProperty(property::app_version_build, signedValue(version.m_nBuild));
    queue.addSuperProperty(property::app_flavour, getFlavourText(flavour));

    const VX::GP::VersionNumber& os = SystemInfo2::getOSVersion();
    queue.addSuperProperty(property::os_name, std::string(constants::value::os_linux));
    queue.addSuperProperty(property::os_version_major, signedValue(os.m_nMajor));
    queue.addSuperProperty(property::os_version_minor, signedValue(os.m_nMinor));
    queue.addSuperProperty(property::os_version_micro, signedValue(os.m_nPatch));
    queue.addSuperProperty(property::os_version_build, signedValue(os.m_nBuild));
    queue.addSuperProperty(property::os_architecture,
                           SystemInfo2::getOSTargetISAString(SystemInfo2::getOSTargetISA()));
    // This is fixed at compile time, so a 32-bit build on a 64-bit system reports its own
    // architecture here, whatever os_architecture says.
    queue.addSuperProperty(property::app_architecture, std::string(appArchitecture()));
    queue.addSuperProperty(property::device_type,
                           SystemInfo2::getDeviceTypeString(SystemInfo2::getDeviceType()));

    addHardwareProperties(queue);

    // startTime is captured by value because the callback outlives this call. The division drops
    // the fraction, so 2999999 microseconds after the start count as 2.
    queue.addDynSuperProperty(property::time_since_start,
                              [startTime](void*)
                              {
                                  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::system_clock::now() - startTime);
                                  return PropertyValue(static_cast<std::int64_t>(elapsed.count() / 1000000));
                              });
}

} // namespace vx::uret
