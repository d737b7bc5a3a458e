#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace VX
{

namespace HWL2
{
class IMapNotifier;
struct MapProperty;
} // namespace HWL2

class IAsynchronousEventListener;
class Model;
struct IAsyncModelEvent;

/// The first part of every model: posts the model's hardware-side happenings (which arrive on
/// connection and device threads) as event records to the attached listener, which hands them to the
/// main thread. Without a listener nothing is posted. Notifications may come from any thread.
class IAsynchronousEventNotifier
{
public:
    explicit IAsynchronousEventNotifier(Model* model) : m_pModel(model) {}
    virtual ~IAsynchronousEventNotifier();
    IAsynchronousEventNotifier(const IAsynchronousEventNotifier&) = delete;
    IAsynchronousEventNotifier& operator=(const IAsynchronousEventNotifier&) = delete;

    virtual void deviceChanged(bool available);
    virtual void deviceConflict();
    virtual void focusChanged(bool focus);
    /// Posts only when `notify` is set.
    virtual void selectedPageChanged(unsigned pageSet, bool notify);
    /// Posts only when `notify` is set.
    virtual void templateChanged(bool notify);
    virtual void controllerTouched(unsigned controlId);
    virtual void midiActivity(unsigned in, unsigned out);
    virtual void propertyChanged(const HWL2::MapProperty& property);
    virtual void anyCapacitiveTouchChanged(bool touched);
    virtual void assignmentChanged();

    /// Replaces the listener (null detaches it).
    virtual void attachAsynchronousEventListener(IAsynchronousEventListener* listener);
    IAsynchronousEventListener* getAsynchronousEventListener() const { return m_pListener.load(); }

    /// Binds the eight reports of the model's map handler to this notifier's notifications (device
    /// state, focus, page, touched control, MIDI activity, template, device property, capacitive
    /// touch), replacing what the slots held: a second call leaves one binding per slot. The bindings
    /// go with the map handler, which the model destroys before this notifier.
    template <class MapHandlerClass>
    void connectSignalsToMapHandler(MapHandlerClass& map)
    {
        connectSignalsToMapNotifier(map);
    }
    void connectSignalsToMapNotifier(HWL2::IMapNotifier& notifier);

    /// The model this notifier belongs to.
    Model* getNotifyingModel() const { return m_pModel; }

private:
    void post(std::unique_ptr<IAsyncModelEvent> event) const;
    void postValue(std::uint32_t kind, std::uint32_t value) const;

    Model* const m_pModel;
    std::atomic<IAsynchronousEventListener*> m_pListener{nullptr};
};

} // namespace VX
