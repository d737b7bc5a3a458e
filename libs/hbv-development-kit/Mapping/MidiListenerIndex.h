#pragma once

#include "vx/hwl2/MidiEvent.h"

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace VX::HWL2
{
class Assignment;
class AssignmentMap;
class AssignmentMapCollBase;
} // namespace VX::HWL2

namespace VX::HWL2::DETAIL
{

/// A template's assignments (its global page and every page of its page sets) by the MIDI messages they
/// listen to: status byte and, where the assignment checks it, first data byte. A message reaches only the
/// assignments that may take it, so its cost does not grow with the number of pages. The index is built
/// again before use whenever an assignment's MIDI kind, channel or number, or the pages themselves,
/// changed anywhere since it was built.
class MidiListenerIndex
{
public:
    using EventList = std::vector<MIDI::Event>;

    /// Offers `events` as the global page's and every page's `onMIDIEvents` would, in the same order of
    /// assignments: every enabled assignment that may take one of them gets them all. True when an
    /// assignment of the global page or of a set's current page changed.
    bool offer(AssignmentMap& global, std::initializer_list<AssignmentMapCollBase*> pageSets,
               const EventList& events, bool echo);
    /// The assignments of the global page or of a set's current page that the last `offer` changed.
    const std::vector<const Assignment*>& getLastChanged() const { return m_vecChanged; }

private:
    struct tListener
    {
        Assignment* pAssignment = nullptr;
        const AssignmentMapCollBase* pSet = nullptr; ///< null for the global page
        const AssignmentMap* pPage = nullptr;
        /// A note, poly pressure or controller: its key holds its kind, channel and number, so a single
        /// message that finds it is its own (a change of any of them rebuilds the index).
        bool bOwnKey = false;
    };

    bool isCurrent(const AssignmentMap& global, std::initializer_list<AssignmentMapCollBase*> pageSets) const;
    void rebuild(AssignmentMap& global, std::initializer_list<AssignmentMapCollBase*> pageSets);
    void addListener(Assignment& a, const AssignmentMapCollBase* set, const AssignmentMap* page);
    /// Appends the positions of the listeners that may take `e` to `out`.
    void collect(const MIDI::Event& e, std::vector<std::uint32_t>& out) const;
    /// The one list of listeners that may take `e` (an empty one when none may); null when `e` reaches
    /// listeners of more than one list.
    const std::vector<std::uint32_t>* soleList(const MIDI::Event& e) const;
    /// Offers `events` to the listeners at `candidates`, which are in the pages' order and unique.
    bool offerTo(const std::vector<std::uint32_t>& candidates, const EventList& events, bool echo);

    std::vector<tListener> m_vecListeners; ///< in the order the pages offer them
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_mapByKey;
    std::vector<std::uint32_t> m_vecSystem; ///< listeners to every system message (transport)
    std::vector<std::uint32_t> m_vecAll;    ///< listeners whose kind the index does not sort
    /// The status bytes some listener takes with any first data byte: the others need no second look-up.
    std::bitset<256> m_aStatusesWithAnyData;
    const AssignmentMap* m_pGlobal = nullptr;
    std::vector<const AssignmentMapCollBase*> m_vecSets;
    std::uint64_t m_nGeneration = 0;
    bool m_bBuilt = false;
    std::vector<std::uint32_t> m_vecScratch;
    std::vector<const Assignment*> m_vecChanged;
};

} // namespace VX::HWL2::DETAIL
