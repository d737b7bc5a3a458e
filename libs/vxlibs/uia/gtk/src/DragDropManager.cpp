/*
 * Runs drags out of the program and routes the reports of drags over its windows to event targets.
 * The DoDrag variants wrap the data in an ExchangeData and meet in one DoDragWithCallback, which
 * blocks in the backend's runDrag and then reports the end. Incoming reports go through the handle
 * functions, which share one state: a request picks the current target and effect, and a later
 * receive or leave uses and clears them. Since handlers may destroy targets, forgetTarget must be
 * told of each target that goes away.
 */
#include "vx/uia/DragDropManager.h"

#include "vx/gp/Application.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropData.h"
#include "vx/uia/ExchangeData.h"
#include "vx/uia/Picture.h"
#include "vx/uia/backend/Backend.h"

#include <algorithm>
#include <map>
#include <string>

namespace VX::UIA
{

namespace
{

/// A target held across a delivery: marked gone when `forgetTarget` names it meanwhile.
struct tTargetWatch
{
    EventTarget* target = nullptr;
    // Set by forgetTarget; the watch itself stays registered until its owner leaves scope.
    bool gone = false;
};

struct tDragManagerState
{
    std::vector<tTargetWatch*> watches;
    // The target that accepted the latest request, or null; it is the one to get the drop or the
    // leave.
    EventTarget* currentTarget = nullptr;
    std::uint32_t currentEffect = 0;
    std::vector<EventTarget*> observers; ///< sorted, no duplicates
    // Gets the finished event. It stays set after the drag until another drag replaces it or
    // forgetTarget clears it.
    EventTarget* resultReceiver = nullptr;
    // True just while the backend's runDrag is running; a second drag is turned away meanwhile.
    bool dragging = false;
    std::map<std::string, std::uint32_t> formats;
    std::uint32_t formatCounter = 0;
};

tDragManagerState& dragState()
{
    static tDragManagerState s_state;
    return s_state;
}

/// Watches a target for the time of a delivery to others.
class TargetWatch
{
public:
    explicit TargetWatch(EventTarget* target)
    {
        m_aWatch.target = target;
        // The list holds the address of this member, so a watch must not be copied and must take
        // itself out when it ends.
        dragState().watches.push_back(&m_aWatch);
    }
    ~TargetWatch()
    {
        auto& watches = dragState().watches;
        watches.erase(std::remove(watches.begin(), watches.end(), &m_aWatch), watches.end());
    }
    TargetWatch(const TargetWatch&) = delete;
    TargetWatch& operator=(const TargetWatch&) = delete;

    /// The target while it is still there, else null.
    EventTarget* get() const { return m_aWatch.gone ? nullptr : m_aWatch.target; }

private:
    tTargetWatch m_aWatch;
};

constexpr std::uint32_t s_nEffectMask = 0x7FFFFFFFu;
constexpr std::uint32_t s_nAltCommand = eModAlt | eModCommand;

void sendToObservers(unsigned id, EventData* data)
{
    // A copy: an observer may leave the set while it handles the event.
    const std::vector<EventTarget*> observers = dragState().observers;
    for (EventTarget* observer : observers)
    {
        // The live set is looked up again for each observer, because an earlier one may have
        // caused this one to be forgotten. Observers that join during the round are not in the
        // copy and wait for the next event.
        const auto& now = dragState().observers;
        if (std::binary_search(now.begin(), now.end(), observer))
            observer->sendObserverEvent(id, data);
    }
}

void addObserver(EventTarget* target)
{
    auto& observers = dragState().observers;
    // Inserting at the lower bound keeps the set sorted, which the binary search in
    // sendToObservers depends on.
    const auto it = std::lower_bound(observers.begin(), observers.end(), target);
    if (it == observers.end() || *it != target)
        observers.insert(it, target);
}

/// The picture of a drag without one: a 16 x 8 white outline with open corners on transparency.
void makeDefaultDragImage(Picture& picture)
{
    picture.setSize(16, 8);
    picture.clear(0x00000000);
    picture.drawLineHUC(1, 0, 14, 0xFFFFFFFF);
    picture.drawLineHUC(1, 7, 14, 0xFFFFFFFF);
    picture.drawLineVUC(0, 1, 6, 0xFFFFFFFF);
    picture.drawLineVUC(15, 1, 6, 0xFFFFFFFF);
}

/// Marks the in-process data as running for the drag's duration: only then does its address read back.
class RunningDragGuard
{
public:
    RunningDragGuard(const DragDropData* data, const WindowBase* window) : m_pData(data), m_pWindow(window)
    {
        // Listed by address alone, so data and window must outlive the guard.
        DETAIL::RunningDrags::add(m_pData, m_pWindow);
    }
    ~RunningDragGuard() { DETAIL::RunningDrags::remove(m_pData, m_pWindow); }
    RunningDragGuard(const RunningDragGuard&) = delete;
    RunningDragGuard& operator=(const RunningDragGuard&) = delete;

private:
    const DragDropData* m_pData;
    const WindowBase* m_pWindow;
};

} // namespace

// Records

bool DragEventData::getFormat(ClipBoardFormat& format) const
{
    return data && data->getFormat(format);
}

bool DragEventData::containsFormat(const ClipBoardFormatHandle& handle) const
{
    return data && data->containsFormat(handle);
}

void DragDropRequestEventData::setDropEffect(EventTarget* target, std::uint32_t wanted)
{
    // Effects the source does not allow are removed before anything is chosen.
    const std::uint32_t effects = wanted & allowedEffects;
    if (effects == 0)
    {
        // With nothing in common the effect is cleared, but acceptingTarget keeps the value it
        // had.
        chosenEffect = 0;
        return;
    }
    // A single bit has nothing in common with its predecessor (4 & 3 is 0, 6 & 5 is 4), so a sole
    // effect is taken whatever keys are held. Among several, Alt with Command picks link and Alt
    // picks copy, if offered; otherwise move goes before copy. Copy and move without keys thus
    // give move, and copy and link give copy.
    if ((effects & (effects - 1)) == 0)
        chosenEffect = effects;
    else if ((modifiers & s_nAltCommand) == s_nAltCommand && (effects & DragDropManager::eDropEffectLink))
        chosenEffect = DragDropManager::eDropEffectLink;
    else if ((modifiers & eModAlt) && (effects & DragDropManager::eDropEffectCopy))
        chosenEffect = DragDropManager::eDropEffectCopy;
    else if (effects & DragDropManager::eDropEffectMove)
        chosenEffect = DragDropManager::eDropEffectMove;
    else
        chosenEffect = DragDropManager::eDropEffectCopy;
    acceptingTarget = target;
}

// Starting drags

void DragDropManager::DoDrag(const DragDropData& data, std::uint32_t allowedEffects, WindowBase* window,
                             const tDragImage* image)
{
    if (dragState().dragging)
        return;
    // Drops the receiver of an earlier drag, which would otherwise be told about the end of this
    // one.
    dragState().resultReceiver = nullptr;
    InternalClipBoardFormat format;
    format.setValue(&data, window);
    // Must live until the drag returns: InternalClipBoardFormat::readRawData accepts the pair only
    // while it is listed, so without the guard no target could read the data.
    const RunningDragGuard running(&data, window);
    ExchangeData exchange(format, false);
    DoDragWithCallback(exchange, allowedEffects, image);
}

void DragDropManager::DoDrag(const ClipBoardFormat& format, std::uint32_t allowedEffects,
                             const tDragImage* image)
{
    if (dragState().dragging)
        return;
    dragState().resultReceiver = nullptr;
    ExchangeData exchange(format, false);
    DoDragWithCallback(exchange, allowedEffects, image);
}

void DragDropManager::DoDragWithCallback(EventTarget* receiver, const ClipBoardFormat& format,
                                         std::uint32_t allowedEffects, const tDragImage* image)
{
    if (dragState().dragging)
    {
        // The running drag keeps its receiver; this one ends at once.
        DragFinishedEventData finished;
        if (receiver)
            receiver->sendEvent(eEventDragFinished, &finished);
        return;
    }
    // Set before the drag starts, so that a failure to start reaches the receiver too.
    dragState().resultReceiver = receiver;
    ExchangeData exchange(format, false);
    DoDragWithCallback(exchange, allowedEffects, image);
}

void DragDropManager::DoDragWithCallback(ExchangeData& data, std::uint32_t allowedEffects,
                                         const tDragImage* image)
{
    DETAIL::Backend* backend = DETAIL::Backend::getCurrent();
    if (!data.isValid() || !backend || dragState().dragging)
    {
        handleDragFinishedEvent(eDropResultFailed);
        return;
    }
    // Declared at this level because the start record just points to the picture, which has to
    // last until runDrag returns.
    Picture defaultImage;
    const Picture* picture = image ? image->picture : nullptr;
    if (!picture)
    {
        makeDefaultDragImage(defaultImage);
        picture = &defaultImage;
    }
    DETAIL::tDragStart start;
    start.board = data.getPasteboard();
    start.allowedEffects = allowedEffects;
    start.image = picture;
    // Counts as failed until the backend writes a result.
    std::uint32_t result = eDropResultFailed;
    dragState().dragging = true;
    const bool ran = backend->runDrag(start, result);
    dragState().dragging = false;
    // The end is reported once the drag is over, so the receiver may start the next one.
    handleDragFinishedEvent(ran ? eDropResult(result) : eDropResultFailed);
}

std::uint32_t DragDropManager::registerFormat(const char* name)
{
    tDragManagerState& state = dragState();
    // Ids count up from the application's signature, so the first name gets the signature plus one
    // and the next name one more.
    if (state.formatCounter == 0)
        state.formatCounter = GP::Application::getSignature();
    // A null name shares the entry of the empty name; a name already known gets its earlier id
    // back.
    const std::string key(name ? name : "");
    const auto it = state.formats.find(key);
    if (it != state.formats.end())
        return it->second;
    const std::uint32_t id = ++state.formatCounter;
    state.formats.emplace(key, id);
    return id;
}

// The view's reports

bool DragDropManager::handleDragRequestEvent(WindowBase* window, DragDropRequestEventData* request,
                                             EventTarget* target)
{
    tDragManagerState& state = dragState();
    // The former target is watched, since the deliveries below may destroy it before its leave
    // event is due.
    const TargetWatch previous(state.currentTarget);
    // Cleared up front, so a refused request leaves neither target nor effect behind.
    state.currentTarget = nullptr;
    state.currentEffect = 0;

    // In-process data drops only into the window it came from.
    InternalClipBoardFormat internal;
    // Data of another kind fails getFormat and passes, as does in-process data that was started
    // without a window.
    if (request->getFormat(internal) && internal.getWindow() && internal.getWindow() != window)
        return false;

    bool result = target ? target->sendEvent(eEventDragRequest, request) : false;
    // Observers hear of the request after the target, even when the target declined or there is
    // none.
    sendToObservers(eEventDragRequest, request);
    // Takes both a true answer and a target named through setDropEffect; either alone selects
    // nothing.
    if (result && request->acceptingTarget)
    {
        state.currentTarget = request->acceptingTarget;
        // The mask strips the topmost bit and keeps the other 31.
        state.currentEffect = request->chosenEffect & s_nEffectMask;
    }
    // A leave is sent only when the target changed, so moving about over one target brings it
    // requests alone. The new target is already in place by then.
    if (previous.get() && previous.get() != state.currentTarget)
    {
        DragDropLeavedEventData leaved;
        previous.get()->sendEvent(eEventDragLeaved, &leaved);
    }
    // Observers named in the request join after this round and get their first event with the next
    // one.
    for (EventTarget* observer : request->observers)
    {
        if (observer)
            addObserver(observer);
    }
    return result;
}

bool DragDropManager::handleDragReceiveEvent(DragDropReceiveEventData* record)
{
    tDragManagerState& state = dragState();
    const TargetWatch target(state.currentTarget);
    // The state lets go of the target before the delivery; the watch alone tracks it from here on.
    state.currentTarget = nullptr;
    bool result = false;
    if (target.get())
    {
        record->effect = state.currentEffect;
        // With no effect agreed, the drop is not delivered, but the target still gets its leave
        // event.
        if (record->effect != 0)
        {
            result = target.get()->sendEvent(eEventDragReceive, record);
            sendToObservers(eEventDragReceive, record);
        }
        // The target may have gone while it took the drop.
        DragDropLeavedEventData leaved;
        if (target.get())
            target.get()->sendEvent(eEventDragLeaved, &leaved);
        sendToObservers(eEventDragLeaved, &leaved);
    }
    state.currentEffect = 0;
    // A drop ends the interest of the observers; the next drag has to name them anew.
    state.observers.clear();
    return result;
}

bool DragDropManager::handleDragLeavedEvent(DragDropLeavedEventData* record)
{
    tDragManagerState& state = dragState();
    EventTarget* target = state.currentTarget;
    state.currentTarget = nullptr;
    state.currentEffect = 0;
    // The target is used just once, before the observers run, so it needs no watch. The observers
    // stay in the set, ready for the drag to come back.
    const bool result = target ? target->sendEvent(eEventDragLeaved, record) : false;
    sendToObservers(eEventDragLeaved, record);
    return result;
}

bool DragDropManager::handleDragFinishedEvent(eDropResult result)
{
    tDragManagerState& state = dragState();
    // Without a receiver nobody is told, and the observers are let go.
    if (!state.resultReceiver)
    {
        state.observers.clear();
        return false;
    }
    DragFinishedEventData finished;
    finished.result = result;
    const bool answer = state.resultReceiver->sendEvent(eEventDragFinished, &finished);
    sendToObservers(eEventDragFinished, &finished);
    return answer;
}

// To be called before a target is destroyed, also from within a delivery: it removes the target
// from each place that would send to it later.
void DragDropManager::forgetTarget(EventTarget* target)
{
    tDragManagerState& state = dragState();
    if (!target)
        return;
    // Watches belong to calls still in progress, so they are marked here and not removed; their
    // get() then answers null.
    for (tTargetWatch* watch : state.watches)
        watch->gone = watch->gone || watch->target == target;
    if (state.currentTarget == target)
    {
        state.currentTarget = nullptr;
        state.currentEffect = 0;
    }
    if (state.resultReceiver == target)
        state.resultReceiver = nullptr;
    auto& observers = state.observers;
    // Erasing keeps the remaining observers in sorted order.
    observers.erase(std::remove(observers.begin(), observers.end(), target), observers.end());
}

bool DragDropManager::isDragging()
{
    return dragState().dragging;
}

EventTarget* DragDropManager::getCurrentTarget()
{
    return dragState().currentTarget;
}

std::uint32_t DragDropManager::getCurrentEffect()
{
    // Zero as long as no target has accepted.
    return dragState().currentEffect;
}

const std::vector<EventTarget*>& DragDropManager::getObservers()
{
    // Refers to the live set, which changes as observers join or are forgotten; copy it before
    // sending events.
    return dragState().observers;
}

} // namespace VX::UIA
