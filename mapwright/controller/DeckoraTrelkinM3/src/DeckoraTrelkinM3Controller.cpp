#include "vx/mapwright/DeckoraTrelkinM3Controller.h"

#include "vx/mapwright/DeckoraCalibratedControllerHooks.h"
#include "vx/mapwright/DeckoraDeckFamilyMixerUnit.h"
#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/DeckoraTrelkinM3ControllerPreferencePanel.h"

namespace VX
{

/// The M3's row: its model's name, its device page and the mixers' wizard, whose back-up and restore reach
/// every potentiometer.
struct DeckoraTrelkinM3Unit
    : DETAIL::DeckoraMixerUnit<HWL2::Deckora::TrelkinM3::Controller,
                               DeckoraTrelkinM3ControllerPreferencePanel, DETAIL::s_aM3ModelRow, false>
{
};

template class DeckoraCalibratedController<DeckoraTrelkinM3MasterModel, DeckoraTrelkinM3InstanceModel,
                                           DeckoraTrelkinM3Widget, DeckoraTrelkinM3Unit>;

// Made beside the row: where the members' definitions are in view, making the controller needs the row.
std::unique_ptr<IController> makeDeckoraTrelkinM3Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinM3Controller>(instanceId);
}

} // namespace VX
