/*
 * Tracks whether a fixed set of switches is held down together. Switch events go into update,
 * after which isComplete gives the answer; forget releases the whole set. There is no lock here,
 * so callers on several threads must provide one.
 */
#include "vx/hubvane/ModeToggleCombination.h"

#include <algorithm>

namespace VX::HWL2::SERVER
{

ModeToggleCombination::ModeToggleCombination(std::initializer_list<std::uint32_t> switches)
{
    for (std::uint32_t index : switches)
        m_vecStates.emplace_back(index, false);
}

// False means that the switch is not part of the combination and nothing changed.
bool ModeToggleCombination::update(std::uint32_t switchIndex, bool pressed)
{
    for (auto& state : m_vecStates)
    {
        if (state.first == switchIndex)
        {
            state.second = pressed;
            return true;
        }
    }
    return false;
}

bool ModeToggleCombination::isComplete() const
{
    // all_of is true for an empty range, so without the first test a combination with no switches
    // would count as complete.
    return !m_vecStates.empty() && std::all_of(m_vecStates.begin(), m_vecStates.end(),
                                               [](const auto& state) { return state.second; });
}

bool ModeToggleCombination::isHeld(std::uint32_t switchIndex) const
{
    return std::any_of(m_vecStates.begin(), m_vecStates.end(),
                       [&](const auto& state) { return state.first == switchIndex && state.second; });
}

void ModeToggleCombination::forget()
{
    for (auto& state : m_vecStates)
        state.second = false;
}

} // namespace VX::HWL2::SERVER
