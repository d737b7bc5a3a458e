/*
 * Fills the parameter tab of a wheel, knob, pedal or touch strip with the edits its MIDI type and
 * controller mode call for. setupWheelEdits reads the type and the kind of control, then takes one
 * of several paths that return early: a note gets a range alone, a relative controller mode gets a
 * step and perhaps ticks or a resolution, and the remaining cases get a range, where it applies,
 * and the display edits. The edits write to the model through their change signals, under the
 * tab's action; the column colour is the exception, as it takes no action.
 */
#include "AssignmentEditDetail.h"
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/MenuBar.h"

#include <array>

namespace VX
{

namespace
{

using IM = HWL2::IMidiAssignment;
using IA = HWL2::IAssignment;
using IK = HWL2::IKnobAssignment;

/// The controller modes in menu order, by value.
const std::array<const char*, 3> s_arrControllerModeTitles = {"Absolute", "Relative", "Relative (Offset)"};

/// A relative "Step" sends small signed offsets.
constexpr int s_nFirstRelativeStep = -32;
// A count from -32, so the largest offset is 31. The 0 in between is refused by makeStepEdit.
constexpr int s_nRelativeSteps = 64;
/// Relative resolution: steps per turn.
constexpr int s_nFirstResolutionSteps = 20;
// 20 + 81 - 1 makes 100 the largest number of steps.
constexpr int s_nResolutionStepCounts = 81;
/// Absolute resolution: degrees for the whole range.
constexpr int s_nFirstResolutionDegrees = 30;
// 30 + 3571 - 1 makes 3600 degrees the largest range, which is ten full turns.
constexpr int s_nResolutionDegreeCounts = 3571;

/// What decides a wheel's or an encoder's edits, read off the tab's current assignment.
struct tWheelKind
{
    bool m_bWheelWithTicks;
    bool m_bEndlessEncoder;
    bool m_bTouchStrip;
    /// A touch strip that the device maps as a knob.
    bool m_bStripKnob;
};

// The result is filled by position, so the expressions must keep the order of the fields in
// tWheelKind. The LED strip flag is read independently of the type and can be set for a knob,
// where setupWheelEdits uses it to leave out the range of a pitch bend.
tWheelKind wheelKindOf(const HWL2::Assignment& a)
{
    return {a.getType() == IA::eWheel && a.getTicksMode(),
            a.getType() == IA::eKnob && a.getKnobKind() == IK::eEndless, a.getType() == IA::eTouchStrip,
            a.hasControlFlag(IA::eFlagLEDStrip)};
}

/// "Resolution" over `count` values from `first` with its unit, showing and writing one value of the
/// selection through `read` and `write`; inserted as "Edit".
template <class Read, class Write>
void addResolutionEdit(Model& model, TWL::Bar& panel, IAssignmentSupport::eActionType action,
                       const std::string& unit, int first, int count, Read read, Write write)
{
    auto resolution = std::make_shared<OneValueEdit>("Resolution", unit);
    panel.insertChild(resolution, "Edit");
    resolution->setRange(first, count, false);
    Model* const target = &model;
    // `write` is a pointer to a Model member that takes the value and the action. The signal is
    // connected before the value is shown, so setValue below passes false to keep that value from
    // being written straight back.
    resolution->valueChanged.connect([target, action, write](int value) { (target->*write)(value, action); });
    resolution->setValue(DETAIL::selectionValue<int>(model, action, read), false);
}

} // namespace

// Neither the getter nor the setter takes an action: the colour is shared by the tabs, unlike the
// other edits here.
void DETAIL::addDisplayColumnColorEdit(Model& model, TWL::Bar& panel)
{
    Model* const target = &model;
    MidiAssignmentPanel::createColorEdit(
        panel, "Color Value", model.getSelectedAssignmentDisplayColumnColor(),
        [target](unsigned colour) { target->setSelectedAssignmentDisplayColumnColor(colour); });
}

// Adds up to three edits in a fixed order: direction, bipolar, colour. The direction has to come
// first because it decides whether the bipolar edit is offered and whether that edit carries its
// own label. `bipolarAllowed` lets the caller rule out the bipolar edit for a MIDI type or
// control; it has no effect on the other two.
void DETAIL::addKnobDisplayEdits(Model& model, TWL::Bar& panel, IAssignmentSupport::eActionType action,
                                 bool bipolarAllowed)
{
    Model* const target = &model;
    bool directionShown = false;
    // Stays true when no direction edit is needed, so the missing edit does not block the bipolar
    // one.
    bool horizontal = true;
    if (model.isDisplayDirectionEditNeeded(action))
    {
        auto direction = std::make_shared<KnobDisplayDirectionEdit>();
        panel.insertChild(direction, "DirectionEdit");
        const Multiple<IK::eKnobDisplayDirection> shown = DETAIL::selectionValue<IK::eKnobDisplayDirection>(
            model, action, [](const HWL2::Assignment& a) { return a.getDisplayDirection(); });
        direction->setValueFrom(shown);
        direction->valueChanged.connect(
            [target, action](IK::eKnobDisplayDirection value)
            { target->setSelectedAssignmentKnobDisplayDirection(value, action); });
        directionShown = true;
        // Differing directions count as not horizontal, so the bipolar edit appears only when the
        // whole selection is horizontal.
        horizontal = shown.getValue() == IK::eHorizontal && !shown.hasSeveralValues();
    }
    if (bipolarAllowed && model.isBipolarDisplayEditNeeded(action) && horizontal)
    {
        auto bipolar = std::make_shared<KnobBipolarDisplayEdit>();
        panel.insertChild(bipolar, "BipolarEdit");
        bipolar->setValueFrom(DETAIL::selectionValue<IK::eKnobBipolarDisplay>(
            model, action, [](const HWL2::Assignment& a) { return a.getBipolarDisplay(); }));
        // Beside a direction edit the title "Display" is there already.
        bipolar->showLabel(!directionShown);
        bipolar->valueChanged.connect(
            [target, action](IK::eKnobBipolarDisplay value)
            { target->setSelectedAssignmentKnobBipolarDisplayMode(value, action); });
    }
    if (model.isDisplayColumnColorEditNeeded(action))
        addDisplayColumnColorEdit(model, panel);
}

// Keeps the row and its menu in members, so a later call makes them refer to the new row. The
// titles are indexed by the mode's value both for the menu items and for the text shown, so their
// order must follow eMidiControllerMode.
void MidiAssignmentPanel::createControllerModeRow(Model& model, TWL::Bar& panel, eActionType action)
{
    m_controllerModePanel = DETAIL::addTitledRow(panel, "ControllerModePanel", "KnobModeLabel", "Mode");
    m_controllerModeMenu = std::make_shared<TWL::ButtonMenu>();
    m_controllerModePanel->insertChild(m_controllerModeMenu, "ControllerModeMenu");
    m_controllerModeMenu->style(s_arrControllerModeTitles[IM::eAbsolute], "AssignMenuStyle");
    m_controllerModeMenu->setCanFocus(true);
    m_controllerModePanel->setFlex(1);
    // The menu lives in the panel's tab: it never outlives the panel.
    for (std::size_t mode = 0; mode < s_arrControllerModeTitles.size(); ++mode)
    {
        m_controllerModeMenu->getMenuBar()->addItem(s_arrControllerModeTitles[mode], [this, mode, action]
                                                    { changeControllerMode(int(mode), action); });
    }
    // The tab's own action: a wheel's touch on tab 1 has a mode of its own.
    const Multiple<IM::eMidiControllerMode> mode = model.getSelectedAssignmentMidiControllerMode(action);
    // A stored mode outside the three titles falls back to index 0, "Absolute", which keeps the
    // lookup inside the array.
    const std::size_t shown =
        mode.getValue() < s_arrControllerModeTitles.size() ? std::size_t(mode.getValue()) : std::size_t(0);
    m_controllerModeMenu->setText(mode.hasSeveralValues() ? kMultipleValueName
                                                          : s_arrControllerModeTitles[shown]);
}

void MidiAssignmentPanel::setupWheelEdits(eActionType action)
{
    Model* model = currentModel();
    const std::shared_ptr<TWL::Bar> panel = getParameterPanel(action);
    if (model == nullptr || !panel)
        return;
    // A selection can hold several types, but the layout follows the one that getValue gives,
    // while the kind of control comes from the current assignment.
    const IM::eMidiRemoteType type = model->getSelectedAssignmentMidiType(action).getValue();
    const HWL2::Assignment* current = model->getCurrentSelectedAssignment(action);
    // A Mackie wheel gets no edits, and without a current assignment the kind of control cannot be
    // read.
    if (type == IM::eMackieWheel || current == nullptr)
        return;
    const tWheelKind kind = wheelKindOf(*current);

    if (type == IM::eNote)
    {
        // A turn sends one note counter-clockwise and another clockwise.
        createRangeEdit(type, *model, action, *panel, eRangeNote);
        return;
    }
    // Poly pressure addresses a note and control change a controller, so both need a number beside
    // their value. Pitch bend and program change have none.
    if (type == IM::ePolyPressure || type == IM::eControlChange)
        panel->insertChild(createOneValueEditMidiID(type, model, action), "Edit");
    if (type == IM::eControlChange)
    {
        createControllerModeRow(*model, *panel, action);
        // Both relative modes take this branch. They send offsets rather than positions, so it
        // returns before the range and wrap edits are reached.
        if (model->getSelectedAssignmentMidiControllerMode(action).getValue() != IM::eAbsolute)
        {
            panel->insertChild(DETAIL::makeStepEdit(*model, action, s_nFirstRelativeStep, s_nRelativeSteps),
                               "StepEdit");
            if (kind.m_bWheelWithTicks)
            {
                createTickEdit(*panel, *model, action);
                return;
            }
            // For the other controls, such as pedals and wheels without ticks, the step is the
            // whole relative setup.
            if (!kind.m_bEndlessEncoder && !kind.m_bTouchStrip)
                return;
            if (model->isResolutionEditNeeded(action))
                addResolutionEdit(
                    *model, *panel, action, "", s_nFirstResolutionSteps, s_nResolutionStepCounts,
                    [](const HWL2::Assignment& a) { return int(a.getSteps()); },
                    &Model::setSelectedAssignmentKnobSteps);
            // Of the display edits only the colour is offered here; direction and bipolar belong
            // to the absolute path.
            if (model->isDisplayColumnColorEditNeeded(action))
                DETAIL::addDisplayColumnColorEdit(*model, *panel);
            return;
        }
    }

    if (!kind.m_bEndlessEncoder && !kind.m_bTouchStrip)
    {
        // Wheels, pedals and potentiometers.
        createRangeEdit(type, *model, action, *panel, eRangeRange);
        createStepEdit(*panel, *model, action, type);
        // The bipolar display is limited to knobs and pedals. A wheel passes false but can still
        // get the direction and colour edits if the model asks for them.
        const bool knobOrPedal = current->getType() == IA::eKnob || current->getType() == IA::ePedal;
        DETAIL::addKnobDisplayEdits(*model, *panel, action,
                                    type != IM::eProgramChange && type != IM::eSongPosition && knobOrPedal);
        return;
    }
    // Encoders and touch strips: a touch strip sends its pitch bend over its own length.
    if (!(type == IM::ePitchBend && (kind.m_bTouchStrip || kind.m_bStripKnob)))
        createRangeEdit(type, *model, action, *panel, eRangeRange);
    // Carries the same title as in the relative branch but edits another value: degrees through
    // setSelectedAssignmentKnobRange here, steps per turn there. A pitch bend strip that skipped
    // the range still reaches this point.
    if (model->isResolutionEditNeeded(action))
        addResolutionEdit(
            *model, *panel, action, "Degrees", s_nFirstResolutionDegrees, s_nResolutionDegreeCounts,
            [](const HWL2::Assignment& a) { return a.getRange(); }, &Model::setSelectedAssignmentKnobRange);
    DETAIL::addKnobDisplayEdits(*model, *panel, action, type != IM::eProgramChange && type != IM::ePitchBend);
}

} // namespace VX
