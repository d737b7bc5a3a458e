#pragma once

#include "vx/hwl2/FlatPointerTable.h"
#include "vx/hwl2/MidiEvent.h"

#include <array>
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
///
/// The echo of the handler's own output reaches the global page and the sets' current pages only: the
/// other pages' copies of a control take it when `applyPendingEchoes` runs (before anything else than
/// control events looks at the template: a page selection, a file written or read, an edit). Each message
/// keeps the last echo that some page did not take yet; each listener the number of the last message it
/// took, so that an older echo never covers newer host feedback.
class MidiListenerIndex
{
public:
    using EventList = std::vector<MIDI::Event>;

    /// Offers `events` as the global page's and every page's `onMIDIEvents` would, in the same order of
    /// assignments: every enabled assignment that may take one of them gets them all; an echo reaches
    /// the pages not shown later (see above). True when an assignment of the global page or of a set's
    /// current page changed.
    bool offer(AssignmentMap& global, std::initializer_list<AssignmentMapCollBase*> pageSets,
               const EventList& events, bool echo);
    /// The assignments of the global page or of a set's current page that the last `offer` changed.
    const std::vector<const Assignment*>& getLastChanged() const { return m_vecChanged; }
    /// Whether some page has not taken an echo yet.
    bool hasPendingEchoes() const { return !m_vecPendingKeys.empty(); }
    /// Gives every listener the echoes it has not taken, in the order they were sent.
    void applyPendingEchoes();
    /// Forgets the echoes not taken yet.
    void dropPendingEchoes();

private:
    static constexpr std::uint32_t kNoSet = 0xFFFFFFFFu;
    /// The number of the global page; the sets' pages follow it.
    static constexpr std::uint32_t kGlobalPage = 0;
    static constexpr std::uint32_t kNoPage = 0xFFFFFFFFu;

    struct tListener
    {
        Assignment* pAssignment = nullptr;
        const AssignmentMapCollBase* pSet = nullptr; ///< null for the global page
        const AssignmentMap* pPage = nullptr;
        /// The position of its set in the sets the index was built for; kNoSet for the global page.
        std::uint32_t nSet = kNoSet;
        /// A note, poly pressure or controller: its key holds its kind, channel and number, so a single
        /// message that finds it is its own (a change of any of them rebuilds the index).
        bool bOwnKey = false;
        /// Found through keys (not a system or unsorted listener): an echo it misses waits under its key.
        bool bKeyed = false;
    };
    /// Where the listeners of one set lie in a key's lists.
    struct tSetRange
    {
        std::uint32_t nSet = 0;
        std::uint32_t nBegin = 0;
        std::uint32_t nEnd = 0;
    };
    /// The listeners of one key, in the pages' order, and the last echo of that message that a page did
    /// not take (`nPendingSequence` 0 when none).
    struct tKey
    {
        std::uint32_t nKey = 0;
        /// The shown listeners as `keepShown` found them while the sets' shown pages stood as at
        /// `nShownStamp` (`m_nShownStamp`), when there were at most `kShownKept`: the echo of a knob
        /// reaches the same few listeners until a set shows another page, without looking at its pages
        /// again. Beside the key, in the line the look-up reads anyway.
        std::uint32_t nShownCount = 0;
        std::array<std::uint32_t, 2> aShown{};
        bool bShownLeavesOut = false;
        std::uint64_t nShownStamp = 0;
        std::vector<std::uint32_t> vecPositions;
        /// Beside `vecPositions`: the page of each listener as the build numbered them (`kGlobalPage`, then
        /// every set's pages in order), so never decreasing.
        std::vector<std::uint32_t> vecPages;
        /// The global page's listeners come first; then, set by set, the range of each set's listeners.
        std::uint32_t nGlobalListeners = 0;
        std::vector<tSetRange> vecSetRanges;
        MIDI::Event aPendingEcho{};
        std::uint64_t nPendingSequence = 0;
    };

    bool isCurrent(const AssignmentMap& global, std::initializer_list<AssignmentMapCollBase*> pageSets) const;
    bool isCurrent() const;
    /// Builds the index for `global` and the sets in `m_vecSets`, keeping the echoes not taken yet and
    /// what each assignment took.
    void rebuild(AssignmentMap& global);
    void addListener(Assignment& a, const AssignmentMapCollBase* set, std::uint32_t setIndex,
                     const AssignmentMap* page, std::uint32_t pageNumber);
    /// The number the build gave the current page of set `s` (`m_vecShownPages`); kNoPage for none.
    std::uint32_t shownPageNumber(std::size_t s) const;
    /// Appends the positions of the listeners that may take `e` to `out`.
    void collect(const MIDI::Event& e, std::vector<std::uint32_t>& out) const;
    /// The one list of listeners that may take `e` (an empty one when none may); null when `e` reaches
    /// listeners of more than one list. `key` receives the list's key (null for the empty one).
    const std::vector<std::uint32_t>* soleList(const MIDI::Event& e, tKey*& key);
    /// Keeps the listeners of `candidates` that are shown (global or on a current page), or not keyed, in
    /// `out`; true when one was left out.
    bool keepShown(const std::vector<std::uint32_t>& candidates, std::vector<std::uint32_t>& out);
    /// The same for the listeners of one key, found by their pages' numbers: its cost does not grow with
    /// the pages.
    bool keepShown(const tKey& key, std::vector<std::uint32_t>& out) const;
    /// The shown listeners of `key` (`keepShown`), from what the key kept of the last echo while no set
    /// showed another page since: [first, first + count); true when one was left out.
    bool shownOf(tKey& key, const std::uint32_t*& first, std::size_t& count);
    /// The key `k` (`keyOf`) of `m_mapByKey`; null when no listener has it.
    tKey* findKey(std::uint32_t k) const;
    /// Fills `m_aKeys` from `m_mapByKey`.
    void indexKeys();
    /// Records `e` as the last echo of its keys that a page did not take.
    void keepEcho(const MIDI::Event& e, tKey& key);
    /// Offers `events` to the listeners at `candidates`, which are in the pages' order and unique.
    bool offerTo(const std::vector<std::uint32_t>& candidates, const EventList& events, bool echo)
    {
        return offerTo(candidates.data(), candidates.size(), events, echo);
    }
    bool offerTo(const std::uint32_t* candidates, std::size_t count, const EventList& events, bool echo);

    std::vector<tListener> m_vecListeners; ///< in the order the pages offer them
    /// The number of the last message each listener took (echo or host), beside `m_vecListeners`.
    std::vector<std::uint64_t> m_vecTaken;
    std::unordered_map<std::uint32_t, tKey> m_mapByKey;
    /// `m_mapByKey`'s entries (which never move) by key, filled by the build, for a message's look-up.
    DETAIL::FlatPointerTable<tKey> m_aKeys;
    std::vector<std::uint32_t> m_vecSystem; ///< listeners to every system message (transport)
    std::vector<std::uint32_t> m_vecAll;    ///< listeners whose kind the index does not sort
    /// The status bytes some listener takes with any first data byte: the others need no second look-up.
    std::bitset<256> m_aStatusesWithAnyData;
    AssignmentMap* m_pGlobal = nullptr;
    std::vector<AssignmentMapCollBase*> m_vecSets;
    /// The current page of each set, as the offer in progress found it, and its number (`shownPageNumber`).
    std::vector<const AssignmentMap*> m_vecShownPages;
    std::vector<std::uint32_t> m_vecShownPageNumbers;
    /// Each set's pages as the build found them, and the number of its first page.
    std::vector<std::vector<const AssignmentMap*>> m_vecBuiltPages;
    std::vector<std::uint32_t> m_vecFirstPageNumber;
    /// Counts the changes of `m_vecShownPageNumbers` (and the builds): what a key kept of its shown
    /// listeners holds while its stamp is this one.
    std::uint64_t m_nShownStamp = 0;
    std::uint64_t m_nGeneration = 0;
    bool m_bBuilt = false;
    /// Numbers the messages offered, from 1.
    std::uint64_t m_nSequence = 0;
    /// The keys whose echo waits for a page.
    std::vector<std::uint32_t> m_vecPendingKeys;
    std::vector<std::uint32_t> m_vecScratch;
    std::vector<std::uint32_t> m_vecShown;
    std::vector<const Assignment*> m_vecChanged;
};

} // namespace VX::HWL2::DETAIL
