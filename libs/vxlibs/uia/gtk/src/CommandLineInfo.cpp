/*
 * Sorts command line parameters, one call each, into shell flags, a file name and up to three
 * extra words. A switch is remembered in m_nLastSwitch and decides where the plain words after it
 * go, so calls must follow the order of the command line.
 */
#include "vx/uia/CommandLineInfo.h"

#include <array>
#include <cstring>

namespace VX::UIA
{

namespace
{

struct tSwitch
{
    const char* name;
    std::uint32_t kind;
    std::uint32_t shellFlag;
};

constexpr std::array<tSwitch, 6> s_aSwitches{{
    {"register", 1, 0x1},
    {"regserver", 1, 0x1},
    {"unregister", 2, 0x2},
    {"unregserver", 2, 0x2},
    {"p", 16, 0x10},
    {"pt", 32, 0x20},
}};

} // namespace

bool CommandLineInfo::parseParam(const char* param, bool isSwitch, bool isLast)
{
    const char* text = param ? param : "";
    if (isSwitch)
    {
        // An unknown switch leaves 0, so the next plain word is taken as the file name.
        m_nLastSwitch = 0;
        for (const tSwitch& entry : s_aSwitches)
        {
            if (std::strcmp(text, entry.name) == 0)
            {
                m_nLastSwitch = entry.kind;
                m_nShellFlags |= entry.shellFlag;
                break;
            }
        }
    }
    else if (m_nLastSwitch == 0 || m_nLastSwitch == 16)
    {
        m_strFileName = text;
    }
    else if (m_nLastSwitch == 32)
    {
        // Fills the first empty slot; a fourth word after "pt" is refused.
        std::string* slot = m_strExtra1.empty()   ? &m_strExtra1
                            : m_strExtra2.empty() ? &m_strExtra2
                            : m_strExtra3.empty() ? &m_strExtra3
                                                  : nullptr;
        if (!slot)
            return false;
        *slot = text;
    }
    else
    {
        return false;
    }
    if (isLast && m_nShellFlags == 4)
        m_nShellFlags = m_strFileName.empty() ? 0 : 8;
    return true;
}

} // namespace VX::UIA
