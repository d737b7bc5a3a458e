#include "vx/mapwright/DeckoraJogDeckControllerHooks.h"
#include "vx/mapwright/DeckoraTrelkinR3Controller.h"
#include "vx/mapwright/DeckoraTrelkinR3ControllerPreferencePanel.h"

namespace VX
{

/// The R3's row: its name, device page, client controller and the texts of its mixer-knob wizard (group 1:
/// EQs and sample volume).
struct DeckoraTrelkinR3Unit
{
    static constexpr char s_szName[] = "Deckora Trelkin R3";
    using tPanel = DeckoraTrelkinR3ControllerPreferencePanel;
    using tClient = HWL2::Deckora::TrelkinR3::Controller;
    static constexpr char s_szMixerTitle[] = "EQ Knobs and Sample Vol Calibration";
    static constexpr char s_szMixerInstruction[] = "Turn ALL 6 eq and the sample vol knob";
};

template class DeckoraJogDeckController<DeckoraTrelkinR3MasterModel, DeckoraTrelkinR3InstanceModel,
                                        DeckoraTrelkinR3Widget, DeckoraTrelkinR3Unit>;

} // namespace VX
