#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/Model.h"

#include <atomic>
#include <memory>

namespace VX
{

/// The editing model of one hardware model: `ModelBase` (always `Model`) with the model's own map
/// handler, held through its handle for the model's whole life, its own client controller, held by shared
/// pointer so that a copy handed out keeps it alive on another thread, and its number of device
/// sections.
///
/// Built in this order: the model part, the map handler for `deviceId` without a controller, a new
/// unconnected controller, the sections. Stopped (by the handle, `stop`) in this order: the device is let
/// go (a disconnect under way and the disconnect worker are waited for), the controller stops reporting to
/// the map handler. Torn down in this order: the map handler lets go of the controller and the model's
/// share is released, the map handler goes, the model part goes.
///
/// The template takes no lock: the controller pointer and its share are swapped atomically.
template <class ModelBase, class ControllerClass, class MapHandlerClass, unsigned Sections>
class IModelWithControllerAndMap : public ModelBase
{
public:
    using tController = ControllerClass;
    using tMapHandler = MapHandlerClass;
    static constexpr unsigned s_uSections = Sections;

    /// The device id reaches only the map handler: 0 for single-unit models and masters, the instance
    /// id for the instance models of the models with several units.
    IModelWithControllerAndMap(HWL2::ProductDB::eProductType productType, unsigned deviceId)
        : ModelBase(productType), m_pMap(HWL2::MapHandler::make<MapHandlerClass>(nullptr, deviceId)),
          m_pController(HWL2::Controller::make<ControllerClass>())
    {
        m_pRawController.store(m_pController.get());
        this->setNumberOfDeviceSections(Sections);
    }

    IModelWithControllerAndMap(const IModelWithControllerAndMap&) = delete;
    IModelWithControllerAndMap& operator=(const IModelWithControllerAndMap&) = delete;

    HWL2::MapHandler* getMap() override { return m_pMap.get(); }
    const HWL2::MapHandler* getMap() const override { return m_pMap.get(); }
    /// The model's own map handler with its class.
    MapHandlerClass& getMapHandler() { return *m_pMap; }
    const MapHandlerClass& getMapHandler() const { return *m_pMap; }

    /// The controller held, or null; adds no owner.
    HWL2::Controller* getController() const override { return m_pRawController.load(); }
    HWL2::Controller* getController2() override { return m_pRawController.load(); }
    /// A new share of the controller held; empty when there is none.
    std::shared_ptr<HWL2::Controller> getControllerPointer() override
    {
        return std::atomic_load(&m_pController);
    }

    /// Holds `controller` in place of the previous one, whose share is released. Null, or a controller
    /// of another class (whose share is released), leaves the model without one. Neither connects nor
    /// binds anything.
    void setController(std::shared_ptr<HWL2::Controller> controller) override
    {
        exchangeController(std::move(controller));
    }
    /// The model stops holding a controller: the getters answer null first, then the share goes.
    void disposeController() override { releaseController(); }

protected:
    /// The device traffic ended in `stop` already.
    ~IModelWithControllerAndMap() override
    {
        std::shared_ptr<ControllerClass> controller = releaseController();
        // The map handler (and its update thread) must not drive a controller that is gone.
        if (controller && m_pMap->getController() == controller.get())
            m_pMap->setController(nullptr);
    }

    /// `setController` that hands the model's former share back to the caller, which keeps the former
    /// controller alive while something (the map handler) may still drive it.
    std::shared_ptr<ControllerClass> exchangeController(std::shared_ptr<HWL2::Controller> controller)
    {
        std::shared_ptr<ControllerClass> next = std::dynamic_pointer_cast<ControllerClass>(controller);
        // A controller of another class goes here, before the exchange.
        controller.reset();
        m_pRawController.store(next.get());
        return std::atomic_exchange(&m_pController, std::move(next));
    }

    /// `disposeController` that hands the model's former share back to the caller.
    std::shared_ptr<ControllerClass> releaseController()
    {
        m_pRawController.store(nullptr);
        return std::atomic_exchange(&m_pController, std::shared_ptr<ControllerClass>());
    }

private:
    /// Stopped (its screen thread joined) on the complete handler, then deleted, when the model goes.
    HWL2::MapHandler::tHandle<MapHandlerClass> m_pMap;
    /// Accessed only through the atomic shared-pointer functions.
    std::shared_ptr<ControllerClass> m_pController;
    /// What `m_pController` holds, set before it and read without touching the share count.
    std::atomic<ControllerClass*> m_pRawController{nullptr};
};

} // namespace VX
