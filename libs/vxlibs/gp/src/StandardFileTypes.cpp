/*
 * Registers the standard file types and groups from two tables and can take them out again. init
 * runs through the tables inside one registration batch and then stores the batch, the handles and
 * the counts in the shared registry state. deInit unregisters that batch and resets the state. The
 * mutex guards the direct accesses to this state but is not held here during the registration
 * calls.
 */
#include "vx/gp/FileTypeManager.h"

#include "FileText.h"
#include "FileTypeRegistry.h"

#include <initializer_list>

namespace VX::GP
{
namespace
{

// One standard type. Both lists need at least one entry, because init dereferences their first
// element without a test.
struct StdTypeRow
{
    const char* name;
    const char* descr;
    std::initializer_list<const char*> extensions;
    std::initializer_list<FileTypeMacMagic> codes;
};

// The standard types in the order of `eStdFileType`; names and descriptions are keys of the library
// text domain.
const StdTypeRow s_aStdTypeRows[] = {
    {"Unknown", "All Files", {"*"}, {makeFourCC("????")}},
    {"Directory", "Directories", {"*"}, {makeFourCC("????")}},
    {"Volume", "Volumes", {"*"}, {makeFourCC("????")}},
    {"WAV File", "WAV Files", {"wav"}, {makeFourCC("WAVE"), makeFourCC("WAV "), makeFourCC(".WAV")}},
    {"AIFF File", "AIFF Files", {"aif", "aiff"}, {makeFourCC("AIFF")}},
    {"SD2 File", "SD2 Files", {"sd2"}, {makeFourCC("Sd2f")}},
    {"MIDI File", "MIDI Files", {"mid"}, {makeFourCC("Midi")}},
    {"Executable File", "Executable Files", {"app"}, {makeFourCC("APPL")}},
    {"Dynamic Link Library", "Dynamic Link Libraries", {"dylib"}, {makeFourCC("BNDL"), makeFourCC("aPcs")}},
    {"GIF File", "GIF Files", {"gif"}, {makeFourCC("GIF ")}},
    {"Bitmap File", "Bitmap Files", {"bmp"}, {makeFourCC("BMPf")}},
    {"Picture File", "Picture Files", {"pic"}, {makeFourCC("PICT")}},
    {"JPEG File", "JPEG Files", {"jpeg", "jpg", "jpe", "jfif", "jif"}, {makeFourCC("JPEG")}},
    {"PNG File", "PNG Files", {"png"}, {makeFourCC("PNGf")}},
    {"True Type Font", "True Type Fonts", {"ttf"}, {makeFourCC("tfil")}},
    {"XML File", "XML Files", {"xml"}, {makeFourCC("????")}},
};
// init uses the enum value as row index, so a missing row would leave a type without data. This
// checks the count only; the order has to be kept by hand.
static_assert(sizeof(s_aStdTypeRows) / sizeof(s_aStdTypeRows[0]) == FileTypeManager::eNumStdFileTypes);

// One standard group. An empty member list is valid and registers a group without standard types.
struct StdGroupRow
{
    const char* name;
    const char* descr;
    std::initializer_list<FileTypeManager::eStdFileType> members;
};

// Standard groups 1 to 4; group 0 is the own group of the type "Unknown".
const StdGroupRow s_aStdGroupRows[] = {
    {"Audio File", "Audio Files", {FileTypeManager::eWAV, FileTypeManager::eAIFF, FileTypeManager::eSD2}},
    {"Sample File", "Sample Files", {}},
    {"Bitmap File", "Bitmap Files", {}},
    {"Midi Sequence", "Midi Sequences", {FileTypeManager::eMIDI}},
};

} // namespace

bool FileTypeManager::init()
{
    {
        // The flag is tested and set under one lock, so only one caller goes on to register;
        // others return true at once. The inner block releases the mutex before the registration
        // calls.
        std::lock_guard<std::mutex> lock(DETAIL::s_mtxTypesGroups);
        if (DETAIL::s_aTypeRegistry.m_bInit)
            return true;
        DETAIL::s_aTypeRegistry.m_bInit = true;
    }

    // Everything up to endRegister belongs to this batch, whose handle is all deInit needs to
    // remove it.
    const RegistrationHandle batch = beginRegister();
    std::array<FileTypeHandle, eNumStdFileTypes> types{};
    std::array<FileTypeGroupHandle, eNumStdGroupTypes> groups{};
    for (int i = 0; i < eNumStdFileTypes; ++i)
    {
        const StdTypeRow& row = s_aStdTypeRows[i];
        const std::string name = DETAIL::libraryText(row.name);
        const std::string descr = DETAIL::libraryText(row.descr);
        FileTypeHandle type =
            registerType(name.c_str(), descr.c_str(), *row.extensions.begin(), *row.codes.begin());
        // Stored even when null, so that the group loop can tell which types failed.
        types[std::size_t(i)] = type;
        if (type == nullptr)
            continue;
        // The first entry already went in with registerType. For JPEG that is "jpeg", and this
        // loop adds "jpg", "jpe", "jfif" and "jif".
        for (auto it = row.extensions.begin() + 1; it != row.extensions.end(); ++it)
            addExtension(type, *it);
        for (auto it = row.codes.begin() + 1; it != row.codes.end(); ++it)
            addMacMagic(type, *it);
    }
    groups[eAllFiles] = FileTypeGroupHandle(types[eUnknown]);
    for (int i = 1; i < eNumStdGroupTypes; ++i)
    {
        // Group 0 has no row, so group 1 uses row 0 and group 4 uses row 3.
        const StdGroupRow& row = s_aStdGroupRows[i - 1];
        const std::string name = DETAIL::libraryText(row.name);
        const std::string descr = DETAIL::libraryText(row.descr);
        FileTypeGroupHandle group = registerGroup(name.c_str(), descr.c_str());
        groups[std::size_t(i)] = group;
        if (!group)
            continue;
        // A type that failed to register is left out, and the group keeps its other members.
        for (eStdFileType member : row.members)
            if (types[member] != nullptr)
                addToGroup(group, types[member]);
    }
    endRegister(batch);

    // Handles and counts are published together. The counts are the full sizes of the collections
    // at this moment.
    std::lock_guard<std::mutex> lock(DETAIL::s_mtxTypesGroups);
    auto& reg = DETAIL::s_aTypeRegistry;
    reg.m_hStdRegistration = batch;
    reg.m_hStdTypes = types;
    reg.m_hStdGroups = groups;
    reg.m_nStdTypeHandles = int(reg.m_collTypes.size());
    reg.m_nStdGroupHandles = int(reg.m_collGroups.size());
    return true;
}

void FileTypeManager::deInit()
{
    // Copied under the lock and used after its release, as unregister is called without the mutex
    // held.
    RegistrationHandle batch;
    {
        std::lock_guard<std::mutex> lock(DETAIL::s_mtxTypesGroups);
        if (!DETAIL::s_aTypeRegistry.m_bInit)
            return;
        batch = DETAIL::s_aTypeRegistry.m_hStdRegistration;
    }
    unregister(batch);

    std::lock_guard<std::mutex> lock(DETAIL::s_mtxTypesGroups);
    // Whatever later batches left registered goes too, so that a later `init` starts from scratch.
    DETAIL::s_aTypeRegistry = DETAIL::TypeRegistryState{};
}

} // namespace VX::GP
