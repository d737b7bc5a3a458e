// The editor controllers of the Trelkin DJ decks: each model is a row; the code is DeckoraDeckUnit's and
// that of the two controller templates, compiled here once per model, with the R3's and R5's device pages.
#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraCalibratedControllerHooks.h"
#include "vx/mapwright/DeckoraDeckUnit.h"
#include "vx/mapwright/DeckoraJogDeckControllerHooks.h"
#include "vx/mapwright/DeckoraTrelkinJogDeckPreferencePanels.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR6Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR6ControllerPreferencePanel.h"

namespace VX
{

namespace DETAIL
{
/// The mixer-knob wizard of the R3s (their EQs and sample volume) and of the R5s (their EQs and filters).
inline constexpr tDeckoraWizardTexts s_aEqSampleVolWizard{"EQ Knobs and Sample Vol Calibration",
                                                          "Turn ALL 6 eq and the sample vol knob"};
// Shared by the rows of both R5 models below, so a change of wording reaches both wizards.
inline constexpr tDeckoraWizardTexts s_aEqFilterWizard{"EQs & Filters Calibration",
                                                       "Turn ALL 16 eq and filter knobs"};
// The row is a template argument of the unit below and so has to be a constant expression. The
// empty last member means that this model brings no vertical fader texts of its own; the R6 row
// shows a filled one.
inline constexpr tDeckoraDeckUnitRow s_aR3UnitRow{"Deckora Trelkin R3", s_aEqSampleVolWizard, {}};
inline constexpr tDeckoraDeckUnitRow s_aR5UnitRow{"Deckora Trelkin R5", s_aEqFilterWizard, {}};
// Differs from the R3 row in the model's name alone; the wizard texts are the same object.
inline constexpr tDeckoraDeckUnitRow s_aR3MK2UnitRow{"Deckora Trelkin R3 MK2", s_aEqSampleVolWizard, {}};
inline constexpr tDeckoraDeckUnitRow s_aR5MK2UnitRow{"Deckora Trelkin R5 MK2", s_aEqFilterWizard, {}};
/// The R6's vertical faders are its four mixer faders.
inline constexpr tDeckoraDeckUnitRow s_aR6UnitRow{"Deckora Trelkin R6",
                                                  {"EQs & Filters Calibration", "Turn ALL mixer knobs"},
                                                  {"Mixer Faders Calibration", "Move ALL mixer faders"}};
} // namespace DETAIL

// Binds the hardware controller, the preference panel and the text row of one model into a single
// type. The body is empty because the behaviour comes from DeckoraDeckUnit; the row as an argument
// gives each model a base class of its own.
struct DeckoraTrelkinR3Unit final
    : DeckoraDeckUnit<HWL2::Deckora::TrelkinR3::Controller, DeckoraTrelkinR3ControllerPreferencePanel,
                      DETAIL::s_aR3UnitRow>
{
};
struct DeckoraTrelkinR5Unit final
    : DeckoraDeckUnit<HWL2::Deckora::TrelkinR5::Controller, DeckoraTrelkinR5ControllerPreferencePanel,
                      DETAIL::s_aR5UnitRow>
{
};
struct DeckoraTrelkinR3MK2Unit final
    : DeckoraDeckUnit<HWL2::Deckora::TrelkinR3MK2::Controller, DeckoraTrelkinR3MK2ControllerPreferencePanel,
                      DETAIL::s_aR3MK2UnitRow>
{
};
struct DeckoraTrelkinR5MK2Unit final
    : DeckoraDeckUnit<HWL2::Deckora::TrelkinR5MK2::Controller, DeckoraTrelkinR5MK2ControllerPreferencePanel,
                      DETAIL::s_aR5MK2UnitRow>
{
};
// The one unit whose row also replaces the vertical fader texts.
struct DeckoraTrelkinR6Unit final
    : DeckoraDeckUnit<HWL2::Deckora::TrelkinR6::Controller, DeckoraTrelkinR6ControllerPreferencePanel,
                      DETAIL::s_aR6UnitRow>
{
};

// An explicit instantiation emits the template's members in this translation unit and needs
// complete argument types, so it has to follow the unit structs. A further model needs a row, a
// unit, an instantiation and a factory function.
template class DeckoraJogDeckController<DeckoraTrelkinR3MasterModel, DeckoraTrelkinR3InstanceModel,
                                        DeckoraTrelkinR3Widget, DeckoraTrelkinR3Unit>;
template class DeckoraJogDeckController<DeckoraTrelkinR5MasterModel, DeckoraTrelkinR5InstanceModel,
                                        DeckoraTrelkinR5Widget, DeckoraTrelkinR5Unit>;
// The two MK2 models and the R6 use DeckoraCalibratedController, while the R3 and R5 above use
// DeckoraJogDeckController. The choice of template must agree with the controller type that the
// model's factory creates.
template class DeckoraCalibratedController<DeckoraTrelkinR3MK2MasterModel, DeckoraTrelkinR3MK2InstanceModel,
                                           DeckoraTrelkinR3MK2Widget, DeckoraTrelkinR3MK2Unit>;
template class DeckoraCalibratedController<DeckoraTrelkinR5MK2MasterModel, DeckoraTrelkinR5MK2InstanceModel,
                                           DeckoraTrelkinR5MK2Widget, DeckoraTrelkinR5MK2Unit>;
template class DeckoraCalibratedController<DeckoraTrelkinR6MasterModel, DeckoraTrelkinR6InstanceModel,
                                           DeckoraTrelkinR6Widget, DeckoraTrelkinR6Unit>;

// The R3 and R5 panels share one template and differ by their preference row, so they are
// instantiated here. The panels of the other three models come from headers of their own.
template class DeckoraDeckPreferencePanel<DeckoraTrelkinR3InstanceModel, DeckoraTrelkinR3Controller,
                                          DETAIL::s_aR3PreferenceRow>;
template class DeckoraDeckPreferencePanel<DeckoraTrelkinR5InstanceModel, DeckoraTrelkinR5Controller,
                                          DETAIL::s_aR5PreferenceRow>;

// Returns the interface, so a caller can create the controller without seeing the templates. Each
// call makes a new object that the caller owns, and the instance id is passed on unchanged.
std::unique_ptr<IController> makeDeckoraTrelkinR3Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR3Controller>(instanceId);
}

std::unique_ptr<IController> makeDeckoraTrelkinR5Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR5Controller>(instanceId);
}

std::unique_ptr<IController> makeDeckoraTrelkinR3MK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR3MK2Controller>(instanceId);
}

std::unique_ptr<IController> makeDeckoraTrelkinR5MK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR5MK2Controller>(instanceId);
}

// Same contract as the factories above, with the R6 controller behind the interface.
std::unique_ptr<IController> makeDeckoraTrelkinR6Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR6Controller>(instanceId);
}

} // namespace VX
