#pragma once

#include "vx/gp/FourCC.h"

#include <cstddef>
#include <string>
#include <vector>

namespace VX::GP
{

class FileTypeDescr;
class FileTypeGroupDescr;

/// A registered file type, or null. Types are owned by `FileTypeManager`; a handle stays valid until the
/// batch that registered the type is unregistered.
using FileTypeHandle = const FileTypeDescr*;

/// A registered group of file types (a file dialog filter), or null.
class FileTypeGroupHandle
{
public:
    FileTypeGroupHandle() = default;
    FileTypeGroupHandle(std::nullptr_t) {}
    FileTypeGroupHandle(const FileTypeGroupDescr* group) : m_pGroup(group) {}
    /// The type's own group (null for a null type).
    explicit FileTypeGroupHandle(const FileTypeHandle& type);

    const FileTypeGroupDescr* get() const { return m_pGroup; }
    const FileTypeGroupDescr* operator->() const { return m_pGroup; }
    explicit operator bool() const { return m_pGroup != nullptr; }
    bool operator==(const FileTypeGroupHandle& other) const { return m_pGroup == other.m_pGroup; }
    bool operator!=(const FileTypeGroupHandle& other) const { return m_pGroup != other.m_pGroup; }

private:
    const FileTypeGroupDescr* m_pGroup = nullptr;
};

/// One registered file type. Never changed after its batch of registrations is complete.
class FileTypeDescr
{
public:
    /// Singular display name ("WAV File").
    const std::string& getName() const { return m_strName; }
    /// Plural description for file dialogs ("WAV Files").
    const std::string& getDescr() const { return m_strDescr; }
    /// Extensions without the dot; the first is the one given at registration.
    const std::vector<std::string>& getExtensions() const { return m_collExtensions; }
    /// Mac type codes; the first is the one a created file of this type would carry.
    const std::vector<FileTypeMacMagic>& getMacMagics() const { return m_collMacMagic; }
    /// The type's own group, holding this type.
    FileTypeGroupHandle getGroup() const { return m_hGroup; }

private:
    friend class FileTypeManager;

    std::string m_strName;
    std::string m_strDescr;
    std::vector<std::string> m_collExtensions;
    std::vector<FileTypeMacMagic> m_collMacMagic;
    FileTypeGroupHandle m_hGroup;
};

/// One registered group: its names and its member types in the order they were added.
class FileTypeGroupDescr
{
public:
    const std::string& getName() const { return m_strName; }
    const std::string& getDescr() const { return m_strDescr; }
    const std::vector<FileTypeHandle>& getTypes() const { return m_collTypes; }

private:
    friend class FileTypeManager;

    std::string m_strName;
    std::string m_strDescr;
    std::vector<FileTypeHandle> m_collTypes;
};

inline FileTypeGroupHandle::FileTypeGroupHandle(const FileTypeHandle& type)
    : m_pGroup(type != nullptr ? type->getGroup().get() : nullptr)
{
}

} // namespace VX::GP
