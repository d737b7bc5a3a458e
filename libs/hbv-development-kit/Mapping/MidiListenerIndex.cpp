#include "MidiListenerIndex.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/AssignmentMapColl.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace VX::HWL2::DETAIL
{

namespace
{

using IM = IMidiAssignment;

/// Every change is made under its template's lock; the count only has to be seen by the next message.
std::atomic<std::uint64_t> s_nMidiListenerGeneration{1};

/// The open batches of this thread and whether a change was made inside them.
thread_local unsigned s_nBatchDepth = 0;
thread_local bool s_bBatchChanged = false;

/// "Any first data byte": above every number an assignment can compare with (at most 255 + 32).
constexpr std::uint32_t s_nAnyData = 511;

/// How many listeners ahead of the one called their assignment's memory is asked for.
constexpr std::size_t s_nPrefetchAhead = 8;

/// Asks for an assignment's memory ahead of its use. A message that every page listens to reaches one
/// assignment per page, each an object of its own that the screen thread's drawing has long pushed out of
/// the caches: asked for together, their loads overlap instead of following one another.
void prefetchAssignment(const Assignment* a)
{
    // Only the lines a message reads and writes: the rest of the object (its strings, its children) is
    // never touched by it. Those fields take about 100 bytes, three lines at most (a prefetch past them
    // costs nothing and never faults).
    const auto [begin, end] = a->getMessageFields();
    __builtin_prefetch(begin);
    __builtin_prefetch(begin + 64);
    __builtin_prefetch(end - 1);
}

constexpr std::uint32_t keyOf(std::uint32_t status, std::uint32_t data1)
{
    return status * 512u + data1;
}

} // namespace

std::uint64_t getMidiListenerGeneration()
{
    return s_nMidiListenerGeneration.load(std::memory_order_acquire);
}

void noteMidiListenersChanged()
{
    if (s_nBatchDepth > 0)
    {
        s_bBatchChanged = true;
        return;
    }
    s_nMidiListenerGeneration.fetch_add(1, std::memory_order_acq_rel);
}

MidiListenerChangeBatch::MidiListenerChangeBatch()
{
    ++s_nBatchDepth;
}

MidiListenerChangeBatch::~MidiListenerChangeBatch()
{
    if (--s_nBatchDepth == 0 && std::exchange(s_bBatchChanged, false))
        s_nMidiListenerGeneration.fetch_add(1, std::memory_order_acq_rel);
}

bool MidiListenerIndex::isCurrent() const
{
    return m_bBuilt && m_nGeneration == getMidiListenerGeneration();
}

bool MidiListenerIndex::isCurrent(const AssignmentMap& global,
                                  std::initializer_list<AssignmentMapCollBase*> pageSets) const
{
    if (!isCurrent() || m_pGlobal != &global || m_vecSets.size() != pageSets.size())
        return false;
    return std::equal(pageSets.begin(), pageSets.end(), m_vecSets.begin());
}

void MidiListenerIndex::addListener(Assignment& a, const AssignmentMapCollBase* set, std::uint32_t setIndex,
                                    const AssignmentMap* page, std::uint32_t pageNumber)
{
    const auto position = std::uint32_t(m_vecListeners.size());
    m_vecListeners.push_back(tListener{&a, set, page, setIndex});
    const auto listen = [this, position, setIndex, pageNumber](std::uint32_t status, std::uint32_t data1)
    {
        tKey& key = m_mapByKey[keyOf(status, data1)];
        key.nKey = keyOf(status, data1);
        key.vecPositions.push_back(position);
        key.vecPages.push_back(pageNumber);
        // The global page is built first, then the sets one after the other.
        const auto end = std::uint32_t(key.vecPositions.size());
        if (setIndex == kNoSet)
            key.nGlobalListeners = end;
        else if (key.vecSetRanges.empty() || key.vecSetRanges.back().nSet != setIndex)
            key.vecSetRanges.push_back(tSetRange{setIndex, end - 1, end});
        else
            key.vecSetRanges.back().nEnd = end;
        m_vecListeners[position].bKeyed = true;
        // A Mackie fader number past 31 makes a status no message has.
        if (data1 == s_nAnyData && status < m_aStatusesWithAnyData.size())
            m_aStatusesWithAnyData.set(status);
    };

    // What Assignment::onMIDIEvents accepts, kind by kind; a kind not sorted here hears everything.
    const IM::eMidiRemoteType type = a.getMidiType();
    const std::uint32_t id = a.getMidiID();
    const std::uint32_t channel = a.getChannel();
    switch (type)
    {
    case IM::eMackieButton:
        listen(0x80, id);
        listen(0x90, id);
        return;
    case IM::eMackieVPot:
        listen(0xB0, id + 16);
        listen(0xB0, id + 32);
        return;
    case IM::eMackieChannel:
        listen(0xE0 + id, s_nAnyData);
        return;
    case IM::eMackieMaster:
        listen(0xE8, s_nAnyData);
        return;
    case IM::eMackieWheel:
        return;
    case IM::eNote:
    case IM::ePolyPressure:
    case IM::eControlChange:
        if (channel < 16)
        {
            listen(std::uint32_t(type) | channel, id);
            if (type == IM::eNote)
                listen(0x80 | channel, id);
            m_vecListeners.back().bOwnKey = true;
        }
        return;
    case IM::eProgramChange:
    case IM::eChannelPressure:
    case IM::ePitchBend:
        if (channel < 16)
            listen(std::uint32_t(type) | channel, s_nAnyData);
        return;
    case IM::eStart:
    case IM::eContinue:
    case IM::eStop:
        m_vecSystem.push_back(position);
        return;
    default:
        if (std::uint32_t(type) >= 0xF0 && std::uint32_t(type) <= 0xFF)
            listen(type, s_nAnyData);
        else
            m_vecAll.push_back(position);
        return;
    }
}

void MidiListenerIndex::rebuild(AssignmentMap& global)
{
    // What waits and what was taken outlive the listeners' positions: kept by key and by assignment (the
    // old assignments are only compared, never followed: some may be gone).
    std::vector<std::pair<std::uint32_t, tKey>> pending;
    std::unordered_map<const Assignment*, std::uint64_t> taken;
    if (!m_vecPendingKeys.empty())
    {
        for (const std::uint32_t key : m_vecPendingKeys)
        {
            const auto found = m_mapByKey.find(key);
            if (found != m_mapByKey.end() && found->second.nPendingSequence != 0)
                pending.emplace_back(key, found->second);
        }
        for (std::size_t i = 0; i < m_vecListeners.size(); ++i)
            taken[m_vecListeners[i].pAssignment] = m_vecTaken[i];
    }

    // The count is taken first: a change made while building is seen at the next message.
    m_nGeneration = getMidiListenerGeneration();
    m_vecListeners.clear();
    m_mapByKey.clear();
    m_vecSystem.clear();
    m_vecAll.clear();
    m_vecPendingKeys.clear();
    m_aStatusesWithAnyData.reset();
    m_pGlobal = &global;
    global.forEachAssignment([this](Assignment& a)
                             { addListener(a, nullptr, kNoSet, nullptr, kGlobalPage); });
    m_vecBuiltPages.assign(m_vecSets.size(), {});
    m_vecFirstPageNumber.assign(m_vecSets.size(), 0);
    std::uint32_t number = kGlobalPage + 1;
    for (std::size_t s = 0; s < m_vecSets.size(); ++s)
    {
        const AssignmentMapCollBase* set = m_vecSets[s];
        m_vecFirstPageNumber[s] = number;
        for (const auto& page : set->getPages())
        {
            const AssignmentMap* p = page.get();
            m_vecBuiltPages[s].push_back(p);
            page->forEachAssignment([this, set, s, p, number](Assignment& a)
                                    { addListener(a, set, std::uint32_t(s), p, number); });
            ++number;
        }
    }
    m_vecTaken.assign(m_vecListeners.size(), 0);
    for (std::size_t i = 0; i < m_vecListeners.size() && !taken.empty(); ++i)
    {
        const auto found = taken.find(m_vecListeners[i].pAssignment);
        if (found != taken.end())
            m_vecTaken[i] = found->second;
    }
    for (auto& [key, echo] : pending)
    {
        const auto found = m_mapByKey.find(key);
        if (found == m_mapByKey.end())
            continue;
        found->second.aPendingEcho = echo.aPendingEcho;
        found->second.nPendingSequence = echo.nPendingSequence;
        m_vecPendingKeys.push_back(key);
    }
    indexKeys();
    m_vecShownPages.assign(m_vecSets.size(), nullptr);
    m_vecShownPageNumbers.assign(m_vecSets.size(), kNoPage);
    ++m_nShownStamp;
    m_bBuilt = true;
}

void MidiListenerIndex::indexKeys()
{
    m_aKeys.reset(m_mapByKey.size());
    for (auto& [k, key] : m_mapByKey)
        m_aKeys.insert(k, &key);
}

MidiListenerIndex::tKey* MidiListenerIndex::findKey(std::uint32_t k) const
{
    return m_aKeys.find(k);
}

void MidiListenerIndex::collect(const MIDI::Event& e, std::vector<std::uint32_t>& out) const
{
    const std::uint32_t status = e.status;
    if (status < 0x80)
        return;
    for (const std::uint32_t data1 : {std::uint32_t(e.data1), s_nAnyData})
    {
        if (data1 == s_nAnyData && !m_aStatusesWithAnyData.test(status))
            continue;
        if (const tKey* found = findKey(keyOf(status, data1)))
            out.insert(out.end(), found->vecPositions.begin(), found->vecPositions.end());
    }
    if (status >= 0xF0)
        out.insert(out.end(), m_vecSystem.begin(), m_vecSystem.end());
}

const std::vector<std::uint32_t>* MidiListenerIndex::soleList(const MIDI::Event& e, tKey*& key)
{
    static const std::vector<std::uint32_t> s_vecNone;
    key = nullptr;
    const std::uint32_t status = e.status;
    if (status < 0x80)
        return &s_vecNone;
    if (status >= 0xF0 && !m_vecSystem.empty())
        return nullptr;
    const std::vector<std::uint32_t>* sole = &s_vecNone;
    for (const std::uint32_t data1 : {std::uint32_t(e.data1), s_nAnyData})
    {
        if (data1 == s_nAnyData && !m_aStatusesWithAnyData.test(status))
            continue;
        tKey* found = findKey(keyOf(status, data1));
        if (found == nullptr || found->vecPositions.empty())
            continue;
        // Listeners under two keys would have to be merged into the pages' order.
        if (!sole->empty())
            return nullptr;
        sole = &found->vecPositions;
        key = found;
    }
    return sole;
}

bool MidiListenerIndex::keepShown(const std::vector<std::uint32_t>& candidates,
                                  std::vector<std::uint32_t>& out)
{
    out.clear();
    bool hidden = false;
    for (const std::uint32_t position : candidates)
    {
        const tListener& listener = m_vecListeners[position];
        if (listener.nSet != kNoSet && listener.bKeyed && m_vecShownPages[listener.nSet] != listener.pPage)
        {
            hidden = true;
            continue;
        }
        out.push_back(position);
    }
    return hidden;
}

std::uint32_t MidiListenerIndex::shownPageNumber(std::size_t s) const
{
    const AssignmentMap* shown = m_vecShownPages[s];
    if (shown == nullptr)
        return kNoPage;
    // Where the set has it now, as a rule where the build found it; pages moved since are searched.
    const std::vector<const AssignmentMap*>& built = m_vecBuiltPages[s];
    std::size_t index = m_vecSets[s]->getCurrentPageIndex();
    if (index >= built.size() || built[index] != shown)
    {
        index = std::size_t(std::find(built.begin(), built.end(), shown) - built.begin());
        if (index == built.size())
            return kNoPage;
    }
    return m_vecFirstPageNumber[s] + std::uint32_t(index);
}

bool MidiListenerIndex::keepShown(const tKey& key, std::vector<std::uint32_t>& out) const
{
    const auto positions = key.vecPositions.begin();
    out.assign(positions, positions + key.nGlobalListeners);
    for (const tSetRange& range : key.vecSetRanges)
    {
        const std::uint32_t number = m_vecShownPageNumbers[range.nSet];
        if (number == kNoPage)
            continue;
        const auto pages = key.vecPages.begin();
        const auto [first, last] = std::equal_range(pages + range.nBegin, pages + range.nEnd, number);
        out.insert(out.end(), positions + (first - pages), positions + (last - pages));
    }
    return out.size() < key.vecPositions.size();
}

bool MidiListenerIndex::shownOf(tKey& key, const std::uint32_t*& first, std::size_t& count)
{
    if (key.nShownStamp == m_nShownStamp)
    {
        first = key.aShown.data();
        count = key.nShownCount;
        return key.bShownLeavesOut;
    }
    const bool leavesOut = keepShown(key, m_vecShown);
    first = m_vecShown.data();
    count = m_vecShown.size();
    if (count <= key.aShown.size())
    {
        std::copy(m_vecShown.begin(), m_vecShown.end(), key.aShown.begin());
        key.nShownCount = std::uint32_t(count);
        key.bShownLeavesOut = leavesOut;
        key.nShownStamp = m_nShownStamp;
    }
    return leavesOut;
}

void MidiListenerIndex::keepEcho(const MIDI::Event& e, tKey& key)
{
    if (key.nPendingSequence == 0)
        m_vecPendingKeys.push_back(key.nKey);
    key.aPendingEcho = e;
    // A number of its own: the messages of one batch wait in their order.
    key.nPendingSequence = ++m_nSequence;
}

bool MidiListenerIndex::offer(AssignmentMap& global, std::initializer_list<AssignmentMapCollBase*> pageSets,
                              const EventList& events, bool echo)
{
    if (!isCurrent(global, pageSets))
    {
        m_vecSets.assign(pageSets.begin(), pageSets.end());
        rebuild(global);
    }
    ++m_nSequence;
    if (echo)
        for (std::size_t s = 0; s < m_vecSets.size(); ++s)
        {
            // A page keeps the number the build gave it: it is looked for again only when the set
            // shows another page.
            const AssignmentMap* shown = m_vecSets[s]->getCurrentPage();
            if (shown != m_vecShownPages[s])
            {
                m_vecShownPages[s] = shown;
                m_vecShownPageNumbers[s] = shownPageNumber(s);
                ++m_nShownStamp;
            }
        }
    // A single message that only one list of the index may take (the handler's echo, as a rule): that
    // list is in the pages' order and holds each listener once already.
    if (events.size() == 1 && m_vecAll.empty())
    {
        tKey* key = nullptr;
        if (const std::vector<std::uint32_t>* sole = soleList(events.front(), key))
        {
            if (!echo || key == nullptr)
                return offerTo(*sole, events, echo);
            const std::uint32_t* shown = nullptr;
            std::size_t count = 0;
            if (shownOf(*key, shown, count))
                keepEcho(events.front(), *key);
            return offerTo(shown, count, events, echo);
        }
    }
    std::vector<std::uint32_t>& candidates = m_vecScratch;
    candidates.assign(m_vecAll.begin(), m_vecAll.end());
    for (const MIDI::Event& e : events)
        collect(e, candidates);
    // The pages' own order, each assignment once however many of the events it may take.
    if (!std::is_sorted(candidates.begin(), candidates.end()))
        std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    if (!echo || !keepShown(candidates, m_vecShown))
        return offerTo(candidates, events, echo);
    // Every message's keys keep it for the pages not shown (the last of a key wins, as it would there).
    for (const MIDI::Event& e : events)
    {
        if (e.status < 0x80)
            continue;
        for (const std::uint32_t data1 : {std::uint32_t(e.data1), s_nAnyData})
        {
            const auto found = m_mapByKey.find(keyOf(e.status, data1));
            if (found != m_mapByKey.end())
                keepEcho(e, found->second);
        }
    }
    return offerTo(m_vecShown, events, echo);
}

void MidiListenerIndex::applyPendingEchoes()
{
    if (m_vecPendingKeys.empty())
        return;
    if (!isCurrent())
        rebuild(*m_pGlobal);
    EventList single(1);
    for (const std::uint32_t k : m_vecPendingKeys)
    {
        const auto found = m_mapByKey.find(k);
        if (found == m_mapByKey.end() || found->second.nPendingSequence == 0)
            continue;
        tKey& key = found->second;
        single.front() = key.aPendingEcho;
        for (const std::uint32_t position : key.vecPositions)
        {
            if (m_vecTaken[position] >= key.nPendingSequence)
                continue;
            // Taken or not, the listener has now seen it: a disabled one ignored it when it was sent.
            m_vecTaken[position] = key.nPendingSequence;
            Assignment& a = *m_vecListeners[position].pAssignment;
            if (a.isEnabled())
                a.onMIDIEvents(single, true);
        }
        key.nPendingSequence = 0;
    }
    m_vecPendingKeys.clear();
}

void MidiListenerIndex::dropPendingEchoes()
{
    for (const std::uint32_t k : m_vecPendingKeys)
    {
        const auto found = m_mapByKey.find(k);
        if (found != m_mapByKey.end())
            found->second.nPendingSequence = 0;
    }
    m_vecPendingKeys.clear();
}

bool MidiListenerIndex::offerTo(const std::uint32_t* candidates, std::size_t count, const EventList& events,
                                bool echo)
{
    // The handler's echo is one message as a rule: an assignment that listens to exactly that message
    // takes its value without matching it again.
    const bool ownEcho = echo && events.size() == 1;
    const int echoValue = ownEcho ? ((events.front().status & 0xF0) == 0x80 ? 0 : events.front().data2) : 0;

    bool changed = false;
    m_vecChanged.clear();
    for (std::size_t i = 0; i < std::min(count, s_nPrefetchAhead); ++i)
        prefetchAssignment(m_vecListeners[candidates[i]].pAssignment);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + s_nPrefetchAhead < count)
            prefetchAssignment(m_vecListeners[candidates[i + s_nPrefetchAhead]].pAssignment);
        const tListener& listener = m_vecListeners[candidates[i]];
        m_vecTaken[candidates[i]] = m_nSequence;
        Assignment& a = *listener.pAssignment;
        if (!a.isEnabled())
            continue;
        if (!(ownEcho && listener.bOwnKey ? a.onOwnMessageEcho(echoValue) : a.onMIDIEvents(events, echo)))
            continue;
        if (listener.pSet == nullptr || listener.pSet->getCurrentPage() == listener.pPage)
        {
            changed = true;
            m_vecChanged.push_back(&a);
        }
    }
    return changed;
}

} // namespace VX::HWL2::DETAIL
