#pragma once

#include <cstdint>
#include <string>

namespace VX::GP
{

namespace IA32
{

/// Identifies the processor with its identification instruction: SIMD bits and feature bits (as
/// `SystemInfo` defines them), cores per package, logical units per core, vendor and type codes,
/// family, model, revision and the brand name ("<Unkown>" when the processor gives none). On processors
/// without the instruction every output keeps its reset value (0, counts 1, name "<Unkown>").
void getCPUCaps(std::uint32_t& simd, std::uint32_t& features, std::uint32_t& coresPerPackage,
                std::uint32_t& unitsPerCore, std::uint32_t& vendor, std::uint32_t& type,
                std::uint32_t& family, std::uint32_t& model, std::uint32_t& revision, std::string& name);

} // namespace IA32

namespace SIMD
{

/// The SSE level the library may use: 3 SSE3, 2 SSE2, 1 SSE, 0 none of them.
class CurrentSSELevel
{
public:
    /// From `SystemInfo::s_eSIMDSupport`; without any SSE the level keeps its previous value.
    static void autoDetect();

    static std::uint32_t s_uLevel;
};

} // namespace SIMD

} // namespace VX::GP
