#include "AssignmentEditDetail.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/Controller.h"
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/twl/Bar.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX
{

namespace
{

using IM = HWL2::IMidiAssignment;
using tStrip = HWL2::Assignment::tTouchStripSettings;
using tValueMap = SelectionButton::tValueMap;

enum eStripMode : unsigned
{
    eModeStandard = 0,
    eModeSpring = 1,
    eModeBall = 2,
    eModeStepped = 3,
};

/// Strips whose firmware is this or older do not know the relative touch control.
constexpr std::uint32_t s_nLastFirmwareWithoutTouchControl = 66;
constexpr unsigned s_nMaxSpringStrength = 8;
constexpr unsigned s_nMaxFriction = 10;
constexpr unsigned s_nMaxGravity = 19;
constexpr int s_nFirstDivision = 2;
constexpr int s_nDivisionCount = 4;

/// One touch-strip setting of the selection in the action.
template <class Field>
Multiple<unsigned> stripValue(const Model& model, IAssignmentSupport::eActionType action, Field field)
{
    return DETAIL::selectionValue<unsigned>(model, action,
                                            [field](const HWL2::Assignment& a)
                                            { return unsigned(a.getTouchStripSettings().*field); });
}

/// A choice over `values` showing the selection's setting, writing it back. A stored value the
/// choice does not know (a template written elsewhere) leaves the choice without a text rather than
/// failing.
template <class Field>
void addChoice(Model& model, IAssignmentSupport::eActionType action, TWL::Widget& container, const char* name,
               const std::string& title, const tValueMap& values, Field field)
{
    auto choice = std::make_shared<SelectionButton>(title, values);
    container.insertChild(choice, name);
    const Multiple<unsigned> shown = stripValue(model, action, field);
    if (shown.hasSeveralValues() || values.count(shown.getValue()) != 0)
        choice->setValue(shown);
    Model* const target = &model;
    choice->valueChanged.connect([target, field, action](unsigned value)
                                 { target->setSelectedAssignmentTouchstripSetting(field, value, action); });
}

/// A slider over 0 to `maximum` showing the selection's setting (the first strip's for several), writing
/// it back.
template <class Field>
void addSlider(Model& model, IAssignmentSupport::eActionType action, TWL::Widget& container, const char* name,
               const std::string& title, unsigned maximum, SliderEdit::eValueOrder order, Field field)
{
    auto slider = std::make_shared<SliderEdit>(title, maximum, order);
    container.insertChild(slider, name);
    slider->setValue(stripValue(model, action, field));
    Model* const target = &model;
    slider->valueChanged.connect([target, field, action](unsigned value)
                                 { target->setSelectedAssignmentTouchstripSetting(field, value, action); });
}

void addLedMode(Model& model, IAssignmentSupport::eActionType action, TWL::Widget& container)
{
    addChoice(model, action, container, "TouchstripLedMode", "LED Mode",
              SelectionButton::s_collLedModeSelection, &tStrip::nLEDMode);
}

/// Whether the strip's firmware knows the relative touch control; a failed query counts as old firmware.
bool offersTouchControl(const Model& model)
{
    const HWL2::Controller* controller = model.getController();
    std::uint32_t version = 0;
    return controller != nullptr && controller->getFirmwareVersion(version) &&
           version > s_nLastFirmwareWithoutTouchControl;
}

} // namespace

void MidiAssignmentPanel::setupTouchstripEdits(eActionType action,
                                               const std::shared_ptr<TWL::Bar>& stripPanel)
{
    const auto [model, panel, type] = startKindSetup(action);
    if (model == nullptr || !stripPanel)
        return;
    if (type == IM::eControlChange)
    {
        panel->insertChild(createOneValueEditMidiID(type, model, action), "Edit");
        createRangeEdit(type, *model, action, *panel, eRangeRange);
    }
    else if (type != IM::ePitchBend)
    {
        return;
    }

    addChoice(*model, action, *stripPanel, "TouchstripModeEdit", "Mode",
              SelectionButton::s_collTouchstripModeSelection, &tStrip::nMode);
    auto configBar = std::make_shared<TWL::Bar>();
    configBar->style(TWL::eAlignTopToBottom, nullptr);
    configBar->styleLengthByExtent();
    stripPanel->insertChild(configBar, "TouchstripModeConfigBar");

    // Several modes show the first strip's settings.
    const unsigned mode = stripValue(*model, action, &tStrip::nMode).getValue();
    switch (mode)
    {
    case eModeStandard:
        addChoice(*model, action, *configBar, "TouchstripDisplayMode", "Display",
                  SelectionButton::s_collDisplaySelection, &tStrip::nDisplay);
        addLedMode(*model, action, *configBar);
        break;
    case eModeSpring:
        addSlider(*model, action, *configBar, "TouchstripSpringStrength", "Strength", s_nMaxSpringStrength,
                  SliderEdit::eReversed, &tStrip::nSpringStrength);
        addLedMode(*model, action, *configBar);
        break;
    case eModeBall:
        addSlider(*model, action, *configBar, "TouchstripFriction", "Friction", s_nMaxFriction,
                  SliderEdit::eReversed, &tStrip::nFriction);
        addSlider(*model, action, *configBar, "TouchstripGravity", "Gravity", s_nMaxGravity,
                  SliderEdit::eNormal, &tStrip::nGravity);
        addChoice(*model, action, *configBar, "TouchstripWalls", "Walls",
                  SelectionButton::s_collOnOffSelection, &tStrip::nWalls);
        addLedMode(*model, action, *configBar);
        break;
    case eModeStepped:
    {
        auto steps = std::make_shared<OneValueEdit>("Divisions");
        configBar->insertChild(steps, "TouchstripSteps");
        steps->setRange(s_nFirstDivision, s_nDivisionCount, false);
        steps->setValue(DETAIL::toIntMultiple(stripValue(*model, action, &tStrip::nTouchStripSteps)), false);
        Model* const target = model;
        steps->valueChanged.connect(
            [target, action](int value) {
                target->setSelectedAssignmentTouchstripSetting(&tStrip::nTouchStripSteps, unsigned(value),
                                                               action);
            });
        break;
    }
    default:
        // A mode this editor does not know: no settings to offer.
        return;
    }

    // Standard and Spring strips can follow the finger relatively, on firmware that knows it.
    if ((mode == eModeStandard || mode == eModeSpring) && offersTouchControl(*model))
        addChoice(*model, action, *stripPanel, "TouchstripAbsRelEdit", "Touch Control",
                  SelectionButton::s_collTouchstripAbsRel, &tStrip::nRelative);
}

} // namespace VX
