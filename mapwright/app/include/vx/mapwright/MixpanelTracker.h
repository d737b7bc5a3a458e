#pragma once

#include <array>
#include <cstdint>

namespace VX
{

/// The editor's usage tracking. Here only its thresholds of editing: an editing model reports the
/// first time its templates were edited by a factory-content operation (index 0: a template saved to
/// a file) or by the user (index 1: assignments, template properties, copies and loaded files) once the
/// count of such operations reaches the threshold.
class MixpanelTracker
{
public:
    static constexpr std::array<std::uint64_t, 2> s_minimumMappingEdits{1, 1};
};

} // namespace VX
