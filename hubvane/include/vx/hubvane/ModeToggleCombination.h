#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace VX::HWL2::SERVER
{

/// The switches that, held together, toggle a device between application mode and MIDI mode, with the
/// held state of each as the switch events reported it. Used on the thread that decodes the device's
/// input; the states are forgotten on every connection, so a switch held while the device was away
/// completes nothing.
class ModeToggleCombination
{
public:
    ModeToggleCombination(std::initializer_list<std::uint32_t> switches);

    /// Takes the state of a switch of the combination; false (and nothing stored) for any other switch.
    bool update(std::uint32_t switchIndex, bool pressed);
    /// Every switch of the combination is held.
    bool isComplete() const;
    bool isHeld(std::uint32_t switchIndex) const;
    void forget();

private:
    std::vector<std::pair<std::uint32_t, bool>> m_vecStates;
};

} // namespace VX::HWL2::SERVER
