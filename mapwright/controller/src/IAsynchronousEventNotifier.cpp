/*
 * Wraps reports about a device in heap-allocated event records and hands them to the one attached
 * listener, or drops them when none is attached. connectSignalsToMapNotifier binds a map
 * notifier's callbacks to the notification methods, which build a record carrying m_pModel and end
 * in post(), directly or through postValue(). The listener pointer is the shared state: it is
 * loaded afresh for each report, so attaching or detaching needs no new bindings.
 */
#include "vx/mapwright/IAsynchronousEventNotifier.h"

#include "vx/hwl2/IMapNotifier.h"
#include "vx/mapwright/AsyncModelEvent.h"

namespace VX
{

IAsynchronousEventNotifier::~IAsynchronousEventNotifier() = default;

// Takes the record over from the caller. With no listener the unique_ptr destroys it on return;
// with one, release() gives up ownership before pushHWEvent runs.
void IAsynchronousEventNotifier::post(std::unique_ptr<IAsyncModelEvent> event) const
{
    // The listener owns the record from the call on, also when it throws.
    if (IAsynchronousEventListener* listener = m_pListener.load())
        listener->pushHWEvent(event.release());
}

void IAsynchronousEventNotifier::postValue(std::uint32_t kind, std::uint32_t value) const
{
    // This check only saves building a record nobody takes. post() loads the pointer again, so if
    // the listener is detached in between, the record is destroyed there.
    if (m_pListener.load() != nullptr)
        post(std::make_unique<AsyncModelValueEvent>(m_pModel, kind, value));
}

void IAsynchronousEventNotifier::deviceChanged(bool available)
{
    postValue(eAsyncDeviceChanged, available ? 1 : 0);
}

void IAsynchronousEventNotifier::deviceConflict()
{
    if (m_pListener.load() != nullptr)
        post(std::make_unique<IAsyncModelEvent>(m_pModel, eAsyncDeviceConflict));
}

void IAsynchronousEventNotifier::focusChanged(bool focus)
{
    postValue(eAsyncFocusChanged, focus ? 1 : 0);
}

void IAsynchronousEventNotifier::selectedPageChanged(unsigned pageSet, bool notify)
{
    if (notify)
        postValue(eAsyncSelectedPageChanged, pageSet);
}

void IAsynchronousEventNotifier::templateChanged(bool notify)
{
    if (notify && m_pListener.load() != nullptr)
        post(std::make_unique<IAsyncModelEvent>(m_pModel, eAsyncTemplateChanged));
}

void IAsynchronousEventNotifier::controllerTouched(unsigned controlId)
{
    postValue(eAsyncControllerTouched, controlId);
}

void IAsynchronousEventNotifier::midiActivity(unsigned in, unsigned out)
{
    if (m_pListener.load() != nullptr)
        post(std::make_unique<AsyncModelMidiEvent>(m_pModel, in, out));
}

void IAsynchronousEventNotifier::propertyChanged(const HWL2::MapProperty& property)
{
    if (m_pListener.load() != nullptr)
        post(std::make_unique<AsyncModelPropertyEvent>(m_pModel, property));
}

void IAsynchronousEventNotifier::anyCapacitiveTouchChanged(bool touched)
{
    postValue(eAsyncCapacitiveTouchChanged, touched ? 1 : 0);
}

void IAsynchronousEventNotifier::assignmentChanged()
{
    if (m_pListener.load() != nullptr)
        post(std::make_unique<IAsyncModelEvent>(m_pModel, eAsyncAssignmentChanged));
}

// Replaces the previous listener without deleting it; null detaches, and later reports are then
// dropped.
void IAsynchronousEventNotifier::attachAsynchronousEventListener(IAsynchronousEventListener* listener)
{
    m_pListener.store(listener);
}

// The lambdas capture a bare this, so this object has to outlive their use by the notifier.
// deviceConflict and assignmentChanged get no binding here and have to be called directly.
void IAsynchronousEventNotifier::connectSignalsToMapNotifier(HWL2::IMapNotifier& notifier)
{
    // Each binding calls the notification through the virtual table and passes the report on as it is.
    notifier.m_fnDeviceAvailabilityChanged = [this](bool present) { deviceChanged(present); };
    notifier.m_fnFocusChanged = [this](bool focus) { focusChanged(focus); };
    notifier.m_fnPageChanged = [this](unsigned pageSet, bool notify)
    { selectedPageChanged(pageSet, notify); };
    // The two flags of a touch report are dropped; the event carries just the control id.
    notifier.m_fnControlTouched = [this](unsigned controlId, bool, bool) { controllerTouched(controlId); };
    notifier.m_fnMidiActivity = [this](unsigned char in, unsigned char out) { midiActivity(in, out); };
    notifier.m_fnTemplateChanged = [this](bool notify) { templateChanged(notify); };
    notifier.m_fnDevicePropertyChanged = [this](const HWL2::MapProperty& property)
    { propertyChanged(property); };
    notifier.m_fnCapacitiveTouchChanged = [this](bool touched) { anyCapacitiveTouchChanged(touched); };
}

} // namespace VX
