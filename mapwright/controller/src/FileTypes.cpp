/*
 * Registers one file type per template product type and hands out the resulting handles by product
 * type. The state is a single registration for the process, guarded by its mutex. Handles are
 * available after registerTypes has succeeded and until unregisterTypes does.
 */
#include "vx/mapwright/FileTypes.h"

#include "vx/gp/FileTypeManager.h"
#include "vx/gp/Format.h"

#include <array>
#include <mutex>

namespace VX
{

namespace
{

constexpr std::uint32_t kTemplateProductTypes[] = {1,  4,  5,  6,  7,  8,  9,  11, 12, 13,
                                                   14, 15, 16, 17, 18, 19, 20, 21, 22};
// Slots are indexed by the product type itself: the highest is 22, so 23 are needed. Types 0, 2, 3
// and 10 are not in the list and keep a null handle.
constexpr std::size_t kProductTypeSlots = 23;

struct tFileTypeRegistration
{
    std::mutex m_mtx;
    GP::FileTypeManager::RegistrationHandle m_aHandle;
    std::array<GP::FileTypeHandle, kProductTypeSlots> m_aTypes{};
};

tFileTypeRegistration& fileTypeRegistration()
{
    static tFileTypeRegistration s_aRegistration;
    return s_aRegistration;
}

/// 'MT' and the type's two digits.
GP::FileTypeMacMagic templateMagic(std::uint32_t productType)
{
    // Type 7 gives "MT07" and type 12 gives "MT12"; two digits suffice for types below 100.
    return (std::uint32_t('M') << 24) | (std::uint32_t('T') << 16) |
           ((std::uint32_t('0') + productType / 10) << 8) | (std::uint32_t('0') + productType % 10);
}

} // namespace

bool FileTypes::registerTypes()
{
    tFileTypeRegistration& reg = fileTypeRegistration();
    std::lock_guard<std::mutex> lock(reg.m_mtx);
    if (reg.m_aHandle.isValid())
        return true;
    // Nothing has been changed yet, so a caller may try again once the manager is initialized.
    if (!GP::FileTypeManager::isInitialized())
        return false;
    const GP::FileTypeManager::RegistrationHandle handle = GP::FileTypeManager::beginRegister();
    if (!handle.isValid())
        return false;
    for (const std::uint32_t type : kTemplateProductTypes)
    {
        // Without a leading zero, unlike the magic: type 4 becomes "mwt4".
        const std::string extension = GP::format("mwt%1%", type);
        reg.m_aTypes[type] = GP::FileTypeManager::registerType("Mapwright Template", "Mapwright Templates",
                                                               extension.c_str(), templateMagic(type));
    }
    GP::FileTypeManager::endRegister(handle);
    // The stored handle marks a complete registration, so it is set last.
    reg.m_aHandle = handle;
    return true;
}

void FileTypes::unregisterTypes()
{
    tFileTypeRegistration& reg = fileTypeRegistration();
    std::lock_guard<std::mutex> lock(reg.m_mtx);
    // If the manager refuses, handle and types stay and a later call can try again.
    if (!reg.m_aHandle.isValid() || !GP::FileTypeManager::unregister(reg.m_aHandle))
        return;
    reg.m_aHandle = GP::FileTypeManager::RegistrationHandle();
    reg.m_aTypes.fill(nullptr);
}

GP::FileTypeHandle FileTypes::getFileTypeForProduct(HWL2::ProductDB::eProductType productType)
{
    tFileTypeRegistration& reg = fileTypeRegistration();
    std::lock_guard<std::mutex> lock(reg.m_mtx);
    return productType < kProductTypeSlots ? reg.m_aTypes[productType] : nullptr;
}

} // namespace VX
