/*
 * Shows the selected keyboard key zones in the assignment panel in place of a control's
 * assignment. One update handles the name area and another rebuilds the value area, adding the
 * parameters when the zone is on. Both read the selection through IKeyZoneSupport, and with no
 * zone selected they leave the name empty and the value area without edits. The edits keep a
 * pointer to that interface and write through it, so it must outlive them.
 */
#include "AssignmentEditDetail.h"
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/ColorValueEdit.h"
#include "vx/mapwright/IKeyZoneSupport.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/mapwright/StyleAttribute.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Label.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/MidiStrings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX
{

namespace
{

constexpr std::uint32_t s_nLastMidiNote = 127;
constexpr int s_nFirstChannelShown = 1;
constexpr int s_nChannelCount = 16;
// With 255 values from -127 the range ends at 127, just as 16 channels from 1 end at 16.
constexpr int s_nLowestTranspose = -127;
constexpr int s_nTransposeCount = 255;

std::shared_ptr<TWL::Bar> makeColumn()
{
    auto bar = std::make_shared<TWL::Bar>();
    bar->style(TWL::eAlignTopToBottom, nullptr);
    bar->styleLengthByExtent();
    return bar;
}

/// A key as its note name, "..." for several; a key beyond the MIDI notes has no name.
std::string keyText(const Multiple<std::uint32_t>& key)
{
    // This test comes first because a mixed selection still returns a key from getValue, and
    // showing that key's name would suggest that all zones share it.
    if (key.hasSeveralValues())
        return kMultipleValueName;
    // Keys of 128 and above end here, which also keeps the conversion to int below within 0 to
    // 127.
    if (key.getValue() > s_nLastMidiNote)
        return std::string();
    return UIA::MidiStrings::getMidiNoteName(int(key.getValue()));
}

/// "KeyRow": a title and the key it names, shown only: no edit here moves a zone's keys.
void addKeyRow(TWL::Widget& panel, const std::string& title, const Multiple<std::uint32_t>& key)
{
    auto row = std::make_shared<TWL::Bar>();
    row->style(TWL::eAlignLeftToRight, nullptr);
    row->styleBreadthMax();
    panel.insertChild(row, "KeyRow");
    auto label = std::make_shared<TWL::Label>();
    label->style(title, nullptr);
    row->insertChild(label, "KeyLabel");
    auto value = std::make_shared<TWL::Label>();
    value->style(keyText(key), "InspectorDisplay");
    row->insertChild(value, "KeyValue");
}

} // namespace

// Reuses the name area of ordinary controls, so it first hides the group labels and the page
// colour that do not apply to zones. With a selection, showLabel takes over the name; without one,
// the field is emptied and disabled and the value area is switched off.
void MidiAssignmentPanel::updateKeyZoneNamePanel(IKeyZoneSupport& model)
{
    m_currentGroupPrefixLabel->setVisible(false);
    m_currentGroupLabel->setVisible(false);
    m_pageColorPanel->setActive(false);
    setStyleAttribute(*m_assignNamePanel, "dimension", "normal");
    m_controlNameLabel->setText("Key Zone");
    if (model.getNumSelectedKeyZones() != 0)
    {
        m_valueEditWidget->setActive(true);
        m_nameEdit->setEnabled(true);
        showLabel();
        return;
    }
    m_nameEdit->setText("", true);
    m_nameEdit->setEnabled(false);
    m_valueEditWidget->setActive(false);
}

// Rebuilds the value area from nothing on each call. The clearing comes before the check for an
// empty selection, so deselecting the last zone also removes its edits.
void MidiAssignmentPanel::updateKeyZoneValueEditWidget(IKeyZoneSupport& model)
{
    m_valueEditWidget->clearChildren();
    // The menus, tab bar and tab stack are dropped together with the widgets, so that the panel's
    // members do not go on referring to edits it no longer shows.
    m_typeMenus.clear();
    m_tabBar.reset();
    m_assignmentTabStack.reset();
    // Key zones have no LEDs; the LED edits of controls shown before go with them, zones selected or not.
    m_visualPanel->clearChildren();
    m_visualPanel->setActive(false);
    m_visualPanel->setVisible(false);
    if (model.getNumSelectedKeyZones() == 0)
        return;

    auto tabLabel = std::make_shared<TWL::Label>();
    tabLabel->style("", nullptr);
    m_valueEditWidget->insertChild(tabLabel, "TabLabel");
    m_assignmentTabStack = makeColumn();
    m_valueEditWidget->insertChild(m_assignmentTabStack, "AssignmentTabStack");
    auto tab = makeColumn();
    m_assignmentTabStack->insertChild(tab, "AssignmentTab");
    auto typePanel = makeColumn();
    tab->insertChild(typePanel, "TypePanel");

    auto type = std::make_shared<SelectionButton>("Type", SelectionButton::s_collKeyZoneTypeSelection);
    typePanel->insertChild(type, "MessageTypePanel");
    const Multiple<bool> off = model.isSelectedKeyZoneOff();
    // Off becomes choice 0 and on becomes choice 1. The state is carried over by a cast, so a
    // mixed selection stays mixed; this relies on the states being numbered alike for both value
    // types.
    type->setValue(Multiple<unsigned>(off.getValue() ? 0u : 1u, Multiple<unsigned>::eState(off.getState())));
    IKeyZoneSupport* const keyboard = &model;
    type->valueChanged.connect(
        [keyboard](unsigned value)
        {
            if (value != 0)
                keyboard->switchSelectedKeyZoneOn();
            else
                keyboard->switchSelectedKeyZoneOff();
        });

    // Mixed zones show the parameters of the lowest one when it is on.
    if (!off.getValue())
        updateKeyZoneParameterPanel(model, tab);

    // Zones have a single tab, so the page is set to the main action, whatever page a control
    // showed before. The loop then activates the tab whose index equals that page.
    m_currentPage = IAssignmentSupport::eActionMain;
    const auto& tabs = m_assignmentTabStack->getChildren();
    for (std::size_t i = 0; i < tabs.size(); ++i)
        tabs[i]->setActive(i == m_currentPage);
}

// Adds the keys, channel, transpose and velocity curve in one column and the colour in a second
// column below it. The caller has already inserted the tab and checked that the zone is on.
void MidiAssignmentPanel::updateKeyZoneParameterPanel(IKeyZoneSupport& model,
                                                      const std::shared_ptr<TWL::Bar>& tab)
{
    auto parameters = makeColumn();
    tab->insertChild(parameters, "KeyZoneParameterPanel");
    addKeyRow(*parameters, "Low Key", model.getSelectedKeyZoneLowerKey());
    addKeyRow(*parameters, "High Key", model.getSelectedKeyZoneUpperKey());
    IKeyZoneSupport* const keyboard = &model;

    auto channel = std::make_shared<OneValueEdit>("Channel");
    parameters->insertChild(channel, "AssignChannel");
    channel->setRange(s_nFirstChannelShown, s_nChannelCount, false);
    const Multiple<std::uint32_t> storedChannel = model.getSelectedKeyZoneChannel();
    // The model counts channels from 0 and the edit from 1, so a stored 0 shows as 1 and a stored
    // 15 as 16. The handler below subtracts the 1 again; the two must change together.
    channel->setValue(
        Multiple<int>(int(storedChannel.getValue()) + 1, Multiple<int>::eState(storedChannel.getState())),
        false);
    channel->valueChanged.connect([keyboard](int shown)
                                  { keyboard->setSelectedKeyZoneChannel(std::uint32_t(shown - 1)); });

    auto transpose = std::make_shared<OneValueEdit>("Transpose");
    parameters->insertChild(transpose, "Transpose");
    transpose->setRange(s_nLowestTranspose, s_nTransposeCount, false);
    transpose->setValue(DETAIL::toIntMultiple(model.getSelectedKeyZoneTranspose()), false);
    transpose->valueChanged.connect([keyboard](int value) { keyboard->setSelectedKeyZoneTranspose(value); });

    const SelectionButton::tValueMap& curves = SelectionButton::s_collKeyZoneVelocityCurves;
    auto velocity = std::make_shared<SelectionButton>("Velocity", curves);
    parameters->insertChild(velocity, "ButtonKeyVelocityCurve");
    const Multiple<std::uint32_t> curve = model.getSelectedKeyZoneVelocityCurve();
    // A curve this editor does not know leaves the choice without a text rather than failing.
    if (curve.hasSeveralValues() || curves.count(curve.getValue()) != 0)
        velocity->setValue(
            Multiple<unsigned>(curve.getValue(), Multiple<unsigned>::eState(curve.getState())));
    velocity->valueChanged.connect([keyboard](unsigned value)
                                   { keyboard->setSelectedKeyZoneVelocityCurve(value); });

    auto colorPanel = makeColumn();
    tab->insertChild(colorPanel, "KeyZoneColorPanel");
    auto color = std::make_shared<ColorValueEdit>("Color");
    colorPanel->insertChild(color, "KeyZoneColorEdit");
    // Colours are passed as indexes, both when chosen here and when the stored one is shown below.
    color->m_onColorSelected = [keyboard](unsigned index) { keyboard->setSelectedKeyZoneColor(index); };
    const Multiple<std::uint32_t> shownColor = model.getSelectedKeyZoneColor();
    color->showColor(shownColor.getValue(), shownColor.hasSeveralValues());
    // A zone may be black (no light), never white.
    color->m_offerWhite = false;
    // Black stays on offer so that a zone's light can be turned off through its colour.
    color->m_offerBlack = true;
}

} // namespace VX
