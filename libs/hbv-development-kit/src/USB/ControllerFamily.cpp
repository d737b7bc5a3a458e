/*
 * Maps family codes to the USB product ids of their members, in a table built on first use and
 * shared by later calls. Pointers handed out by a lookup point into that table, so they stay valid
 * until the program ends; null means an unknown code.
 */
#include "vx/hwl2/ControllerFamily.h"

namespace VX::HWL2
{

namespace
{

ControllerFamily::tFamilyMap buildFamilies()
{
    // Clients name every keyboard size by 0x1350, and the Deckora Trelkin R3 by 0x1100 although its USB
    // product id is 0x1101.
    ControllerFamily::tFamilyMap families = {
        {ControllerFamily::s_nKeyboards, {0x1350}},
        {ControllerFamily::s_nGrooveBoxes, {0x0808, 0x1110, 0x1140, 0x1200, 0x1300, 0x1500, 0x1510, 0x1520}},
        {ControllerFamily::s_nDJ,
         {0x1100, 0x1120, 0x1130, 0x1210, 0x1220, 0x1310, 0x1320, 0x1370, 0x1400, 0x1420, 0x2305, 0xBAFF}},
        {ControllerFamily::s_nLegacyDriver, {0x0815, 0x1940, 0x1969, 0x4711, 0x4712}},
    };
    // This family is the union of the listed ones; an id found in two of them is kept once.
    std::set<std::uint32_t>& all = families[ControllerFamily::s_nAll];
    for (std::uint32_t code : ControllerFamily::families)
    {
        const std::set<std::uint32_t>& members = families[code];
        all.insert(members.begin(), members.end());
    }
    return families;
}

} // namespace

const ControllerFamily::tFamilyMap& ControllerFamily::productIDs()
{
    static const tFamilyMap s_mapFamilies = buildFamilies();
    return s_mapFamilies;
}

const std::set<std::uint32_t>* ControllerFamily::findFamily(std::uint32_t code)
{
    const tFamilyMap& families = productIDs();
    const auto found = families.find(code);
    return found == families.end() ? nullptr : &found->second;
}

} // namespace VX::HWL2
