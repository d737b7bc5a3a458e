#pragma once

#include "vx/gp/AutoLock.h"
#include "vx/gp/CriticalSection.h"
#include "vx/hwl2/Controller.h"
#include "vx/mapwright/IMultiControllerInstance.h"
#include "vx/mapwright/ModelHandle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace VX
{

namespace DETAIL
{

/// The wait between a unit's arrival and the connection to it.
constexpr std::uint32_t s_nArrivalDelayMS = 300;

/// Waits the arrival delay, then connects the controller to the unit as the editor's MIDI client
/// ('VxMM', 'Midi', no callback); false when the service refuses.
bool connectArrivedUnit(HWL2::Controller& controller, const std::string& serialNumber);
/// Reads the unit's device id and names the controller's client instance after it ("Mapwright #" and
/// the id counted from 1); false when the id cannot be read or is not below `units`.
bool readDeviceId(HWL2::Controller& controller, unsigned units, unsigned& id);
/// Lets go of a controller nobody takes: disconnects it when it is connected.
void releaseUnitController(HWL2::Controller& controller);
/// After a unit left: when its controller has no connection (it went with the service, so no
/// disconnect reports the leave), the model's map handler is told that the device is gone, as a
/// disconnect tells it; the unit's return on a new controller is then heard as an arrival.
void reportLeaveOfUnconnectedUnit(Model& instance);
/// Registration of a master at the device monitor, which hands it the arrivals and removals of its
/// product's units.
void registerMaster(Model& master);
void unregisterMaster(Model& master);

} // namespace DETAIL

/// The one master of a hardware model's units. It is an editing model itself (built for instance id 0,
/// with a controller that is never connected) that the editor never shows. The device monitor hands it
/// every arrival and removal of the model's units; it connects a controller to an arriving unit and
/// gives it to the instance model of the unit's id (multi-unit models: the id stored in the unit;
/// single-unit models: 0). A unit whose id another unit holds waits, keeping its own controller, until
/// that unit leaves; the first waiting unit posts a device-conflict event. The master owns the instance
/// models and tells which ids have no unit.
///
/// Threads: the device monitor's thread for arrivals and removals (with the monitor's mutex held), the
/// main thread for the rest. `m_csInstances` guards the unit tables; `m_csCallbacks` the two callbacks,
/// taken after `m_csInstances` when both are held.
template <class Master, class ModelBase, class Instance, class Subscription, class Controller,
          class MapHandler>
class IMultiControllerMaster : public ModelBase
{
public:
    /// Multi-unit masters read each unit's id; `ISingleController` hides this with true.
    static constexpr bool s_bSingleUnit = false;

    static Master* s_pMasterInstanceModel;
    static std::uint32_t s_uInstancesRefCount;

    IMultiControllerMaster() : ModelBase(0)
    {
        if (!m_csInstances.init() || !m_csCallbacks.init())
            throw std::runtime_error("no lock for the master of a model's units");
        DETAIL::registerMaster(*this);
    }

    IMultiControllerMaster(const IMultiControllerMaster&) = delete;
    IMultiControllerMaster& operator=(const IMultiControllerMaster&) = delete;

    /// The instance model of the id, made on first use; never null. The caller does not own it.
    Instance* getInstanceModel(unsigned id)
    {
        {
            GP::AutoLock<GP::CriticalSection> lock(m_csInstances);
            auto found = m_mapInstanceModels.find(id);
            if (found != m_mapInstanceModels.end())
                return found->second.get();
        }
        // The model, its map handler and controller are built outside the lock.
        std::shared_ptr<Instance> instance = makeModel<Instance>(id);
        Instance* raw = instance.get();
        instance->setInstanceMasterModel(this, [this, raw]() { invalidateInstanceModel(raw); });
        std::shared_ptr<Instance> discarded;
        GP::AutoLock<GP::CriticalSection> lock(m_csInstances);
        auto inserted = m_mapInstanceModels.emplace(id, instance);
        if (!inserted.second)
            discarded = std::move(instance);
        Instance* result = inserted.first->second.get();
        lock.unlock();
        return result;
    }

    /// Gives an editor controller's instance model back; the last one destroys the master.
    void releaseInstanceModel(unsigned id)
    {
        std::shared_ptr<Instance> released;
        {
            GP::AutoLock<GP::CriticalSection> lock(m_csInstances);
            auto found = m_mapInstanceModels.find(id);
            if (found != m_mapInstanceModels.end())
            {
                released = std::move(found->second);
                m_mapInstanceModels.erase(found);
                // Its unit is forgotten with it: no table keeps a model that is gone.
                forgetUnitOf(released.get());
            }
            if (s_uInstancesRefCount > 0)
                --s_uInstancesRefCount;
        }
        released.reset();
        if (s_uInstancesRefCount == 0 && s_pMasterInstanceModel != nullptr)
        {
            // The static holds what the master's handle owned.
            tModelHandle<Master> master(s_pMasterInstanceModel);
            s_pMasterInstanceModel = nullptr;
        }
    }

    /// Forgets the unit attached to the instance model (its controller stays with the model); nothing
    /// for a model without a unit. The other units stay as they are.
    void invalidateInstanceModel(Instance* instance)
    {
        GP::AutoLock<GP::CriticalSection> lock(m_csInstances);
        forgetUnitOf(instance);
    }

    void onDeviceAdded(const std::string& serialNumber) override
    {
        auto controller = HWL2::Controller::make<Controller>();
        if (!DETAIL::connectArrivedUnit(*controller, serialNumber))
            return;
        unsigned id = 0;
        if (!Master::s_bSingleUnit &&
            !DETAIL::readDeviceId(*controller, this->getSupportedControllerDevices(), id))
        {
            DETAIL::releaseUnitController(*controller);
            return;
        }
        addControllerInstance(std::move(controller), serialNumber, id);
    }

    void onDeviceRemoved(const std::string& serialNumber) override
    {
        GP::AutoLock<GP::CriticalSection> lock(m_csInstances);
        auto connected = m_mapConnectedDevices.find(serialNumber);
        if (connected != m_mapConnectedDevices.end())
        {
            const unsigned id = connected->second;
            removeControllerInstance(connected);
            handleWaitingCtrllers(id);
            return;
        }
        auto waiting = m_mapWaitingDevices.find(serialNumber);
        if (waiting == m_mapWaitingDevices.end())
            return;
        HWL2::Controller::tHandle<Controller> leaving = takeWaitingUnit(waiting->second, &serialNumber);
        m_mapWaitingDevices.erase(waiting);
        const bool bResolved = m_mapWaitingControllers.empty();
        lock.unlock();
        if (leaving)
            DETAIL::releaseUnitController(*leaving);
        if (bResolved)
            callConflictResolved();
    }

    /// Attaches the master's own controller to its map handler; the master maps no events itself.
    bool initControllerAndMapping() override
    {
        this->getMap()->setController(this->getController2());
        return true;
    }

    /// Adds every id of the model and removes those whose instance model has a unit; ids the caller put
    /// in stay unless their model has a unit.
    void getAvailableModelInstanceIDs(std::set<unsigned>& ids) const override
    {
        GP::AutoLock<GP::CriticalSection> lock(m_csInstances);
        const unsigned units = Master::s_bSingleUnit ? 1u : this->getSupportedControllerDevices();
        for (unsigned id = 0; id < units; ++id)
            ids.insert(id);
        for (const auto& attached : m_mapConnectedDevices)
            ids.erase(attached.second);
    }

    void setConflictResolvedCallback(std::function<void()> callback) override
    {
        GP::AutoLock<GP::CriticalSection> lock(m_csCallbacks);
        m_fnConflictResolved = std::move(callback);
    }
    void setDeviceDisconnectCallback(std::function<void(unsigned)> callback) override
    {
        GP::AutoLock<GP::CriticalSection> lock(m_csCallbacks);
        m_fnDeviceDisconnect = std::move(callback);
    }

    /// Gives a connected unit's controller to the instance model of the id when it has no unit, else
    /// parks it; the first parked unit posts the device-conflict event. The same unit arriving again
    /// changes nothing (its new controller is let go).
    void addControllerInstance(HWL2::Controller::tHandle<Controller> controller,
                               const std::string& serialNumber, unsigned id)
    {
        GP::AutoLock<GP::CriticalSection> lock(m_csInstances);
        Instance* instance = getInstanceModel(id);
        instance->attachAsynchronousEventListener(this->getAsynchronousEventListener());
        auto attached = m_mapDeviceOfInstance.find(instance);
        if (attached == m_mapDeviceOfInstance.end())
        {
            instance->setController(std::move(controller));
            m_mapDeviceOfInstance.emplace(instance, serialNumber);
            m_mapConnectedDevices[serialNumber] = id;
            if (m_mapWaitingControllers.empty())
                callConflictResolved();
            return;
        }
        if (attached->second == serialNumber || m_mapWaitingDevices.count(serialNumber) != 0)
        {
            lock.unlock();
            DETAIL::releaseUnitController(*controller);
            return;
        }
        // Units of one id wait in the order they came.
        m_mapWaitingControllers.emplace_hint(m_mapWaitingControllers.upper_bound(id), id,
                                             tWaitingUnit{serialNumber, std::move(controller)});
        m_mapWaitingDevices[serialNumber] = id;
        if (m_mapWaitingControllers.size() == 1)
            this->deviceConflict();
    }

    /// The ids of units waiting, and of the units attached, by serial number (for inspection).
    std::map<std::string, unsigned> getWaitingDevices() const
    {
        GP::AutoLock<GP::CriticalSection> lock(m_csInstances);
        return m_mapWaitingDevices;
    }
    std::map<std::string, unsigned> getConnectedDevices() const
    {
        GP::AutoLock<GP::CriticalSection> lock(m_csInstances);
        return m_mapConnectedDevices;
    }

protected:
    /// The device traffic ended in `stop`, which let go of every unit.
    ~IMultiControllerMaster() override
    {
        m_csCallbacks.deInit();
        m_csInstances.deInit();
    }

    /// Ends the master's own traffic, unregisters at the device monitor (waiting for a change it is
    /// handing on), then lets go of the instance models (each stopped by its handle) and of the
    /// controllers of waiting units.
    void stopTraffic() override
    {
        ModelBase::stopTraffic();
        DETAIL::unregisterMaster(*this);
        std::map<unsigned, std::shared_ptr<Instance>> instances;
        std::multimap<unsigned, tWaitingUnit> waiting;
        {
            GP::AutoLock<GP::CriticalSection> lock(m_csInstances);
            instances.swap(m_mapInstanceModels);
            waiting.swap(m_mapWaitingControllers);
            m_mapWaitingDevices.clear();
            m_mapDeviceOfInstance.clear();
            m_mapConnectedDevices.clear();
        }
        instances.clear();
        for (auto& unit : waiting)
            DETAIL::releaseUnitController(*unit.second.m_pController);
        waiting.clear();
    }

private:
    /// A parked unit: its serial number and its connected controller.
    struct tWaitingUnit
    {
        std::string m_strSerial;
        HWL2::Controller::tHandle<Controller> m_pController;
    };

    /// Detaches the unit of the entry: the instance model lets the device go (on its worker, when still
    /// connected) and the device-disconnect callback hears the id. The controller stays with the
    /// instance model.
    void removeControllerInstance(typename std::map<std::string, unsigned>::iterator entry)
    {
        const unsigned id = entry->second;
        Instance* instance = getInstanceModel(id);
        m_mapDeviceOfInstance.erase(instance);
        // Also before the main thread has marked the device available: the leaving unit's client goes
        // from the service either way.
        instance->disconnectFromDevice(false);
        DETAIL::reportLeaveOfUnconnectedUnit(*instance);
        instance->setDeviceAvailable(false);
        {
            GP::AutoLock<GP::CriticalSection> lock(m_csCallbacks);
            if (m_fnDeviceDisconnect)
                m_fnDeviceDisconnect(id);
        }
        m_mapConnectedDevices.erase(entry);
    }

    /// The id has just become free: the unit that waited longest for it is attached, when the service
    /// still knows it.
    void handleWaitingCtrllers(unsigned id)
    {
        auto first = m_mapWaitingControllers.find(id);
        if (first == m_mapWaitingControllers.end())
            return;
        // A unit the service no longer knows keeps waiting until its removal comes.
        std::string reported;
        if (!first->second.m_pController->getSerialNumber(reported))
            return;
        const std::string serialNumber = first->second.m_strSerial;
        HWL2::Controller::tHandle<Controller> controller = std::move(first->second.m_pController);
        m_mapWaitingControllers.erase(first);
        m_mapWaitingDevices.erase(serialNumber);
        addControllerInstance(std::move(controller), serialNumber, id);
    }

    /// Takes the parked controller of the unit (by its serial number) out of the table; null when none.
    HWL2::Controller::tHandle<Controller> takeWaitingUnit(unsigned id, const std::string* serialNumber)
    {
        auto range = m_mapWaitingControllers.equal_range(id);
        for (auto unit = range.first; unit != range.second; ++unit)
        {
            if (unit->second.m_strSerial != *serialNumber)
                continue;
            HWL2::Controller::tHandle<Controller> controller = std::move(unit->second.m_pController);
            m_mapWaitingControllers.erase(unit);
            return controller;
        }
        return nullptr;
    }

    /// Under `m_csInstances`.
    void forgetUnitOf(Instance* instance)
    {
        auto attached = m_mapDeviceOfInstance.find(instance);
        if (attached == m_mapDeviceOfInstance.end())
            return;
        m_mapConnectedDevices.erase(attached->second);
        m_mapDeviceOfInstance.erase(attached);
    }

    void callConflictResolved()
    {
        GP::AutoLock<GP::CriticalSection> lock(m_csCallbacks);
        if (m_fnConflictResolved)
            m_fnConflictResolved();
    }

    std::map<unsigned, std::shared_ptr<Instance>> m_mapInstanceModels;
    std::map<std::string, unsigned> m_mapConnectedDevices;
    std::map<Instance*, std::string> m_mapDeviceOfInstance;
    std::multimap<unsigned, tWaitingUnit> m_mapWaitingControllers;
    std::map<std::string, unsigned> m_mapWaitingDevices;
    mutable GP::CriticalSection m_csInstances;
    GP::CriticalSection m_csCallbacks;
    std::function<void()> m_fnConflictResolved;
    std::function<void(unsigned)> m_fnDeviceDisconnect;
};

template <class Master, class ModelBase, class Instance, class Subscription, class Controller,
          class MapHandler>
Master* IMultiControllerMaster<Master, ModelBase, Instance, Subscription, Controller,
                               MapHandler>::s_pMasterInstanceModel = nullptr;

template <class Master, class ModelBase, class Instance, class Subscription, class Controller,
          class MapHandler>
std::uint32_t IMultiControllerMaster<Master, ModelBase, Instance, Subscription, Controller,
                                     MapHandler>::s_uInstancesRefCount = 0;

/// The master of a single-unit hardware model: only id 0, no device id read.
template <class ModelBase, class Subscription, class Controller, class MapHandler>
class ISingleController
    : public IMultiControllerMaster<ISingleController<ModelBase, Subscription, Controller, MapHandler>,
                                    ModelBase,
                                    ISingleControllerInstanceModel<ModelBase, Controller, MapHandler>,
                                    Subscription, Controller, MapHandler>
{
public:
    static constexpr bool s_bSingleUnit = true;

    ISingleController() = default;

protected:
    ~ISingleController() override = default;
};

} // namespace VX
