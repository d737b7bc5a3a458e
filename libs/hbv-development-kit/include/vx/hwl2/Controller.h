#pragma once

#include "vx/hwl2/CallbackGuard.h"
#include "vx/hwl2/Connection.h"
#include "vx/hwl2/ControllerBase.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::GP
{
struct Rect;
} // namespace VX::GP

namespace VX::HWL2
{

class ControllerCallback;

/// A client's handle on one device served by the service: connects through a `Connection`, turns every
/// device operation into a request of the protocol and hands what the service sends to its callback.
/// Requests may come from any thread; the callback runs on the connection's notification thread, where
/// requests that wait for a reply are refused (one-way requests go out).
///
/// That thread calls virtual functions the model classes override, so it must end while the whole object
/// is intact: owners hold controllers through a handle made by `make`, whose deleter calls `stop()` on the
/// complete object before deleting it. The destructors of the whole hierarchy are protected so that
/// nothing deletes a controller otherwise, and this class's destructor checks that `stop()` ran.
class Controller : public ControllerBase
{
public:
    /// The deleter of every handle: `stop` on the complete object, then the delete. Only it can reach
    /// the protected destructors.
    struct StopAndDelete
    {
        void operator()(Controller* controller) const;
    };
    /// Shared, so that a copy handed to another thread keeps the controller alive; every copy carries
    /// the one deleter.
    template <class T>
    using tHandle = std::shared_ptr<T>;

    /// A new controller of class T, held by a handle.
    template <class T, class... Args>
    static tHandle<T> make(Args&&... args)
    {
        static_assert(std::is_base_of_v<Controller, T>, "Controller::make makes client controllers only");
        return tHandle<T>(new T(std::forward<Args>(args)...), StopAndDelete{});
    }

    Controller(const ControllerUIConfig& config, std::uint32_t productId);

    // Device operations of the base, each one request.
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    bool getFloatProperty(std::uint32_t id, float& value) const override;
    bool setFloatProperty(std::uint32_t id, float value) override;
    void setDeviceMode(std::uint32_t mode) override;
    void sendMidiEvent(const Timestamp& t, eMidiPortType portType, const AB::Event& event) override;
    void sendMidiEvents(const Timestamp& t, eMidiPortType portType,
                        const std::list<std::shared_ptr<AB::Event>>& events) override;
    bool sendMIDIEvent(const MIDI::Event& event, eMidiPortType portType, std::uint32_t portIndex) override;
    void sendMIDIEvents(const std::vector<MIDI::Event>& events, eMidiPortType portType,
                        std::uint32_t portIndex) override;
    void sendMIDISysEx(const MIDI::SysEx& sysex, eMidiPortType portType, std::uint32_t portIndex) override;
    bool subscribeToMidiEvents(std::uint32_t mask) override;
    bool getMIDITransportEnabled() const override;
    bool setMIDITransportEnabled(bool enabled) override;
    bool getServiceVersion(std::uint32_t& version) const override;
    bool getDeviceRevision(std::uint32_t& revision) const override;
    bool getFirmwareVersion(std::uint32_t& version) const override;
    bool getDriverVersion(std::string& text) const override;
    bool getSerialNumber(std::string& text) const override;

    /// Connects to the device `name` (its serial number, or "Don't care" for the first of its class)
    /// over `connection`, or over a new connection to the default port when it is empty. False while
    /// connected or when the handshake fails; the connection then keeps its last error.
    virtual bool connect(const std::string& name, std::uint32_t applicationCode, eClientRole role,
                         ControllerCallback* callback, std::shared_ptr<Connection> connection = {});
    /// Tells the callback the device is gone, sends 'D-' and releases the connection.
    virtual void disconnect();
    /// Replaces the receiver of the device's events (null: none); events under way on the notification
    /// thread may still reach the previous one.
    void setCallback(ControllerCallback* callback) { m_pCallback.store(callback); }
    ControllerCallback* getCallback() const { return m_pCallback.load(); }
    /// When `callback` is the receiver: there is none any more, and an event under way to it on the
    /// notification thread has ended on return. For a receiver about to go.
    void detachCallback(const ControllerCallback* callback);
    virtual bool hasConnection() const;
    /// The end of the controller's life, on the complete object: stops the connection's notification
    /// thread, whose handlers call this object, and releases the connection without a word to the
    /// service. Later calls do nothing; the controller is not connected again. The handle calls it; not
    /// to be called from the notification thread.
    void stop();
    bool isStopped() const { return m_bStopped.load(); }
    /// Nothing here; models with potentiometers ask for their values.
    virtual void queryPotiValues();
    virtual bool sendServerMessage(Message& message) const;
    /// Dispatches one message of the service to the callback; true for every handled code.
    virtual bool onServerMessage(std::uint64_t connectionId, Message& message);

    bool requestController(eControllerRequestType type);
    /// Sends the instance name; nothing for an empty name.
    void setInstanceName(const std::string& name);
    bool writeUserData();
    /// Draws the rectangle of the picture on a bulk display: one 'dsD' holding a window request, the pixel
    /// data in `dataFormat` (compared against `previous` when given) and the end-of-update request. False
    /// without a connection or the focus (nothing sent), when the rectangle cannot be encoded, or when
    /// the service does not answer 'true'.
    bool drawBulkDisplay(std::uint32_t display, std::uint8_t dataFormat, const UIA::Picture& picture,
                         const GP::Rect& rect, const UIA::Picture* previous);
    /// The user text of the connection's last error; empty without a connection.
    std::string getLastConnectionErrorAsUserMessage() const;
    /// Traces the transport and processing times of an event when they reach the threshold.
    void checkEventProcessingTime(const Timestamp& eventTime, const Timestamp& arrivalTime);
    void onConnectionDropped(std::uint64_t connectionId);

    /// -1 before the first 'DN' since connecting, else 1 when the device is present and 0 when not.
    int getDeviceState() const { return m_nDeviceState.load(); }
    bool hasFocus() const { return m_bFocus.load(); }
    bool isMIDITransportEnabled() const { return m_bTransportEnabled.load(); }
    std::uint32_t getProductId() const { return m_nProductId; }

protected:
    /// Only the handle deletes a controller, after `stop()`.
    ~Controller() override;

    std::shared_ptr<Connection> getConnection() const;

private:
    void releaseConnection();

    std::shared_ptr<Connection> m_pConnection;
    std::atomic<ControllerCallback*> m_pCallback{nullptr};
    std::atomic<int> m_nDeviceState{-1};
    std::atomic<bool> m_bFocus{false};
    std::atomic<bool> m_bTransportEnabled{false};
    std::atomic<bool> m_bStopped{false};
    const std::uint32_t m_nProductId;
    mutable std::mutex m_mtxConnection;
    /// Held by the handlers given to the connection; closed by `stop`.
    std::shared_ptr<CallbackGuard> m_pGuard = std::make_shared<CallbackGuard>();
};

} // namespace VX::HWL2
