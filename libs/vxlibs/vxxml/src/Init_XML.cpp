/*
 * Starts and stops xerces-c for the XML layer, with one flag telling whether it runs. `init`
 * checks everything before it touches the platform, and `deInit` does nothing unless a start
 * succeeded.
 */
#include "vx/gp/Assertion.h"
#include "vx/gp/Lib.h"
#include "vx/xml/Lib.h"

#include <xercesc/util/PlatformUtils.hpp>

namespace VX::XML
{

bool Lib::s_bInitialized = false;

namespace
{
const char* const s_strSourceUnit = "libs/vxlibs/vxxml/src/Init_XML";
} // namespace

bool Lib::init(int version, int flavour)
{
    if (s_bInitialized)
        GP::Assertion::DoFail(s_strSourceUnit, 48, nullptr);
    GP::Lib::checkVersionAndFlavour(GP::Lib::s_nVersion, GP::Lib::s_nFlavour);
    if (version != s_nVersion)
        GP::Assertion::DoFail(s_strSourceUnit, 106, nullptr);
    // Only the low 16 bits are compared here: 0x10045 passes as 0x45 (69) and fails the next
    // check, which wants the upper half zero.
    if ((flavour & 0xFFFF) != s_nFlavour)
        GP::Assertion::DoFail(s_strSourceUnit, 109, nullptr);
    if (static_cast<unsigned>(flavour) >= 0x10000u)
        GP::Assertion::DoFail(s_strSourceUnit, 112, nullptr);

    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
    s_bInitialized = true;
    return true;
}

void Lib::deInit()
{
    if (!s_bInitialized)
        return;
    s_bInitialized = false;
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
}

} // namespace VX::XML
