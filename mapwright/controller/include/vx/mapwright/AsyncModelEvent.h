#pragma once

#include "vx/hwl2/MapProperty.h"

#include <cstdint>

namespace VX
{

class Model;

/// Kinds of the events a model posts to the application's main thread.
enum eAsyncModelEventKind : std::uint32_t
{
    eAsyncDeviceChanged = 1,          ///< flag: the device is available
    eAsyncDeviceConflict = 2,         ///< no payload
    eAsyncFocusChanged = 3,           ///< flag: the editor holds the device focus
    eAsyncSelectedPageChanged = 4,    ///< value: the page set
    eAsyncTemplateChanged = 5,        ///< no payload
    eAsyncControllerTouched = 6,      ///< value: the control id
    eAsyncMidiActivity = 7,           ///< the incoming and outgoing activity values
    eAsyncPropertyChanged = 8,        ///< a copy of the device property
    eAsyncCapacitiveTouchChanged = 9, ///< flag: some touch sensor is touched
    eAsyncAssignmentChanged = 10,     ///< no payload
};

/// One event of a model for the application's main thread: a link for the listener's intake stack
/// (null when posted), the model that posted it and its kind. Kinds without payload use this record;
/// the others use the records below. The listener owns a record once it is handed over.
struct IAsyncModelEvent
{
    IAsyncModelEvent(Model* model, std::uint32_t kind) : m_pModel(model), m_nKind(kind) {}
    virtual ~IAsyncModelEvent() = default;
    IAsyncModelEvent(const IAsyncModelEvent&) = delete;
    IAsyncModelEvent& operator=(const IAsyncModelEvent&) = delete;

    IAsyncModelEvent* m_pNext = nullptr;
    Model* m_pModel;
    std::uint32_t m_nKind;
};

/// Kinds 1, 3, 4, 6 and 9: one value (a flag as 0 or 1, a page set or a control id).
struct AsyncModelValueEvent : IAsyncModelEvent
{
    AsyncModelValueEvent(Model* model, std::uint32_t kind, std::uint32_t value)
        : IAsyncModelEvent(model, kind), m_nValue(value)
    {
    }

    std::uint32_t m_nValue;
};

/// Kind 7: the MIDI activity values of both directions.
struct AsyncModelMidiEvent : IAsyncModelEvent
{
    AsyncModelMidiEvent(Model* model, std::uint32_t in, std::uint32_t out)
        : IAsyncModelEvent(model, eAsyncMidiActivity), m_nIn(in), m_nOut(out)
    {
    }

    std::uint32_t m_nIn;
    std::uint32_t m_nOut;
};

/// Kind 8: a copy of the device property record.
struct AsyncModelPropertyEvent : IAsyncModelEvent
{
    AsyncModelPropertyEvent(Model* model, const HWL2::MapProperty& property)
        : IAsyncModelEvent(model, eAsyncPropertyChanged), m_aProperty(property)
    {
    }

    HWL2::MapProperty m_aProperty;
};

/// The receiver of posted model events (the application). `pushHWEvent` may be called from any thread
/// and takes ownership of the record: it queues it for the main thread or deletes it.
class IAsynchronousEventListener
{
public:
    virtual void pushHWEvent(IAsyncModelEvent* event) = 0;
    virtual ~IAsynchronousEventListener() = default;
};

} // namespace VX
