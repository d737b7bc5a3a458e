#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace VX
{

class IController;

/// Makes the editor controller of one unit (instance id) of a hardware model.
using tControllerFactory = std::unique_ptr<IController> (*)(unsigned instanceId);

/// The factory of an editor controller class that is made from its unit's instance id.
template <class Controller>
std::unique_ptr<IController> makeController(unsigned instanceId)
{
    return std::make_unique<Controller>(instanceId);
}

/// One supported hardware model: the name its controllers answer, the number of units that can be
/// edited at once (controllers with the instance ids 0 to units - 1) and the factory of its controller
/// class, null while the model's editor is not part of the program.
struct tControllerModelBinding
{
    const char* m_szName;
    unsigned m_nUnits;
    tControllerFactory m_fnCreate;
};

/// One editor controller to create: a model's row and the unit's instance id.
struct tControllerBinding
{
    const tControllerModelBinding* m_pModel;
    unsigned m_nInstanceId;
};

/// The supported models in the order of the controller list.
const std::vector<tControllerModelBinding>& getControllerModelBindings();

/// One row per editor controller: each model's units in turn, instance ids counted from 0.
std::vector<tControllerBinding> listControllerBindings(const std::vector<tControllerModelBinding>& models);

/// The name shown for a unit: the bare name for a model of one unit, else "<name> - <id + 1>".
std::string makeControllerDisplayName(const std::string& name, unsigned units, unsigned instanceId);

} // namespace VX
