#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/IControllerWithWidget.h"
#include "vx/mapwright/ModelHandle.h"

#include <memory>
#include <string>

namespace VX
{

namespace HWL2
{
class Controller;
}

namespace DETAIL
{

/// Whether the unit shown by `instance` may move to `newId`: another id, no disconnect under way, and a
/// controller connected to the service.
bool canMoveUnit(const Model& instance, unsigned newId);

/// Moves the unit shown by `current` to `newId`: the preferences dialog selects `target` (the model of
/// the new id), the unit is told its new device id ('InID'), the "Device Name Changed" dialog waits
/// until the unit of the current id is unplugged (or the user closes it), then `current` loses the
/// focus and gets the unconnected controller `fresh`, and the preferences dialog rebuilds its panel.
void moveUnitToInstanceId(Model& master, const Model& target, Model& current, unsigned newId,
                          std::shared_ptr<HWL2::Controller> fresh);

} // namespace DETAIL

/// The editor controller of one unit slot (instance id) of a hardware model: it shows the instance model
/// of its id, which the model's one master owns. The master is shared by the controllers of the model:
/// the first controller creates it, the last one destroys it (`Master::s_pMasterInstanceModel`,
/// `Master::s_uInstancesRefCount`).
///
/// `Master` is the model's master (an `IMultiControllerMaster`), `Instance` its instance model (an
/// `IMultiControllerInstance`), `Widget` its picture. Main thread only: the master's statics are plain
/// variables.
template <class Master, class Instance, class Widget>
class IControllerWithMCSModelsAndWidget : public IControllerWithWidget<Widget>
{
public:
    /// Takes the master (creating it for the model's first controller) and the instance model of the
    /// id (which the master creates when it has none).
    explicit IControllerWithMCSModelsAndWidget(unsigned instanceId)
    {
        if (Master::s_pMasterInstanceModel == nullptr)
            Master::s_pMasterInstanceModel = makeModel<Master>().release();
        ++Master::s_uInstancesRefCount;
        m_pMaster = Master::s_pMasterInstanceModel;
        try
        {
            m_pInstanceModel = m_pMaster->getInstanceModel(instanceId);
        }
        catch (...)
        {
            // Counted already: give the share back, which destroys a master made here.
            m_pMaster->releaseInstanceModel(instanceId);
            throw;
        }
    }

    /// Gives the instance model back to the master; the model's last controller destroys the master.
    ~IControllerWithMCSModelsAndWidget() override
    {
        const unsigned id = m_pInstanceModel->getModelInstanceID();
        Master* master = m_pMaster;
        m_pMaster = nullptr;
        master->releaseInstanceModel(id);
        m_pInstanceModel = nullptr;
        this->releaseWidget();
    }

    IControllerWithMCSModelsAndWidget(const IControllerWithMCSModelsAndWidget&) = delete;
    IControllerWithMCSModelsAndWidget& operator=(const IControllerWithMCSModelsAndWidget&) = delete;

    /// The instance model of the controller's id.
    Model* getModel() const override { return m_pInstanceModel; }

    /// The name, followed by " - " and the instance id + 1 when several units can be edited at once.
    std::string getDisplayName() const override
    {
        return makeControllerDisplayName(this->getName(), m_pInstanceModel->getSupportedControllerDevices(),
                                         m_pInstanceModel->getModelInstanceID());
    }

    /// Moves the unit of this slot to `newId`, as long as it is connected, not disconnecting and not
    /// there already: the unit stores the new id and is asked (by a modal dialog) to be plugged in again,
    /// when the master attaches it to the instance model of the new id. This slot's model keeps an
    /// unconnected controller.
    void setDeviceInstanceID(unsigned int newId) const override
    {
        if (!DETAIL::canMoveUnit(*m_pInstanceModel, newId))
            return;
        const unsigned currentId = m_pInstanceModel->getModelInstanceID();
        Instance* target = m_pMaster->getInstanceModel(newId);
        Instance* current = m_pMaster->getInstanceModel(currentId);
        DETAIL::moveUnitToInstanceId(*m_pMaster, *target, *current, newId,
                                     HWL2::Controller::make<typename Instance::tController>());
    }

    Master* getMasterModel() const { return m_pMaster; }

private:
    Master* m_pMaster = nullptr;
    Instance* m_pInstanceModel = nullptr;
};

} // namespace VX
