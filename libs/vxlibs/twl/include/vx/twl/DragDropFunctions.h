/*
 * Adapts plain callables to the drop handler interface, so that a widget can accept a drop without
 * its own handler class. A request callable answers while the drag hovers, and a receive callable
 * gets the typed data at the drop. Both adapters check the format again at the drop, because the
 * data is fetched anew then.
 */
#pragma once

#include "vx/twl/DragDropEventTarget.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropData.h"
#include "vx/uia/DragDropManager.h"

namespace VX::TWL::DETAIL
{

/// Drops of the system format F (a clipboard format class with a static `FormatHandle()`).
template <class F>
class tExternalFunction : public tExternalDragDropFunction
{
public:
    using tRequest = std::function<bool(UIA::DragDropRequestEventData*)>;
    using tReceive = std::function<bool(UIA::DragDropReceiveEventData*, F&)>;

    // Request and receive must not be empty, since they are called untested and an empty
    // std::function throws std::bad_function_call.
    tExternalFunction(tRequest request, tReceive receive, std::function<void()> leave)
        : tExternalDragDropFunction(std::move(leave)), m_fnRequest(std::move(request)),
          m_fnReceive(std::move(receive))
    {
    }

    /// False for data without F; otherwise the request function decides (and chooses the effect).
    bool dragRequest(UIA::DragDropRequestEventData* request) override
    {
        if (!request->containsFormat(*F::FormatHandle()))
            return false;
        return m_fnRequest(request);
    }
    bool dragReceive(UIA::DragDropReceiveEventData* receive) override
    {
        // F needs a default constructor; the object dies on return, so the receive function must
        // copy or move out what it keeps.
        F format;
        if (!receive->getFormat(format))
            return false;
        return m_fnReceive(receive, format);
    }

private:
    tRequest m_fnRequest;
    tReceive m_fnReceive;
};

/// Drops of in-process data objects T (derived from `VX::UIA::DragDropData`) of one registered format.
template <class T>
class tInternalFunction : public tInternalDragDropFunction
{
public:
    using tRequest = std::function<bool(UIA::DragDropRequestEventData*, T&)>;
    using tReceive = std::function<bool(UIA::DragDropReceiveEventData*, T&)>;

    tInternalFunction(std::uint32_t formatId, tRequest request, tReceive receive, std::function<void()> leave)
        : tInternalDragDropFunction(std::move(leave)), m_nFormatId(formatId), m_fnRequest(std::move(request)),
          m_fnReceive(std::move(receive))
    {
    }

    std::uint32_t getFormatId() const override { return m_nFormatId; }
    bool dragRequest(UIA::DragDropRequestEventData* request, UIA::DragDropData* data) override
    {
        // The downcast is unchecked: the caller must pass non-null data whose format equals
        // getFormatId().
        return m_fnRequest(request, static_cast<T&>(*data));
    }
    bool dragReceive(UIA::DragDropReceiveEventData* receive) override
    {
        UIA::InternalClipBoardFormat format;
        // The order matters: null is ruled out before the id is read, and the id match justifies
        // the downcast below. With id 7 registered, data of format 9 returns false and the receive
        // function is not run.
        if (!receive->getFormat(format) || format.getData() == nullptr ||
            format.getData()->m_nFormat != m_nFormatId)
            return false;
        return m_fnReceive(receive, static_cast<T&>(const_cast<UIA::DragDropData&>(*format.getData())));
    }

private:
    std::uint32_t m_nFormatId;
    tRequest m_fnRequest;
    tReceive m_fnReceive;
};

} // namespace VX::TWL::DETAIL
