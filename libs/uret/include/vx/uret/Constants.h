/*
 * Defines the fixed texts of usage events as compile-time C strings, so that programs recording
 * events spell them alike. An event takes its name from `event`, its keys from `property` and, for
 * keys with a fixed set of answers, its values from `value`. Nothing here ties a value to its key
 * or checks a unit; that is left to the code that records the event. Renaming a constant affects
 * only source code, while changing its text changes the recorded data. The constants are pointers,
 * so compare their contents, not the pointers with ==.
 */
#pragma once

/// The vocabulary of usage events: property names, event names and value texts. The client sends only
/// some of them itself; the rest are there for the programs that record events.
namespace vx::uret::constants
{

namespace property
{
// Library and identity.
constexpr const char* uret_version = "URET version";
constexpr const char* uret_machine_id = "URET machine id";
constexpr const char* session_id = "Session ID";
constexpr const char* time = "time";
// The unit is part of the key's text, here and in the hardware keys below. The number recorded has
// to be in that unit already, because nothing converts it.
constexpr const char* time_since_start = "Time since app start (seconds)";
constexpr const char* hashing = "Hashing";
// This key and the two after it are spelled like identifiers, not like the readable labels around
// them, so their case and underscore matter.
constexpr const char* distinct_id = "distinct_id";
// The key "alias" shares its C++ name with event::alias, whose text is "$create_alias". Keep the
// namespace in front: with using-directives for both, the bare name is ambiguous.
constexpr const char* alias = "alias";
constexpr const char* token = "token";
// Application.
constexpr const char* app_name = "App name";
// A version is split over four keys, so its parts can be compared as numbers; joined as text, "10"
// would sort before "9".
constexpr const char* app_version_major = "App version major";
constexpr const char* app_version_minor = "App version minor";
constexpr const char* app_version_micro = "App version micro";
constexpr const char* app_version_build = "App version build";
constexpr const char* app_flavour = "App flavour";
constexpr const char* app_architecture = "App architecture";
// Operating system.
constexpr const char* os_name = "OS name";
constexpr const char* os_version_major = "OS version major";
constexpr const char* os_version_minor = "OS version minor";
constexpr const char* os_version_micro = "OS version micro";
constexpr const char* os_version_build = "OS version build";
constexpr const char* os_architecture = "OS architecture";
constexpr const char* device_type = "Device type";
// Hardware.
constexpr const char* cpu_name = "CPU name";
constexpr const char* cpu_speed = "CPU speed (MHz)";
constexpr const char* cpu_packs = "CPU packs";
constexpr const char* cpu_physical_cores = "CPU physical cores";
constexpr const char* cpu_logical_cores = "CPU logical cores";
// Counted in units of 1024 * 1024 bytes: 16 GiB of memory is 16384.
constexpr const char* ram_size = "RAM size (MiB)";
constexpr const char* gpu_count = "GPU count";
constexpr const char* gpu_names = "GPU names";
constexpr const char* gpu_memory_sizes = "GPU memory sizes (MiB)";
constexpr const char* opengl_version_major = "OpenGL version major";
constexpr const char* opengl_version_minor = "OpenGL version minor";
constexpr const char* disk_count = "Disk count";
// Disk sizes are in GiB, unlike memory, which is in MiB. A disk sold as 500 GB has 500,000,000,000
// bytes, about 465.7 GiB.
constexpr const char* disk_free = "Disk free (GiB)";
constexpr const char* disk_total = "Disk total (GiB)";
// Host and plug-in.
constexpr const char* plugin_type = "PlugIn Type";
constexpr const char* instance_count = "Instance count";
constexpr const char* screen_resolution_x = "Screen resolution x";
constexpr const char* screen_resolution_y = "Screen resolution y";
constexpr const char* instance_id = "Instance ID";
constexpr const char* editors_open_count = "Editors open count";
constexpr const char* host_name = "Host name";
constexpr const char* host_version = "Host version";
// Devices, audio and editing.
constexpr const char* devices_connected = "Connected devices";
constexpr const char* devices_active = "Active devices";
constexpr const char* devices_used = "Used devices";
constexpr const char* sample_rate = "Sample rate";
constexpr const char* buffer_size = "Buffer size";
constexpr const char* input_channel_count = "Input channel count";
constexpr const char* sidechain_channel_count = "Sidechain channel count";
constexpr const char* output_channel_count = "Output channel count";
constexpr const char* undo_count = "Undo count";
constexpr const char* redo_count = "Redo count";
constexpr const char* content_type = "Content type";
} // namespace property

namespace event
{
// The only event text with a leading "$" and an underscore; the others are plain labels.
constexpr const char* alias = "$create_alias";
constexpr const char* start = "Application start";
constexpr const char* end = "Application end";
constexpr const char* content_load = "Content load";
constexpr const char* content_save = "Content save";
constexpr const char* chunk_load = "Chunk load";
constexpr const char* chunk_save = "Chunk save";
constexpr const char* editor_open = "Editor open";
constexpr const char* editor_close = "Editor close";
constexpr const char* opt_out = "Opt out";
} // namespace event

namespace value
{
constexpr const char* os_windows = "windows";
constexpr const char* os_linux = "linux";
constexpr const char* os_osx = "osx";
constexpr const char* os_freebsd = "freebsd";
constexpr const char* os_ios = "ios";
// The same text as arch_unknown, so only the key tells the two apart. device_type_unknown is
// "Unknown" with a capital, which an exact comparison treats as different.
constexpr const char* os_unknown = "unknown";

// Both app_architecture and os_architecture can take these values, and they may differ: a 32-bit
// program on a 64-bit system is IA32 on x64.
constexpr const char* arch_ia32 = "IA32";
constexpr const char* arch_x64 = "x64";
constexpr const char* arch_arm_v7 = "ARM v7";
constexpr const char* arch_arm_v8 = "ARM v8";
constexpr const char* arch_unknown = "unknown";

constexpr const char* flavour_test = "Test";
constexpr const char* flavour_beta = "Beta";
constexpr const char* flavour_demo = "Demo";
constexpr const char* flavour_productive = "Productive";

constexpr const char* device_type_desktop = "Desktop";
constexpr const char* device_type_laptop = "Laptop";
constexpr const char* device_type_mobile = "Mobile";
constexpr const char* device_type_unknown = "Unknown";

// Values for property::plugin_type, with "Standalone" covering a program that runs without a host.
constexpr const char* plugin_type_standalone = "Standalone";
constexpr const char* plugin_type_vst = "VST";
constexpr const char* plugin_type_au = "AU";
constexpr const char* plugin_type_aax = "AAX";
} // namespace value

} // namespace vx::uret::constants
