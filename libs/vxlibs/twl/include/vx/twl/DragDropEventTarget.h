#pragma once

#include "vx/uia/EventTarget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace VX::UIA
{
class DragDropData;
struct DragDropReceiveEventData;
struct DragDropRequestEventData;
} // namespace VX::UIA

namespace VX::TWL
{

namespace DETAIL
{

/// A drop handler: takes the dropped data of one format. Its leave function runs when the drag leaves the
/// target the handler accepted for.
class tDragDropFunction
{
public:
    explicit tDragDropFunction(std::function<void()> leave) : m_fnLeave(std::move(leave)) {}
    virtual ~tDragDropFunction() = default;
    tDragDropFunction(const tDragDropFunction&) = delete;
    tDragDropFunction& operator=(const tDragDropFunction&) = delete;

    virtual bool dragReceive(UIA::DragDropReceiveEventData* receive) = 0;

    std::function<void()> m_fnLeave;
};

/// A handler of data from the system's formats (text, file lists).
class tExternalDragDropFunction : public tDragDropFunction
{
public:
    using tDragDropFunction::tDragDropFunction;
    virtual bool dragRequest(UIA::DragDropRequestEventData* request) = 0;
};

/// A handler of data handed over inside the process, of one registered format id.
class tInternalDragDropFunction : public tDragDropFunction
{
public:
    using tDragDropFunction::tDragDropFunction;
    virtual bool dragRequest(UIA::DragDropRequestEventData* request, UIA::DragDropData* data) = 0;
    virtual std::uint32_t getFormatId() const = 0;
};

} // namespace DETAIL

/// The receiving end of drag and drop, the first base of every widget: lists of handlers, one per format
/// accepted, asked in registration order (in-process handlers first) when a drag passes over; the one
/// that accepted gets the drop and the leave notification. The handler templates are in
/// DragDropFunctions.h.
class DragDropEventTarget : public UIA::EventTarget
{
public:
    DragDropEventTarget() = default;
    /// Forgotten by the drag manager, so a running drag never calls it again.
    ~DragDropEventTarget() override;

    /// 1300 asks the handlers, 1301 gives the drop to the accepting handler, 1303 runs its leave function.
    bool onEvent(unsigned id, UIA::EventData* data) override;
    /// 1303 runs the leave functions of the leave observers.
    bool onObserverEvent(unsigned id, UIA::EventData* data) override;
    bool dispatchRequest(UIA::DragDropRequestEventData* request);
    /// Chooses among effects and those the drag allows, recording this target; always true, so a request
    /// function may return it.
    bool setDropEffect(UIA::DragDropRequestEventData* request, unsigned effects);

    void addExternalHandler(std::shared_ptr<DETAIL::tExternalDragDropFunction> handler)
    {
        m_vecExternal.push_back(std::move(handler));
    }
    void addInternalHandler(std::shared_ptr<DETAIL::tInternalDragDropFunction> handler)
    {
        m_vecInternal.push_back(std::move(handler));
    }
    void addLeaveObserver(std::shared_ptr<DETAIL::tDragDropFunction> handler)
    {
        m_vecLeaveObservers.push_back(std::move(handler));
    }
    DETAIL::tDragDropFunction* getAcceptingHandler() const { return m_pAccepting; }

private:
    std::vector<std::shared_ptr<DETAIL::tExternalDragDropFunction>> m_vecExternal;
    std::vector<std::shared_ptr<DETAIL::tInternalDragDropFunction>> m_vecInternal;
    std::vector<std::shared_ptr<DETAIL::tDragDropFunction>> m_vecLeaveObservers;
    DETAIL::tDragDropFunction* m_pAccepting = nullptr;
};

} // namespace VX::TWL
