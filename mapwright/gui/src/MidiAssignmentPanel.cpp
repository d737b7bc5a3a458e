/*
 * Builds and refreshes the panel that shows and edits the MIDI assignments of the selected
 * controls, or the label of the selected key zones. The constructor makes the lasting widgets;
 * updateValues then asks the selected controller's model what is selected and, for controls,
 * updateAssignmentValues rebuilds the edits from scratch. It makes one tab per action, and an
 * action's number doubles as the index of its tab and its type menu, so tabs must be built in the
 * order main, special, extra. Edits write to the model through callbacks, and setAssignmentPage
 * switches between the tabs.
 */
#include "vx/mapwright/MidiAssignmentPanel.h"

#include "vx/hwl2/ColorDB.h"
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/ColorValueEdit.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IKeyZoneSupport.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/StyleAttribute.h"
#include "vx/mapwright/ValueDragging.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"

#include <cctype>

namespace VX
{

namespace
{

using IM = HWL2::IMidiAssignment;

/// The groove boxes whose group pages have a colour and a display option.
bool hasPageColor(HWL2::ProductDB::eProductType product)
{
    return product == HWL2::ProductDB::eProductGrovelleMK2 ||
           product == HWL2::ProductDB::eProductGrovellePipsaMK2 ||
           product == HWL2::ProductDB::eProductGrovelleHalvar;
}

/// Transport messages have no LED of their own to set.
bool isTransportType(unsigned type)
{
    // Song position counts as transport here, so isVisualPanelShown rejects it along with start,
    // continue and stop.
    return type == IM::eSongPosition || type == IM::eStart || type == IM::eContinue || type == IM::eStop;
}

// The bar comes back without a parent and without a length rule; the caller inserts it and styles
// it further.
std::shared_ptr<TWL::Bar> makeBar(TWL::eWidgetAlignment alignment)
{
    auto bar = std::make_shared<TWL::Bar>();
    bar->style(alignment, nullptr);
    return bar;
}

std::shared_ptr<TWL::Label> makePanelLabel(const std::string& text, const char* styleClass)
{
    auto label = std::make_shared<TWL::Label>();
    label->style(text, styleClass);
    return label;
}

/// Long names are cut in the middle, marked "..".
void cropInTheMiddle(TWL::Label& label)
{
    // The cropper is taken by reference out of the label's own drawer, so the two settings act on
    // this label alone.
    GP::StringCropper& cropper = label.getDrawer().getStringCropper().getCropper();
    cropper.setCropMode(GP::StringCropper::eCropMiddle2);
    cropper.setCropString("..");
}

} // namespace

// The title map is keyed by message type number, with 0 for "Off". A type used in a menu needs an
// entry here, unless its menu entry brings its own title.
MidiAssignmentPanel::MidiAssignmentPanel()
    : m_midiTypeTitles{{0, "Off"},
                       {IM::eMackieButton, "MCU Button"},
                       {IM::eMackieVPot, "MCU V-Pot"},
                       {IM::eMackieChannel, "MCU Channel"},
                       {IM::eMackieMaster, "MCU Master"},
                       {IM::eMackieWheel, "MCU Wheel"},
                       {IM::eNote, "Note"},
                       {IM::ePolyPressure, "Poly Pressure"},
                       {IM::eControlChange, "Control Change"},
                       {IM::eProgramChange, "Program Change"},
                       {IM::eChannelPressure, "Channel Pressure"},
                       {IM::ePitchBend, "Pitchbend"},
                       {IM::eSongPosition, "Song Position"},
                       {IM::eStart, "Start"},
                       {IM::eContinue, "Continue"},
                       {IM::eStop, "Stop"}}
{
    buildNamePanel();
    m_valueEditWidget = makeBar(TWL::eAlignTopToBottom);
    m_valueEditWidget->styleLengthByExtent();
    insertChild(m_valueEditWidget, "ValueEditWidget");
    m_visualPanel = makeBar(TWL::eAlignTopToBottom);
    m_visualPanel->styleLengthByExtent();
    insertChild(m_visualPanel, "VisualPanel");
    // Comes last: the refresh dereferences the name widgets, m_valueEditWidget and m_visualPanel,
    // so all of them must exist by now.
    updateValues();
}

MidiAssignmentPanel::~MidiAssignmentPanel() = default;

// Builds rows that stay for the panel's whole life; updateAssignNamePanel only fills, shows and
// hides them. It reaches some of them by child position, so the order of the insertions here is
// part of the contract between the two methods.
void MidiAssignmentPanel::buildNamePanel()
{
    m_assignNamePanel = makeBar(TWL::eAlignTopToBottom);
    m_assignNamePanel->styleLengthByExtent();
    insertChild(m_assignNamePanel, "AssignNamePanel");

    auto header = makeBar(TWL::eAlignLeftToRight);
    m_assignNamePanel->insertChild(header, "CurrentGroupHeader");
    m_currentGroupPrefixLabel = makePanelLabel("", nullptr);
    cropInTheMiddle(*m_currentGroupPrefixLabel);
    header->insertChild(m_currentGroupPrefixLabel, "CurrentGroupPrefix");
    m_currentGroupLabel = makePanelLabel("", nullptr);
    // The page's name is whole; its default name before it is cut in the middle when both do not fit.
    m_currentGroupLabel->autoResizeToText = true;
    header->insertChild(m_currentGroupLabel, "CurrentGroup");
    header->setFlex(m_currentGroupPrefixLabel);

    m_pageColorPanel = makeBar(TWL::eAlignLeftToRight);
    m_pageColorPanel->styleBreadthMax();
    m_assignNamePanel->insertChild(m_pageColorPanel, "PageColorPanel");
    m_pageColorPanel->setVisible(false);
    m_pageColorEdit = std::make_shared<ColorValueEdit>("Color");
    // Must stay child 0 of the row, with the options as child 1: updateAssignNamePanel picks them
    // by these positions.
    m_pageColorPanel->insertChild(m_pageColorEdit, "ButtonColorMenu");
    auto options = makeBar(TWL::eAlignLeftToRight);
    m_pageColorPanel->insertChild(options, "PageOptions");
    // The options are as long as their label and switch; the colour edit takes the rest of the row.
    options->styleLengthByExtent();
    m_pageColorPanel->setFlex(m_pageColorEdit);
    // The row shows either the colour edit or the options, never both, and updateAssignNamePanel
    // activates the one that is needed.
    options->setActive(false);
    auto optionsLabel = std::make_shared<TWL::Label>();
    optionsLabel->autoResizeToText = true;
    optionsLabel->style("MCU Mode", nullptr);
    options->insertChild(optionsLabel, "PageOptionsLabel");
    auto wrapSwitch = std::make_shared<TWL::Switcher>();
    // Child 1 of the options, after the label; updateAssignNamePanel casts that child to a
    // Switcher without a check.
    options->insertChild(wrapSwitch, "WrapSwitch");
    wrapSwitch->style("", 0, 2, nullptr);
    wrapSwitch->setCanFocus(true);

    auto namePanel = makeBar(TWL::eAlignLeftToRight);
    namePanel->styleBreathMaxAndLengthByExtent();
    m_assignNamePanel->insertChild(namePanel, "EditNamePanel");
    m_controlNameLabel = makePanelLabel("Name", nullptr);
    cropInTheMiddle(*m_controlNameLabel);
    namePanel->insertChild(m_controlNameLabel, "ControlName");
    // Three signals carry an edit. At the start the text is replaced by the plain label, a commit
    // goes to the model, and the end reads the model again, so the field shows what was really
    // stored.
    m_nameEdit = std::make_shared<TWL::TextEdit>();
    namePanel->insertChild(m_nameEdit, "NameEdit");
    m_nameEdit->style("", nullptr, false);
    // The edit is a child: it never outlives the panel.
    m_nameEdit->connect<TWL::TextEdit::eSignalStarted>([this] { prepareLabelForEdit(); });
    m_nameEdit->connect<TWL::TextEdit::eSignalCommitted>([this](const std::string& text) { setLabel(text); });
    m_nameEdit->connect<TWL::TextEdit::eSignalEnded>([this] { showLabel(); });

    // Shown in place of the edits for a clicked control without assignment; hidden, it takes no room.
    m_noAssignmentHint = std::make_shared<TWL::MultilineLabel>();
    m_noAssignmentHint->style("NoAssignmentHint");
    m_noAssignmentHint->setAutoResize(true);
    m_assignNamePanel->insertChild(m_noAssignmentHint, "NoAssignmentHint");
    m_noAssignmentHint->setVisible(false);
    m_noAssignmentHint->setActive(false);
}

// Runs on every refresh of the name panel, so a hint from an earlier click disappears as soon as
// an assignment is selected.
void MidiAssignmentPanel::showNoAssignmentHint(const Model& model)
{
    // The conditional yields a temporary string, which the const reference keeps alive to the end
    // of the method.
    const std::string& unassigned =
        model.getNumSelectedAssignments() == 0 ? model.getUnassignedControl() : std::string();
    const bool shown = !unassigned.empty();
    if (shown)
        m_noAssignmentHint->setText(model.isDeviceOwnControl(unassigned)
                                        ? "The device keeps this control to itself: it sends no MIDI."
                                        : "The template has no assignment for this control.");
    // Both flags are needed: visibility hides the text, and the active flag gives up its room in
    // the layout.
    m_noAssignmentHint->setActive(shown);
    m_noAssignmentHint->setVisible(shown);
}

// Gives null when there is no manager, no selected controller or no model, so callers must test
// the result. The model is looked up afresh on each call and thereby follows a change of the
// selected controller.
Model* MidiAssignmentPanel::currentModel()
{
    // Asked, never made: the panel may exist before the controllers.
    const ControllerManager* manager = ControllerManager::getExistingInstance();
    IController* controller = manager != nullptr ? manager->getSelectedController() : nullptr;
    return controller != nullptr ? controller->getModel() : nullptr;
}

// Entry point for a refresh. A hidden panel skips the work, so it has to be called again once the
// panel is visible, or the panel keeps showing old values.
void MidiAssignmentPanel::updateValues()
{
    if (!isVisible())
        return;
    Model* model = currentModel();
    if (model == nullptr)
        return;
    switch (model->getSelectedElementType())
    {
    case SelectionChangeNotifier::eElementControls:
        updateAssignmentValues();
        break;
    case SelectionChangeNotifier::eElementKeyZones:
        // Only models with key zones select them.
        if (IKeyZoneSupport* keyboard = model->getKeyZoneSupport())
        {
            updateKeyZoneNamePanel(*keyboard);
            updateKeyZoneValueEditWidget(*keyboard);
        }
        break;
    default:
        break;
    }
}

// Throws the old edits away and builds new ones for the current selection. The new callbacks hold
// a raw pointer to the model of this pass, so they belong to that model only; another selected
// controller needs another pass. The name panel is updated first, because it also reactivates the
// edit area that an empty selection had switched off.
void MidiAssignmentPanel::updateAssignmentValues()
{
    Model* model = currentModel();
    if (model == nullptr)
        return;
    // A drag on an edit about to go ends first.
    ValueDragging::resetMouseCapture();
    updateAssignNamePanel(model);

    m_valueEditWidget->clearChildren();
    m_visualPanel->clearChildren();
    m_visualPanel->setActive(false);
    m_visualPanel->setVisible(false);
    // The members go together with the child widgets. From here until the new stack is made,
    // getParameterPanel returns nothing, and weak pointers held by old tab buttons no longer keep
    // the old bar reachable.
    m_typeMenus.clear();
    m_tabBar.reset();
    m_assignmentTabStack.reset();

    // Nothing to edit: the name field and the edit area are switched off, and no tabs are built.
    // updateAssignNamePanel switches both on again at the next selection that has assignments.
    if (model->getNumSelectedAssignments() == 0)
    {
        m_nameEdit->setEnabled(false);
        m_valueEditWidget->setActive(false);
        return;
    }
    // Tabs appear only when all selected assignments have the action. With one button that has a
    // special action and one that has none, only the main tab is offered.
    const bool special = model->haveAllSelectedAssignmentsSpecialAction();
    // The extra action also demands the special one, so a third tab can't appear without the
    // second and the tab positions keep matching the action numbers.
    const bool extraShown = special && model->haveAllSelectedAssignmentsExtraAction() &&
                            model->isSelectedAssignmentActionVisible(IAssignmentSupport::eActionExtra);

    if (!special)
    {
        // An empty label takes the place of the tab bar. m_tabBar stays empty in this case, so
        // setAssignmentPage finds no buttons to mark.
        m_valueEditWidget->insertChild(makePanelLabel("", nullptr), "TabLabel");
    }
    else
    {
        m_tabBar = makeBar(TWL::eAlignLeftToRight);
        m_valueEditWidget->insertChild(m_tabBar, "TabBar");
        // The caption is child 0 of the tab bar, which puts the button of action n at child n + 1.
        // setAssignmentPage counts on that offset.
        auto caption = makePanelLabel("Action", "Panel");
        caption->autoResizeToText = true;
        m_tabBar->insertChild(caption, "TabPanel");
        // The bar owns its buttons and the buttons own their callbacks. A shared pointer in the
        // callback would close a circle and keep the bar alive after the rebuild, hence the weak
        // one.
        const std::weak_ptr<TWL::Bar> tabBar = m_tabBar;
        auto addTabButton = [this, model, &tabBar](eActionType action)
        {
            auto button = std::make_shared<TWL::Button>();
            m_tabBar->insertChild(button, "PushButton");
            button->style(model->getDescriptionForAction(action), "Panel");
            button->setCanFocus(true);
            button->keyAction = 1;
            button->connect<TWL::Button::eSignalClick>([this, action, tabBar](const TWL::Button::tSignalData*)
                                                       { setAssignmentPage(action, tabBar); });
        };
        addTabButton(IAssignmentSupport::eActionMain);
        addTabButton(IAssignmentSupport::eActionSpecial);
        if (extraShown)
        {
            // With three buttons the caption gives up its text and nearly all its width. It still
            // stays in the bar, because the buttons' positions are counted from it.
            caption->setText("");
            // Narrower than a styled widget's default minimum.
            caption->setMinSize(GP::Point{6, caption->getMinSize().y});
            caption->setSize(GP::Point{6, caption->getSize().y});
            addTabButton(IAssignmentSupport::eActionExtra);
        }
    }

    // Has to be in place before the first setupAssignmentTab call, which inserts its tab here
    // without testing the pointer.
    m_assignmentTabStack = makeBar(TWL::eAlignTopToBottom);
    m_assignmentTabStack->styleLengthByExtent();
    m_valueEditWidget->insertChild(m_assignmentTabStack, "AssignmentTabStack");

    m_pageColorEdit->m_offerWhite = true;
    m_pageColorEdit->m_offerBlack = false;
    if (hasPageColor(model->getProductType()))
    {
        // Assigned rather than connected, so each pass replaces the callback, and a chosen colour
        // goes to the model of this pass.
        m_pageColorEdit->m_onColorSelected = [model](unsigned colour)
        { model->setCurrentGroupPageColor(colour); };
        m_pageColorEdit->showColor(model->getCurrentGroupPageColor(), false);
    }

    // One slot for each tab: 1 for main alone, 2 with the special action, 3 with the extra one.
    m_typeMenus.resize(1 + (special ? 1 : 0) + (extraShown ? 1 : 0));

    // The model remembers the page across selections. If it was the extra page and the new
    // selection offers no extra tab, the main page is taken instead, and setAssignmentPage below
    // stores that choice in the model.
    eActionType page = model->getCurrentAction();
    if ((page == IAssignmentSupport::eActionSpecial && !special) ||
        (page == IAssignmentSupport::eActionExtra && !extraShown))
        page = IAssignmentSupport::eActionMain;
    updateVisualPanel(*model, page);

    setupAssignmentTab(IAssignmentSupport::eActionMain);
    if (special)
        setupAssignmentTab(IAssignmentSupport::eActionSpecial);
    if (extraShown)
        setupAssignmentTab(IAssignmentSupport::eActionExtra);
    // Called after the tabs are built, since it walks the children of the stack to activate one of
    // them.
    setAssignmentPage(page, m_tabBar);
    if (!special)
    {
        // Without a tab bar just the main tab can exist. Its visibility is set here, on top of the
        // active flag that setAssignmentPage has already handled.
        m_currentPage = IAssignmentSupport::eActionMain;
        const auto& tabs = m_assignmentTabStack->getChildren();
        for (std::size_t i = 0; i < tabs.size(); ++i)
            tabs[i]->setVisible(i == m_currentPage);
    }
}

bool MidiAssignmentPanel::isVisualPanelShown(Model& model, eActionType action)
{
    // Each test needs the whole selection to agree; a mixed answer hides the panel. The last test
    // then wants either an LED control mode or RGB colour: an RGB pad without control mode passes,
    // a control with another colour type and no control mode doesn't.
    const Multiple<bool> hasLED = model.getSelectedAssignmentHasLEDSettings(action);
    if (hasLED.getState() != Multiple<bool>::eStateOne || !hasLED.getValue())
        return false;
    const Multiple<LEDColorType> colorType = model.getSelectedAssignmentLEDColorType(action);
    if (colorType.getState() != Multiple<LEDColorType>::eStateOne)
        return false;
    const auto type = model.getSelectedAssignmentMidiType(action);
    if (type.hasSeveralValues() || isTransportType(type.getValue()))
        return false;
    const Multiple<bool> controlMode = model.getSelectedAssignmentHasLEDControlMode(action);
    return (controlMode.getState() == Multiple<bool>::eStateOne && controlMode.getValue()) ||
           colorType.getValue() == eLEDColorRGB;
}

// Switches both flags together, so the hidden panel is inactive too. It is asked again on each
// page change, because the LED settings are read per action.
void MidiAssignmentPanel::updateVisualPanel(Model& model, eActionType action)
{
    if (!m_visualPanel)
        return;
    const bool shown = isVisualPanelShown(model, action);
    m_visualPanel->setVisible(shown);
    m_visualPanel->setActive(shown);
}

// Runs on a click on a tab button and at the end of each rebuild. It records the page in the model
// and in m_currentPage, then activates the matching tab and marks its button. Without a model the
// widgets still switch; with an empty or expired bar it ends after the tabs.
void MidiAssignmentPanel::setAssignmentPage(eActionType action, const std::weak_ptr<TWL::Bar>& tabBar)
{
    Model* model = currentModel();
    if (model != nullptr)
    {
        model->setCurrentAction(action);
        updateVisualPanel(*model, action);
    }
    m_currentPage = action;
    if (m_assignmentTabStack)
    {
        const auto& tabs = m_assignmentTabStack->getChildren();
        // Exactly the tab whose position equals the action number becomes active, and the others
        // are switched off.
        for (std::size_t i = 0; i < tabs.size(); ++i)
            tabs[i]->setActive(i == action);
    }
    const std::shared_ptr<TWL::Bar> bar = tabBar.lock();
    if (!bar)
        return;
    const auto& buttons = bar->getChildren();
    // Starts at 1 to pass over the caption, which also keeps the unsigned child - 1 from wrapping.
    // For action 1, child 2 is marked, since 2 - 1 == 1.
    for (std::size_t child = 1; child < buttons.size() && child <= IAssignmentSupport::kActionCount; ++child)
        buttons[child]->setSelected(child - 1 == action);
}

// A tab holds its type panel as child 0 and its parameter panel as child 1. The result is empty
// when there is no stack, when the action has no tab, or when the second child is missing or not a
// Bar.
std::shared_ptr<TWL::Bar> MidiAssignmentPanel::getParameterPanel(eActionType action) const
{
    if (!m_assignmentTabStack || action >= m_assignmentTabStack->getChildren().size())
        return {};
    const auto& tab = m_assignmentTabStack->getChildren()[action];
    if (tab->getChildren().size() < 2)
        return {};
    return std::dynamic_pointer_cast<TWL::Bar>(tab->getChildren()[1]);
}

// Gathers what an edit set needs for one action: panel, model and message type. The model and type
// are filled in only if both the model and the panel exist. The type is taken without its mixed
// state, which is fine after setupTypeAndChannel has returned true, as it refuses mixed types.
MidiAssignmentPanel::tKindSetup MidiAssignmentPanel::startKindSetup(eActionType action) const
{
    tKindSetup setup;
    Model* model = currentModel();
    setup.m_pPanel = getParameterPanel(action);
    if (model == nullptr || !setup.m_pPanel)
        return setup;
    setup.m_pModel = model;
    setup.m_eType = model->getSelectedAssignmentMidiType(action).getValue();
    return setup;
}

// Builds the tab of one action and ends at one of four stages: no tab at all if the action isn't
// visible or nothing is selected, a disabled menu with a message if the action is unavailable, the
// menu alone if the action is off or its types differ, or the full set of edits.
void MidiAssignmentPanel::setupAssignmentTab(eActionType action)
{
    Model* model = currentModel();
    if (model == nullptr || model->getCurrentSelectedAssignment(action) == nullptr ||
        model->getNumSelectedAssignments() == 0 || !model->isSelectedAssignmentActionVisible(action))
        return;

    auto tab = makeBar(TWL::eAlignTopToBottom);
    tab->styleLengthByExtent();
    m_assignmentTabStack->insertChild(tab, "AssignmentTab");
    auto typePanel = makeBar(TWL::eAlignTopToBottom);
    typePanel->styleLengthByExtent();
    tab->insertChild(typePanel, "TypePanel");
    auto messageTypePanel = makeBar(TWL::eAlignLeftToRight);
    messageTypePanel->styleBreadthMax();
    typePanel->insertChild(messageTypePanel, "MessageTypePanel");
    // The toolkit's bars name their stretching child: the type row takes the panel's spare length.
    typePanel->setFlex(messageTypePanel);
    auto typeLabel = makePanelLabel("Type", "LeftColumn");
    messageTypePanel->insertChild(typeLabel, "TypeLabel");
    auto typeMenu = std::make_shared<TWL::ButtonMenu>();
    messageTypePanel->insertChild(typeMenu, "TypeMenu");
    // The menu takes the row beside the title: the longest type's name fits.
    messageTypePanel->setFlex(typeMenu);
    typeMenu->style(m_midiTypeTitles[0], "AssignMenuStyle");
    typeMenu->setCanFocus(true);
    if (m_typeMenus.size() <= action)
        m_typeMenus.resize(action + 1);
    // Stored before any entries are added: addTypeMenuEntry finds the menu through this slot and
    // silently drops the entry if it is empty.
    m_typeMenus[action] = typeMenu;

    auto parameterPanel = makeBar(TWL::eAlignTopToBottom);
    parameterPanel->styleLengthByExtent();
    // An unavailable action keeps its tab, with the type row greyed out, so the user can still
    // open it and read the reason where the model gives one.
    if (!model->isSelectedAssignmentActionAvailable(action))
    {
        typeLabel->setEnabled(false);
        typeMenu->setEnabled(false);
        tab->insertChild(parameterPanel, "ParameterPanel");
        std::string message;
        if (model->isDisabledAssignmentActionMessageAvailable(action, message))
        {
            auto messageLabel = std::make_shared<TWL::MultilineLabel>();
            messageLabel->style("Attention");
            messageLabel->setAutoResize(true);
            messageLabel->setText(message);
            parameterPanel->insertChild(messageLabel, "MessageLabel");
            tab->setFlex(parameterPanel);
        }
        return;
    }

    const HWL2::IAssignment::eType type = model->getTypeForCurrentAssignment(action);
    addTypeMenuEntries(*model, type, action);
    // Goes in straight after the type panel and before the touch strip's panel, so that it is
    // child 1, where getParameterPanel looks for it.
    tab->insertChild(parameterPanel, "ParameterPanel");
    std::shared_ptr<TWL::Bar> touchstripPanel;
    if (type == HWL2::IAssignment::eTouchStrip)
    {
        touchstripPanel = makeBar(TWL::eAlignTopToBottom);
        touchstripPanel->styleLengthByExtent();
        tab->insertChild(touchstripPanel, "TouchstripPanel");
        touchstripPanel->setActive(true);
    }
    // False means that the action is off or the selected types differ. No further edit would have
    // a single meaning then, so the tab keeps its menu only.
    if (!setupTypeAndChannel(*model, *parameterPanel, action))
        return;
    setupKindEdits(type, action, touchstripPanel);
}

// touchstripPanel is an empty pointer for every type but eTouchStrip, and only that case passes it
// on. Knobs share their edit set with pedals, and buttons share theirs with footswitches.
void MidiAssignmentPanel::setupKindEdits(HWL2::IAssignment::eType type, eActionType action,
                                         const std::shared_ptr<TWL::Bar>& touchstripPanel)
{
    // The edit set of each control type fills the tab's "ParameterPanel" (child 1 of the action's tab) and,
    // for touch strips, the "TouchstripPanel". Control types without an edit set of their own show the
    // type menu and the channel only.
    switch (type)
    {
    case HWL2::IAssignment::eWheel:
        setupWheelEdits(action);
        break;
    case HWL2::IAssignment::eKnob:
    case HWL2::IAssignment::ePedal:
        setupKnobEdits(action);
        break;
    case HWL2::IAssignment::eButton:
    case HWL2::IAssignment::eFootswitch:
        setupButtonEdits(action);
        break;
    case HWL2::IAssignment::ePadTrigger:
        setupPadTriggerEdits(action);
        break;
    case HWL2::IAssignment::ePadPressure:
        setupPadPressureEdits(action);
        break;
    case HWL2::IAssignment::eTouchStrip:
        setupTouchstripEdits(action, touchstripPanel);
        break;
    case HWL2::IAssignment::eLED:
    case HWL2::IAssignment::eUnknown:
    default:
        break;
    }
}

// --- the name panel ---

std::string MidiAssignmentPanel::getGUILabelForSelectedAssignmentId(const Multiple<std::string>& id)
{
    if (id.hasSeveralValues())
        return "multi";
    static const char* const s_kPrefixes[] = {"Knob", "Button", "Pad"};
    // Puts a space between a known prefix and its number: "Knob12" becomes "Knob 12". "Knob" alone
    // and "PadA" stay as they are, since a digit must follow the prefix.
    std::string text = id.getValue();
    for (const char* prefix : s_kPrefixes)
    {
        // The size test in the condition below guards the read of the character after the prefix.
        // The cast to unsigned char is needed because isdigit is undefined for negative values.
        const std::string p = prefix;
        if (text.size() > p.size() && text.compare(0, p.size(), p) == 0 &&
            std::isdigit(static_cast<unsigned char>(text[p.size()])) != 0)
        {
            text.insert(p.size(), " ");
            break;
        }
    }
    return text;
}

std::string MidiAssignmentPanel::getHeadingForSelection(const Model& model)
{
    // The heading has three sources: "multi" when the ids differ, the clicked unassigned control
    // or "(none)" when nothing is selected, and otherwise the readable name of the one id.
    const Multiple<std::string> id = model.getSelectedAssignmentId();
    if (id.hasSeveralValues())
        return getGUILabelForSelectedAssignmentId(id);
    if (model.getNumSelectedAssignments() == 0)
    {
        // A clicked control without assignment is named all the same: the heading never keeps the name
        // of an earlier selection.
        const std::string& unassigned = model.getUnassignedControl();
        return unassigned.empty() ? std::string("(none)") : model.getReadableAssignmentName(unassigned);
    }
    // The heading names the control as a person reads it, not by its id in the templates: by the name
    // its template gives it where there is one, else by the id, in words either way.
    return model.getReadableAssignmentName(id.getValue());
}

// Fills the page header, the colour row, the hint and the control's name from the model.
// updateAssignmentValues calls it before it builds the tabs.
void MidiAssignmentPanel::updateAssignNamePanel(Model* model)
{
    std::string defaultName;
    std::string name;
    // Both strings are filled by this call and are used further down only if it returned true.
    const bool hasPage = model->getPageNameForSelectedAssignment(defaultName, name);
    m_currentGroupLabel->setVisible(hasPage);
    m_currentGroupPrefixLabel->setVisible(hasPage);

    if (hasPageColor(model->getProductType()))
    {
        // The row starts out active but hidden. One of the two branches may make it visible; if
        // neither does, it is made inactive again below.
        m_pageColorPanel->setActive(true);
        m_pageColorPanel->setVisible(false);
        // parts[0] is the colour edit and parts[1] the options, as buildNamePanel inserted them.
        // If the model asks for both, the colour edit wins.
        const auto& parts = m_pageColorPanel->getChildren();
        if (hasPage && model->isPageColorEditNeeded(IAssignmentSupport::eActionMain))
        {
            parts[0]->setActive(true);
            parts[1]->setActive(false);
            m_pageColorPanel->setVisible(true);
        }
        else if (hasPage && model->isDisplayColumnColorEditNeeded(IAssignmentSupport::eActionMain))
        {
            parts[0]->setActive(false);
            parts[1]->setActive(true);
            auto wrapSwitch = std::static_pointer_cast<TWL::Switcher>(parts[1]->getChildren()[1]);
            wrapSwitch->connect<TWL::Switcher::eSignalChanged>(
                [model](int value) { model->setDisplayInExplicitMCUMode(value); });
            // The false sets the switch quietly, so showing the model's mode doesn't write it back
            // to the model.
            wrapSwitch->setValue(int(std::uint8_t(model->getDisplayInExplicitMCUMode())), false);
            m_pageColorPanel->setVisible(true);
        }
        // Left hidden it takes no room either: the panel's length (its visible rows) and the rows' places
        // agree, and the name row stays inside the panel.
        if (!m_pageColorPanel->isVisible())
            m_pageColorPanel->setActive(false);
        setStyleAttribute(*m_assignNamePanel, "dimension", "large");
    }
    else
    {
        m_pageColorPanel->setActive(false);
        setStyleAttribute(*m_assignNamePanel, "dimension", "normal");
    }

    if (hasPage)
    {
        m_currentGroupPrefixLabel->setText(defaultName);
        m_currentGroupLabel->setText(name);
    }
    showNoAssignmentHint(*model);
    // Only the texts are set for an empty selection; updateAssignmentValues disables the field and
    // the edit area right after this returns.
    if (model->getNumSelectedAssignments() == 0)
    {
        m_controlNameLabel->setText(getHeadingForSelection(*model));
        m_nameEdit->setText("", true);
        return;
    }
    // Undoes what an earlier empty selection switched off.
    m_valueEditWidget->setActive(true);
    m_controlNameLabel->setText(getHeadingForSelection(*model));
    m_nameEdit->setEnabled(true);
    showLabel();
}

// --- the label ---

Multiple<std::string> MidiAssignmentPanel::getSelectionLabel() const
{
    Model* model = currentModel();
    if (model == nullptr)
        return {};
    // showLabel and prepareLabelForEdit both read the label through here. Without a model, without
    // key zone support or with another element type, they get a default Multiple.
    switch (model->getSelectedElementType())
    {
    case SelectionChangeNotifier::eElementControls:
        return model->getLabelForCurrentSelectedAssignment();
    case SelectionChangeNotifier::eElementKeyZones:
        if (const IKeyZoneSupport* keyboard = model->getKeyZoneSupport())
            return keyboard->getSelectedKeyZoneLabel();
        return {};
    default:
        return {};
    }
}

// Shows the stored label, or the placeholder kMultipleValueName if the selected labels differ.
void MidiAssignmentPanel::showLabel()
{
    const Multiple<std::string> label = getSelectionLabel();
    m_nameEdit->setText(label.hasSeveralValues() ? std::string(kMultipleValueName) : label.getValue(), false);
}

// Differing labels start the edit with an empty field, so the placeholder can't be committed as if
// it were a name.
void MidiAssignmentPanel::prepareLabelForEdit()
{
    const Multiple<std::string> label = getSelectionLabel();
    m_nameEdit->setText(label.hasSeveralValues() ? std::string() : label.getValue(), false);
}

void MidiAssignmentPanel::setLabel(const std::string& label)
{
    Model* model = currentModel();
    if (model == nullptr)
        return;
    // The same choice by element type as in getSelectionLabel, so a text is written to the place
    // it is read back from. For other element types it is dropped.
    switch (model->getSelectedElementType())
    {
    case SelectionChangeNotifier::eElementControls:
        model->setLabelForCurrentSelectedAssignment(label);
        break;
    case SelectionChangeNotifier::eElementKeyZones:
        if (IKeyZoneSupport* keyboard = model->getKeyZoneSupport())
            keyboard->setSelectedKeyZoneLabel(label);
        break;
    default:
        break;
    }
}

} // namespace VX
