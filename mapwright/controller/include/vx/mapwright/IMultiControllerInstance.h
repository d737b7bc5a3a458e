#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/mapwright/Model.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace VX
{

namespace DETAIL
{

/// The focus request of a unit handed to its model: 'strt' during the application's start-up period,
/// 'inst' afterwards.
std::uint32_t getFocusRequestType();

/// Binds a controller that a model has just taken over to the model's map handler: a connected one asks
/// for the device focus and names the editor's client instance; the map handler becomes its event
/// receiver and then drives it with its connection state. A null controller leaves the map handler
/// without one, the device absent.
void bindControllerToMap(HWL2::Controller* controller, HWL2::MapHandler& map);

} // namespace DETAIL

/// The editing model of one unit of a hardware model. The model base (the model's own model, built on
/// its controller and map-handler classes) brings the map handler and the controller; this adds the
/// binding of a controller to the map handler, start-up and shutdown, and the tie to the master that
/// manages the model's units and owns this model. Device arrival and removal reach the master, never this
/// model.
template <class ModelBase, class Controller, class MapHandler>
class IMultiControllerInstance : public ModelBase
{
public:
    /// The model of unit `instanceId`; no master yet.
    explicit IMultiControllerInstance(unsigned instanceId) : ModelBase(instanceId)
    {
        this->setModelInstanceID(instanceId);
    }
    IMultiControllerInstance(const IMultiControllerInstance&) = delete;
    IMultiControllerInstance& operator=(const IMultiControllerInstance&) = delete;

    /// Also the master's listener, so that master and units post to the same one.
    void attachAsynchronousEventListener(IAsynchronousEventListener* listener) override
    {
        ModelBase::attachAsynchronousEventListener(listener);
        if (m_pMaster != nullptr)
            m_pMaster->attachAsynchronousEventListener(listener);
    }

    /// Takes the controller (or null) over, keeping the one held before alive until the map handler
    /// drives the new one; a connected controller asks for the focus ('strt' during start-up, else
    /// 'inst') and names the client instance "Mapwright". Neither connects nor disconnects.
    void setController(std::shared_ptr<HWL2::Controller> controller) override
    {
        // The previous controller stays alive until the map handler drives the new one (or none). Its
        // connection thread may be handing the map handler a device report right now: the detach waits for
        // it, so that a late "present" of the old unit cannot land after the new controller's state.
        auto previous = this->releaseController();
        if (previous)
            previous->detachCallback(previous->getCallback());
        // A disconnect of the previous unit still under way ends before the map handler gets the new
        // controller, so that its report of the device leaving cannot follow the new unit's arrival.
        this->joinDisconnectWorker();
        this->exchangeController(std::move(controller));
        DETAIL::bindControllerToMap(this->getController2(), *this->getMap());
    }

    /// The model stops holding a controller; the map handler stops driving it and it stops reporting to
    /// the map handler, since a copy handed out may keep it alive.
    void disposeController() override
    {
        auto previous = this->releaseController();
        if (!previous)
            return;
        // The controller's connection thread may be handing the map handler a message (a focus change)
        // right now: the detach waits for it, so the handler lets go of a controller nobody calls it from.
        previous->detachCallback(previous->getCallback());
        if (this->getMap()->getController() == previous.get())
            this->getMap()->setController(nullptr);
    }

    /// The model base's set-up, then a new unconnected controller of the model bound to the map
    /// handler; false only when the model base's set-up fails.
    bool init() override
    {
        if (!ModelBase::init())
            return false;
        this->disposeController();
        setController(HWL2::Controller::make<Controller>());
        return true;
    }

    /// Loads the device's configuration, then connects the map handler's reports to this model's events
    /// (the loading reaches no listener) and selects the model's default control.
    bool initControllerAndMapping() override
    {
        this->getMap()->loadDefaultConfiguration();
        this->connectSignalsToMapHandler(this->getMapHandler());
        this->setDefaultAssignmentSelection();
        return true;
    }

    /// Gives the unit back to the master, empties the current section's selection (no signal), then
    /// the model's shutdown: saves a modified configuration, lets the device go and waits.
    void deInit() override
    {
        if (m_fnRelease)
            m_fnRelease();
        this->clearAssignmentSelection();
        ModelBase::deInit();
    }

    Model* getInstanceMasterModel() const override { return m_pMaster; }
    /// Replaces the master and the release callback; the previous callback is dropped uncalled.
    virtual void setInstanceMasterModel(Model* master, std::function<void()> release)
    {
        m_pMaster = master;
        m_fnRelease = std::move(release);
    }
    void setInstanceMasterModel(Model* master) override { setInstanceMasterModel(master, {}); }
    /// The master's free ids; the set stays as it is without a master.
    void getAvailableModelInstanceIDs(std::set<unsigned>& ids) const override
    {
        if (m_pMaster != nullptr)
            m_pMaster->getAvailableModelInstanceIDs(ids);
    }

protected:
    /// The device traffic ended in `stop` already; the release callback goes, then the model base.
    ~IMultiControllerInstance() override { m_fnRelease = nullptr; }

private:
    std::function<void()> m_fnRelease;
    Model* m_pMaster = nullptr;
};

/// The model of the one unit of a single-unit hardware model.
template <class ModelBase, class Controller, class MapHandler>
class ISingleControllerInstanceModel : public IMultiControllerInstance<ModelBase, Controller, MapHandler>
{
public:
    using IMultiControllerInstance<ModelBase, Controller, MapHandler>::IMultiControllerInstance;

protected:
    ~ISingleControllerInstanceModel() override = default;
};

} // namespace VX
