#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>

namespace VX::HWL2
{

/// Groups of models by which a client can subscribe to, or ask for, several products at once. Keys are
/// family codes, values the product ids by which clients name the models of the family.
class ControllerFamily
{
public:
    using tFamilyMap = std::map<std::uint32_t, std::set<std::uint32_t>>;

    static constexpr std::uint32_t s_nKeyboards = 0xF001;
    static constexpr std::uint32_t s_nGrooveBoxes = 0xF002;
    static constexpr std::uint32_t s_nDJ = 0xF004;
    static constexpr std::uint32_t s_nLegacyDriver = 0xF008;
    /// Every model of the four families.
    static constexpr std::uint32_t s_nAll = 0xFFFF;

    static constexpr std::array<std::uint32_t, 4> families = {s_nKeyboards, s_nGrooveBoxes, s_nDJ,
                                                              s_nLegacyDriver};

    /// The family map, built completely on first use (thread-safe) and read-only afterwards.
    static const tFamilyMap& productIDs();

    /// The product ids of `code` when it is a family code, else null.
    static const std::set<std::uint32_t>* findFamily(std::uint32_t code);
};

} // namespace VX::HWL2
