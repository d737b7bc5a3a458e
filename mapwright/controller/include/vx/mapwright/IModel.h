#pragma once

#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/IAsynchronousEventNotifier.h"

#include <boost/signals2/signal.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace VX
{

namespace HWL2
{
class Controller;
class MapHandler;
} // namespace HWL2

struct ModelDeleter;

/// The editing model's view of its device: the product type, the device client controller and map
/// handler that each model supplies, device availability and focus with their signals, and letting
/// the device go.
///
/// Models are made by `makeModel` (ModelHandle.h) and live in the handle it returns: its deleter calls
/// `stop` on the complete object, then deletes it. The destructors are protected, so nothing deletes a
/// model whose device traffic (the disconnect worker, the controller's notifications through the map
/// handler) may still call into the parts already destroyed.
class IModel : public IAsynchronousEventNotifier
{
    friend struct ModelDeleter;

public:
    IModel(Model* model, HWL2::ProductDB::eProductType productType);

    /// Ends the model's life while the complete object still exists: every class ends its device
    /// traffic and workers (`stopTraffic`). Runs once; later calls return at once. Whatever a model
    /// saves (its configuration) its owner saves through `deInit` before it drops the handle.
    void stop();
    bool isStopped() const { return m_bStopped.load(); }

    HWL2::ProductDB::eProductType getProductType() const { return m_eProductType; }

    /// A device of the model's product arrived or went (serial number); nothing by default.
    virtual void onDeviceAdded(const std::string& serialNumber);
    virtual void onDeviceRemoved(const std::string& serialNumber);
    virtual bool initControllerAndMapping() = 0;

    /// The model's map handler; never null.
    virtual HWL2::MapHandler* getMap() = 0;
    virtual const HWL2::MapHandler* getMap() const = 0;
    virtual std::uint32_t getUSBProductID() const = 0;
    /// The device client controller held, or null; adds no owner.
    virtual HWL2::Controller* getController() const = 0;
    virtual HWL2::Controller* getController2() = 0;
    /// A share of the controller held; empty by default.
    virtual std::shared_ptr<HWL2::Controller> getControllerPointer();
    /// Hands a new controller (or null), made by `HWL2::Controller::make`, to the model; nothing by
    /// default.
    virtual void setController(std::shared_ptr<HWL2::Controller> controller);
    virtual void disposeController() = 0;
    virtual std::string getControllerName() const = 0;

    /// When the map handler is not disconnecting already and the controller is connected: marks the
    /// map handler as disconnecting, disconnects the controller and clears the mark, on the calling
    /// thread with `wait`, else on the model's disconnect worker. With `wait`, a disconnect under way
    /// is waited for (every 10 ms, at most 100 times).
    virtual void disconnectFromDevice(bool wait);
    /// Joins the disconnect worker when there is one.
    void joinDisconnectWorker();

    /// The device-available flag, false while the map handler is disconnecting.
    virtual bool isDeviceAvailable() const;
    /// Stores the flag; emits `sigDeviceAvailable` when it changed.
    virtual void setDeviceAvailable(bool available);
    virtual bool isDeviceEnabled() const { return true; }
    virtual bool hasFocus() const { return m_bFocus.load(); }
    /// Stores the flag; emits `sigFocus` when it changed.
    virtual void setFocus(bool focus);
    virtual bool supportsStandaloneMode() const { return false; }
    /// The per-device forwarding file the model needs; empty: none.
    virtual std::string getRequiredVDDFileName() const { return std::string(); }
    virtual void commitDefaultTemplate() {}
    /// Asks the map handler.
    virtual bool supportsHSBFeedbackMode() const;
    /// The clipboard format of pages of a page set: "Mapwright.Model.<controller name>.Pages.<set>".
    std::string getTemplatePageClipBoardFormat(unsigned pageSet) const;

    boost::signals2::signal<void(Model*, bool)> sigDeviceAvailable;
    boost::signals2::signal<void(Model*, bool)> sigFocus;

protected:
    /// Only the handle's deleter ends a model; asserts that `stop` ran.
    ~IModel() override;

    /// The traffic of the base: lets the device go (waiting), joins the disconnect worker, and the
    /// controller stops reporting to the map handler, a report under way on the notification thread
    /// waited for. A class with a worker of its own overrides it, ends the worker, then calls its base.
    virtual void stopTraffic();

private:
    std::atomic<bool> m_bStopped{false};
    const HWL2::ProductDB::eProductType m_eProductType;
    std::atomic<bool> m_bDeviceAvailable{false};
    std::atomic<bool> m_bFocus{false};
    /// Guards the worker handle.
    std::mutex m_mtxDisconnect;
    std::thread m_aDisconnectWorker;
};

} // namespace VX
