#include "vx/mapwright/DeckoraJogDeckControllerHooks.h"
#include "vx/mapwright/DeckoraTrelkinR5Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5ControllerPreferencePanel.h"

namespace VX
{

/// The R5's row: its name, device page, client controller and the texts of its mixer-knob wizard (group 1:
/// EQs and filters).
struct DeckoraTrelkinR5Unit
{
    static constexpr char s_szName[] = "Deckora Trelkin R5";
    using tPanel = DeckoraTrelkinR5ControllerPreferencePanel;
    using tClient = HWL2::Deckora::TrelkinR5::Controller;
    static constexpr char s_szMixerTitle[] = "EQs & Filters Calibration";
    static constexpr char s_szMixerInstruction[] = "Turn ALL 16 eq and filter knobs";
};

template class DeckoraJogDeckController<DeckoraTrelkinR5MasterModel, DeckoraTrelkinR5InstanceModel,
                                        DeckoraTrelkinR5Widget, DeckoraTrelkinR5Unit>;

} // namespace VX
