/*
 * Keeps the process-wide registry of file types and groups and answers lookups by extension, Mac
 * code or standard index. Registration runs in batches: beginRegister notes the current list
 * sizes, registerGroup and registerType append, endRegister closes the batch, and unregister later
 * cuts the lists back to the noted sizes. The registry owns the descriptors and hands out pointers
 * to them, which stay valid while the lists grow but not after their batch is unregistered.
 */
#include "vx/gp/FileTypeManager.h"

#include "FileText.h"
#include "FileTypeRegistry.h"

#include <algorithm>

namespace VX::GP
{
namespace DETAIL
{

// Not recursive: a method holding it must not call another one that locks it.
std::mutex s_mtxTypesGroups;
TypeRegistryState s_aTypeRegistry;

} // namespace DETAIL

using DETAIL::s_aTypeRegistry;
using DETAIL::s_mtxTypesGroups;

bool FileTypeManager::isInitialized()
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    return s_aTypeRegistry.m_bInit;
}

// Opens a batch, or returns a default handle if one is already open. With 5 types and 2 groups
// registered and a count of 1, the handle holds index 1 and positions 5 and 2, and the count
// becomes 2.
FileTypeManager::RegistrationHandle FileTypeManager::beginRegister()
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    auto& reg = s_aTypeRegistry;
    if (reg.m_nCurrentRegistrationPosType >= 0 || reg.m_nCurrentRegistrationPosGroup >= 0)
        return RegistrationHandle{};
    reg.m_nCurrentRegistrationPosType = int(reg.m_collTypes.size());
    reg.m_nCurrentRegistrationPosGroup = int(reg.m_collGroups.size());
    RegistrationHandle handle{reg.m_nRegistrationCount, reg.m_nCurrentRegistrationPosType,
                              reg.m_nCurrentRegistrationPosGroup};
    ++reg.m_nRegistrationCount;
    return handle;
}

// Closes the batch only for the handle that opened it. A second call with the same handle fails,
// because the positions are back at -1.
bool FileTypeManager::endRegister(const RegistrationHandle& handle)
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    auto& reg = s_aTypeRegistry;
    if (handle.m_nIndex < 0 || handle.m_nTypeCount != reg.m_nCurrentRegistrationPosType ||
        handle.m_nGroupCount != reg.m_nCurrentRegistrationPosGroup ||
        reg.m_nRegistrationCount != handle.m_nIndex + 1)
        return false;
    reg.m_nCurrentRegistrationPosType = -1;
    reg.m_nCurrentRegistrationPosGroup = -1;
    return true;
}

// Batches can only be removed last in, first out, and not while one is open. With batches 0 and 1
// registered the count is 2, so handle 0 is refused (2 != 0 + 1) until handle 1 has been removed.
bool FileTypeManager::unregister(const RegistrationHandle& handle)
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    auto& reg = s_aTypeRegistry;
    if (!handle.isValid() || reg.m_nCurrentRegistrationPosType >= 0 ||
        reg.m_nCurrentRegistrationPosGroup >= 0 || reg.m_nRegistrationCount <= 0 ||
        reg.m_nRegistrationCount != handle.m_nIndex + 1 ||
        std::size_t(handle.m_nTypeCount) > reg.m_collTypes.size() ||
        std::size_t(handle.m_nGroupCount) > reg.m_collGroups.size())
        return false;

    // Groups of earlier batches must not keep pointers to the types freed here.
    const auto firstFreed = reg.m_collTypes.begin() + handle.m_nTypeCount;
    // Compares addresses with the tail of m_collTypes, so the groups have to be cleaned before
    // that list is resized.
    auto isFreed = [&](FileTypeHandle type)
    {
        return std::any_of(firstFreed, reg.m_collTypes.end(),
                           [type](const std::unique_ptr<FileTypeDescr>& p) { return p.get() == type; });
    };
    for (int i = 0; i < handle.m_nGroupCount; ++i)
    {
        auto& members = reg.m_collGroups[std::size_t(i)]->m_collTypes;
        members.erase(std::remove_if(members.begin(), members.end(), isFreed), members.end());
    }
    reg.m_collGroups.resize(std::size_t(handle.m_nGroupCount));
    reg.m_collTypes.resize(std::size_t(handle.m_nTypeCount));
    --reg.m_nRegistrationCount;
    return true;
}

// Needs an initialized registry and an open batch, otherwise returns null; registerType relies on
// this check for its own preconditions.
FileTypeGroupHandle FileTypeManager::registerGroup(const char* name, const char* descr)
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    auto& reg = s_aTypeRegistry;
    if (!reg.m_bInit || reg.m_nCurrentRegistrationPosType < 0 || name == nullptr || descr == nullptr)
        return nullptr;
    auto group = std::make_unique<FileTypeGroupDescr>();
    group->m_strName = name;
    group->m_strDescr = descr;
    reg.m_collGroups.push_back(std::move(group));
    return reg.m_collGroups.back().get();
}

// Every type gets a group of its own with the same name and description, holding the type as its
// first member.
FileTypeHandle FileTypeManager::registerType(const char* name, const char* descr, const char* extension,
                                             const FileTypeMacMagic& magic)
{
    if (extension == nullptr)
        return nullptr;
    FileTypeGroupHandle ownGroup = registerGroup(name, descr);
    if (!ownGroup)
        return nullptr;

    // Locked only now, since registerGroup has taken and released the same mutex itself.
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    auto& reg = s_aTypeRegistry;
    auto type = std::make_unique<FileTypeDescr>();
    type->m_strName = name;
    type->m_strDescr = descr;
    type->m_collExtensions.emplace_back(extension);
    type->m_collMacMagic.push_back(magic);
    type->m_hGroup = ownGroup;
    reg.m_collTypes.push_back(std::move(type));
    FileTypeHandle handle = reg.m_collTypes.back().get();
    // Handles are const for callers; the registry casts that away to edit descriptors it owns.
    const_cast<FileTypeGroupDescr*>(ownGroup.get())->m_collTypes.push_back(handle);
    return handle;
}

// The type ends up in two groups: its own and the given one. An empty group handle just skips the
// second.
FileTypeHandle FileTypeManager::registerType(const char* name, const char* descr, const char* extension,
                                             const FileTypeMacMagic& magic, FileTypeGroupHandle group)
{
    FileTypeHandle type = registerType(name, descr, extension, magic);
    if (type != nullptr && group)
        addToGroup(group, type);
    return type;
}

// The group must not be null. Duplicates are not checked, so adding a type twice lists it twice.
void FileTypeManager::addToGroup(FileTypeGroupHandle group, FileTypeHandle type)
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    const_cast<FileTypeGroupDescr*>(group.get())->m_collTypes.push_back(type);
}

// Neither argument may be null. Store the extension without its dot, since determineType strips
// the dot before the lookup.
void FileTypeManager::addExtension(FileTypeHandle type, const char* extension)
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    const_cast<FileTypeDescr*>(type)->m_collExtensions.emplace_back(extension);
}

void FileTypeManager::addMacMagic(FileTypeHandle type, FileTypeMacMagic magic)
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    const_cast<FileTypeDescr*>(type)->m_collMacMagic.push_back(magic);
}

// Returns null for an index out of range, and also for a standard type that has not been set yet.
FileTypeHandle FileTypeManager::getStdType(eStdFileType type)
{
    if (type < 0 || type >= eNumStdFileTypes)
        return nullptr;
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    return s_aTypeRegistry.m_hStdTypes[type];
}

FileTypeGroupHandle FileTypeManager::getStdGroup(eStdGroupType group)
{
    if (group < 0 || group >= eNumStdGroupTypes)
        return nullptr;
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    return s_aTypeRegistry.m_hStdGroups[group];
}

// An empty handle stands for the group of all files.
const FileTypeGroupDescr* FileTypeManager::getGroupDescrFor(FileTypeGroupHandle group)
{
    if (group)
        return group.get();
    return getStdGroup(eAllFiles).get();
}

// Three outcomes: the single type with this extension, the eUnknown type if there is none, or null
// if the registry is not initialized or the extension is ambiguous.
FileTypeHandle FileTypeManager::getUniqueTypeForExtension(const std::string& extension)
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    const auto& reg = s_aTypeRegistry;
    if (!reg.m_bInit)
        return nullptr;
    FileTypeHandle found = nullptr;
    for (const auto& type : reg.m_collTypes)
    {
        for (const auto& candidate : type->m_collExtensions)
        {
            if (!DETAIL::equalsNoCase(extension, candidate))
                continue;
            // A second hit makes the answer ambiguous, even if it comes from the same type listing
            // the extension twice.
            if (found != nullptr)
                return nullptr;
            found = type.get();
        }
    }
    return found != nullptr ? found : reg.m_hStdTypes[eUnknown];
}

FileTypeHandle FileTypeManager::getUniqueTypeForMacMagic(FileTypeMacMagic magic)
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    const auto& reg = s_aTypeRegistry;
    FileTypeHandle unknown = reg.m_hStdTypes[eUnknown];
    if (unknown == nullptr)
        return nullptr;
    // Checked before the scan, so the unknown type's own first code yields that type even if
    // others carry it too.
    if (!unknown->m_collMacMagic.empty() && unknown->m_collMacMagic.front() == magic)
        return unknown;
    FileTypeHandle found = nullptr;
    for (const auto& type : reg.m_collTypes)
    {
        const auto& codes = type->m_collMacMagic;
        // Each type counts once here, however often it lists the code; only two different types
        // make it ambiguous.
        if (std::find(codes.begin(), codes.end(), magic) == codes.end())
            continue;
        if (found != nullptr)
            return nullptr;
        found = type.get();
    }
    return found != nullptr ? found : unknown;
}

} // namespace VX::GP
