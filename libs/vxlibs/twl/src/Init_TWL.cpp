/*
 * Starts and stops the library: init checks version and flavour, sets up regions and creates the
 * one ManagerContainer, and deInit undoes this in reverse order.
 */
#include "vx/gp/Assertion.h"
#include "vx/gp/Lib.h"
#include "vx/gp/Region.h"
#include "vx/twl/Lib.h"
#include "vx/twl/ManagerContainer.h"

#include <memory>

namespace VX::TWL
{

bool Lib::s_bInitialized = false;
bool Lib::s_bSearchSkinDirectory = false;
ManagerContainer* Lib::s_pManagerContainer = nullptr;

namespace
{
const char* const s_strTwlSourceUnit = "../sources/libs/vxlibs/twl/src/Init_TWL";

/// Owns the resource manager between init and deInit; `s_pManagerContainer` only points at it.
std::unique_ptr<ManagerContainer>& ownedManagerContainer()
{
    static std::unique_ptr<ManagerContainer> s_pOwned;
    return s_pOwned;
}
} // namespace

bool Lib::init(int version, int flavour)
{
    if (s_bInitialized)
        GP::Assertion::DoFail(s_strTwlSourceUnit, 47, nullptr);
    GP::Lib::checkVersionAndFlavour(0x2030000, 69);
    if (version != 0x10000)
        GP::Assertion::DoFail(s_strTwlSourceUnit, 98, nullptr);
    if ((flavour & 0xFFFF) != 69)
        GP::Assertion::DoFail(s_strTwlSourceUnit, 101, nullptr);
    // Together with the check above this leaves 69 as the one accepted value: 0x10045 has the
    // right low half (0x45 = 69) but fails here.
    if (static_cast<unsigned>(flavour) >= 0x10000u)
        GP::Assertion::DoFail(s_strTwlSourceUnit, 104, nullptr);
    GP::Region::init();
    ownedManagerContainer() = std::make_unique<ManagerContainer>();
    s_pManagerContainer = ownedManagerContainer().get();
    s_bInitialized = true;
    return true;
}

void Lib::deInit()
{
    // Cleared before the container is destroyed, so ManagerContainer::get gives null, not a dying
    // object, to code that runs during the teardown.
    s_pManagerContainer = nullptr;
    ownedManagerContainer().reset();
    GP::Region::deInit();
    s_bInitialized = false;
}

} // namespace VX::TWL
