#include "vx/mapwright/DeckoraTrelkinM4Controller.h"

#include "vx/mapwright/DeckoraCalibratedControllerHooks.h"
#include "vx/mapwright/DeckoraDeckFamilyMixerUnit.h"
#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/DeckoraTrelkinM4ControllerPreferencePanel.h"

namespace VX
{

/// The M4's row: its model's name, its device page and the mixers' wizard, whose back-up and restore keep to
/// the group.
struct DeckoraTrelkinM4Unit
    : DETAIL::DeckoraMixerUnit<HWL2::Deckora::TrelkinM4::Controller,
                               DeckoraTrelkinM4ControllerPreferencePanel, DETAIL::s_aM4ModelRow, true>
{
};

template class DeckoraCalibratedController<DeckoraTrelkinM4MasterModel, DeckoraTrelkinM4InstanceModel,
                                           DeckoraTrelkinM4Widget, DeckoraTrelkinM4Unit>;

// Made beside the row: where the members' definitions are in view, making the controller needs the row.
std::unique_ptr<IController> makeDeckoraTrelkinM4Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinM4Controller>(instanceId);
}

} // namespace VX
