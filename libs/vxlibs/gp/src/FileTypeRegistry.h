/*
 * Declares the state behind the type registry and its mutex, so that several source files can
 * share the one instance.
 */
#pragma once

#include "vx/gp/FileTypeManager.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace VX::GP::DETAIL
{

/// The registry's lists and counters; every field is guarded by `s_mtxTypesGroups`.
struct TypeRegistryState
{
    bool m_bInit = false;
    // Held by pointer, so descriptors keep their address when the vector grows.
    std::vector<std::unique_ptr<FileTypeDescr>> m_collTypes;
    std::vector<std::unique_ptr<FileTypeGroupDescr>> m_collGroups;
    std::array<FileTypeHandle, FileTypeManager::eNumStdFileTypes> m_hStdTypes{};
    std::array<FileTypeGroupHandle, FileTypeManager::eNumStdGroupTypes> m_hStdGroups{};
    FileTypeManager::RegistrationHandle m_hStdRegistration;
    // List size at the start of the open batch, or -1 when none is open.
    int m_nCurrentRegistrationPosType = -1;
    int m_nCurrentRegistrationPosGroup = -1;
    int m_nRegistrationCount = 0;
    int m_nStdTypeHandles = 0;
    int m_nStdGroupHandles = 0;
};

extern std::mutex s_mtxTypesGroups;
extern TypeRegistryState s_aTypeRegistry;

} // namespace VX::GP::DETAIL
