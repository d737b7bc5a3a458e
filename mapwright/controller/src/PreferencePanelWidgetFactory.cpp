/*
 * Builds the sections of a preference panel: headers, rows with a label and a control, and
 * switches. A create method inserts its widgets into the panel, connects the control's signal to
 * the caller's callback and returns a widget it inserted. Controls that show a device property
 * pass through registerSectionControl, which stores them in the panel's widget list and under the
 * property's code, so that the panel can find them again later. The slots hold copies of the
 * callbacks and run long after the create call has returned, so whatever a callback captures must
 * live as long as the control. Callbacks are invoked without a check and must hold a function.
 */
#include "vx/mapwright/PreferencePanelWidgetFactory.h"

#include "vx/gp/Format.h"
#include "vx/mapwright/DevicePropertyCodes.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/SliderWithLabel.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Slider.h"
#include "vx/twl/Switcher.h"

#include <set>

namespace VX
{

namespace
{

/// A left-to-right row inserted into the panel under `name`.
std::shared_ptr<TWL::Bar> insertSectionRow(PreferencePanel& panel, const std::string& name, bool breadthMax)
{
    auto row = std::make_shared<TWL::Bar>();
    panel.insertChild(row, name);
    row->style(TWL::eAlignLeftToRight, nullptr);
    // Only the device name row asks for no full breadth; the other sections pass true.
    if (breadthMax)
        row->styleBreadthMax();
    return row;
}

/// The row's label; auto-resizing before it is inserted, so that it sizes itself in the pane.
std::shared_ptr<TWL::Label> insertSectionLabel(TWL::Bar& row, const std::string& name,
                                               const std::string& text, bool autoResize)
{
    auto label = std::make_shared<TWL::Label>();
    label->autoResizeToText = autoResize;
    row.insertChild(label, name);
    label->style(text, nullptr);
    return label;
}

/// A horizontal slider of 101 positions, page size 1, inserted into the row.
std::shared_ptr<TWL::BrightSlider> insertPercentSlider(TWL::Bar& row, const std::string& name)
{
    auto slider = std::make_shared<TWL::BrightSlider>();
    row.insertChild(slider, name);
    slider->style(true, PreferencePanelWidgetFactory::s_nSliderPositions, 1, nullptr);
    // The step of 0.01 up to 1.0 matches the 101 positions: position 0 is 0.0, position 50 is 0.5
    // and position 100 is 1.0.
    slider->setRangeFloat(1.0f, 0.01f, false);
    slider->setCanFocus(true);
    return slider;
}

/// The value control's bookkeeping: kept, and shown under the property's code.
void registerSectionControl(PreferencePanel& panel, std::uint32_t property,
                            const std::shared_ptr<TWL::Widget>& control)
{
    // The list keeps the control alive, while the map entry is locked before use and yields null
    // once the control is gone. A second control under the same code replaces the first in the
    // map, but the list then holds both.
    panel.sectionWidgets().push_back(control);
    panel.propertyWidgets()[property] = control;
}

/// A row of a label and a slider, both named `name`; the slider's changes go to `report` (position and
/// position / 100).
std::shared_ptr<TWL::Widget> insertSliderSection(PreferencePanel& panel, std::uint32_t property,
                                                 const std::string& labelText, const std::string& name,
                                                 const std::function<void(int, float)>& report)
{
    const std::shared_ptr<TWL::Bar> row = insertSectionRow(panel, name, true);
    panel.sectionWidgets().push_back(insertSectionLabel(*row, name, labelText, true));
    const std::shared_ptr<TWL::BrightSlider> slider = insertPercentSlider(*row, name);
    // Connected after insertPercentSlider has set the style and range, so nothing is listening
    // while the slider is being set up.
    slider->valueChanged.connect(report);
    row->setFlex(0);
    registerSectionControl(panel, property, slider);
    return row;
}

/// A two-state switch, 0 at first, inserted into the panel; its changes call back.
std::shared_ptr<TWL::Switcher> insertSectionSwitch(PreferencePanel& panel, const std::string& text,
                                                   const PreferencePanelWidgetFactory::tIntCallback& callback)
{
    auto control = std::make_shared<TWL::Switcher>();
    // Every switch gets this same child name, whatever its text, so switches in one panel are told
    // apart by their property code and not by name.
    panel.insertChild(control, "MIDISwitch");
    control->style(text, 0, 2, nullptr);
    control->setCanFocus(true);
    control->setRange(0, 2, false);
    control->setValue(0, false);
    // The switch shows its state selected (the skin's highlight), at every change.
    TWL::Switcher* shown = control.get();
    // The slot is stored in the switch itself, so a shared pointer captured here would keep the
    // switch alive forever; the raw pointer is valid whenever the slot runs. The highlight is set
    // before the callback, which therefore sees the switch already in its new state. Connecting
    // after setValue keeps the initial 0 from reaching the callback.
    control->connect<TWL::Switcher::eSignalChanged>(
        [callback, shown](int value)
        {
            shown->setSelected(value != 0);
            callback(value);
        });
    return control;
}

} // namespace

// The header is a direct child of the panel, without a row, and goes into the widget list only: it
// shows no property value, so it has no entry under a property code.
std::shared_ptr<TWL::Widget> PreferencePanelWidgetFactory::createSectionHeader(PreferencePanel& panel,
                                                                               const std::string& name,
                                                                               const std::string& text)
{
    auto label = std::make_shared<TWL::Label>();
    panel.insertChild(label, name);
    label->style(text, nullptr);
    // Headed like the general page's headings, whatever the section's name.
    label->setAttribute("isSectionHeader", "true");
    panel.sectionWidgets().push_back(label);
    return label;
}

std::shared_ptr<TWL::Widget>
PreferencePanelWidgetFactory::createFloatSliderSection(PreferencePanel& panel, std::uint32_t property,
                                                       const std::string& labelText, const std::string& name,
                                                       const tFloatCallback& callback)
{
    // Drops the position and passes on the fraction: with the slider at position 37 the callback
    // gets 0.37.
    return insertSliderSection(panel, property, labelText, name,
                               [callback](int, float fraction) { callback(fraction); });
}

std::shared_ptr<TWL::Widget>
PreferencePanelWidgetFactory::createIntSliderSection(PreferencePanel& panel, std::uint32_t property,
                                                     const std::string& labelText, const std::string& name,
                                                     const tIntCallback& callback)
{
    // Drops the fraction and passes on the whole position: with the slider at position 37 the
    // callback gets 37.
    return insertSliderSection(panel, property, labelText, name,
                               [callback](int position, float) { callback(position); });
}

std::shared_ptr<TWL::Widget>
PreferencePanelWidgetFactory::createCalibrationSection(PreferencePanel& panel, const std::string& buttonText,
                                                       const std::string& labelText,
                                                       const tVoidCallback& callback)
{
    const std::shared_ptr<TWL::Bar> row = insertSectionRow(panel, "CalibrationRow", true);
    // The one section label that does not resize itself to its text.
    panel.sectionWidgets().push_back(insertSectionLabel(*row, "RecalibrateLabel", labelText, false));
    auto button = std::make_shared<TWL::Button>();
    button->style(buttonText, "prefs_btn_large");
    row->insertChild(button, "RecalibrateButton");
    // Return and Space start the calibration, as a click does.
    button->setCanFocus(true);
    button->keyAction = 1;
    button->connect<TWL::Button::eSignalClick>([callback](const TWL::Button::tSignalData*) { callback(); });
    row->setFlex(0);
    // The button starts an action and shows no property, so it is kept in the list without an
    // entry under a property code.
    panel.sectionWidgets().push_back(button);
    return row;
}

// Builds two rows from one table, first the on-state and then the off-state brightness. Both rows
// are inserted under the same name "Brightness"; their labels and sliders carry the distinct
// names, and the sliders are registered under separate property codes.
std::shared_ptr<TWL::Widget>
PreferencePanelWidgetFactory::createLedSettingSection(PreferencePanel& panel, const tIntCallback& onState,
                                                      const tIntCallback& offState)
{
    struct tLedRow
    {
        const char* name;
        const char* text;
        std::uint32_t property;
        // A reference to the caller's argument, valid only while this function runs.
        const tIntCallback& callback;
    };
    const tLedRow rows[] = {{"OnStateBrightness", "On-State Brightness", DETAIL::s_nLEDOnLevel, onState},
                            {"OffStateBrightness", "Off-State Brightness", DETAIL::s_nLEDOffLevel, offState}};
    std::shared_ptr<TWL::Bar> row;
    for (const tLedRow& entry : rows)
    {
        row = insertSectionRow(panel, "Brightness", true);
        panel.sectionWidgets().push_back(insertSectionLabel(*row, entry.name, entry.text, true));
        const std::shared_ptr<TWL::BrightSlider> slider = insertPercentSlider(*row, entry.name);
        // The init-capture copies the function out of the table. Capturing the entry by reference
        // would leave the slot pointing at a local array that is gone once the function returns.
        slider->valueChanged.connect([callback = entry.callback](int position, float)
                                     { callback(position); });
        row->setFlex(0);
        registerSectionControl(panel, entry.property, slider);
    }
    // After the loop this is the off-state row; the on-state row stays in the panel but is not
    // returned.
    return row;
}

// A row with a two-entry menu. The callback gets the index of the pick, 0 for "Tip" and 1 for
// "Ring". The row shares the name "Brightness" with the LED rows, so that name does not identify
// it in a panel that has both.
std::shared_ptr<TWL::Widget>
PreferencePanelWidgetFactory::createFootswitchSettingSection(PreferencePanel& panel,
                                                             const tIntCallback& callback)
{
    const std::shared_ptr<TWL::Bar> row = insertSectionRow(panel, "Brightness", true);
    panel.sectionWidgets().push_back(insertSectionLabel(*row, "FootswitchActive", "Active", true));
    auto menu = std::make_shared<TWL::ButtonMenu>();
    row->insertChild(menu, "PrefFootswitchMode");
    menu->style("Tip", "PrefMenuSm");
    menu->setCanFocus(true);
    menu->setAutoTextFromMenu(true);
    TWL::MenuBar& entries = *menu->getMenuBar();
    entries.clear();
    entries.addItem("Tip", [callback] { callback(0); });
    entries.addItem("Ring", [callback] { callback(1); });
    row->setFlex(0);
    registerSectionControl(panel, DETAIL::s_nPropertyFootswitch, menu);
    return row;
}

// The menu is built without entries and is filled each time it opens, so the units it offers
// reflect the models at that moment. The slot keeps the plain controller pointer, so the
// controller must outlive the menu. A null controller is accepted: the button text is then empty
// and opening adds no entries.
std::shared_ptr<TWL::Widget> PreferencePanelWidgetFactory::createDeviceIdSelectionSection(
    PreferencePanel& panel, const IController* controller, const tIntCallback& callback)
{
    const std::shared_ptr<TWL::Bar> row = insertSectionRow(panel, "DeviceName", false);
    panel.sectionWidgets().push_back(insertSectionLabel(*row, "DeviceNameLabel", "Device Name", true));
    auto menu = std::make_shared<TWL::ButtonMenu>();
    row->insertChild(menu, "PrefDeviceNameMenu");
    menu->style(controller != nullptr ? controller->getDisplayName() : std::string(), "PrefMenuMed");
    menu->setCanFocus(true);
    menu->setAutoTextFromMenu(true);
    // The menu owns its signal: it refers to itself weakly.
    const std::weak_ptr<TWL::ButtonMenu> weakMenu = menu;
    menu->connect<TWL::ButtonMenu::eSignalOpening>(
        [weakMenu, controller, callback]
        {
            if (const std::shared_ptr<TWL::ButtonMenu> opening = weakMenu.lock())
                createModelInstanceIdSelectionMenu(opening, controller, callback);
        });
    row->setFlex(0);
    // PreferencePanel::updateMCSDeviceIdDropdown looks the menu up under this code to renew its
    // text, so the two must keep using the same one.
    registerSectionControl(panel, DETAIL::s_nPropertyInstanceId, menu);
    return row;
}

std::shared_ptr<TWL::Widget>
PreferencePanelWidgetFactory::createStartupInMidiModeSection(PreferencePanel& panel,
                                                             const tIntCallback& callback)
{
    // The same switch as in createCheckboxSection, with a fixed text and property code; the
    // callback gets 0 for off and 1 for on.
    const std::shared_ptr<TWL::Switcher> control = insertSectionSwitch(panel, "Start in MIDI Mode", callback);
    registerSectionControl(panel, DETAIL::s_nPropertyStartupMidi, control);
    return control;
}

std::shared_ptr<TWL::Widget> PreferencePanelWidgetFactory::createCheckboxSection(PreferencePanel& panel,
                                                                                 std::uint32_t property,
                                                                                 const std::string& text,
                                                                                 const tIntCallback& callback)
{
    const std::shared_ptr<TWL::Switcher> control = insertSectionSwitch(panel, text, callback);
    registerSectionControl(panel, property, control);
    return control;
}

// Wraps a SliderWithLabel, which holds changes back until the slider has rested, so a drag across
// several positions does not call back for each of them. The row is added to the widget list as
// well, before its label and control.
std::shared_ptr<TWL::Widget> PreferencePanelWidgetFactory::createTouchSensitivitySection(
    PreferencePanel& panel, std::uint32_t property, const std::string& text, unsigned int first,
    unsigned int count, const tUnsignedCallback& callback, bool labelVisible)
{
    const std::shared_ptr<TWL::Bar> row = insertSectionRow(panel, "TouchSensitivity", true);
    panel.sectionWidgets().push_back(row);
    panel.sectionWidgets().push_back(insertSectionLabel(*row, "TouchSensitivity", text, true));
    auto slider = std::make_shared<SliderWithLabel>(first, int(count),
                                                    [callback](std::uint32_t value) { callback(value); });
    row->insertChild(slider, "SliderWithLabelForTouchSensitivity");
    // The keyboard focus belongs to the inner slider, whereas the wrapper around it is what gets
    // registered under the property.
    slider->getSlider()->setCanFocus(true);
    // The slider takes the row beside its title.
    row->setFlex(slider);
    slider->setLabelVisible(labelVisible);
    registerSectionControl(panel, property, slider);
    return row;
}

// The callback gets the index of the picked title, so the order of the titles is part of the
// contract: with "Low" and "High", picking "High" reports 1. Equal titles still report different
// indexes.
std::shared_ptr<TWL::Widget> PreferencePanelWidgetFactory::createGenericDropdownSection(
    PreferencePanel& panel, std::uint32_t property, const std::string& labelText, const std::string& name,
    const std::vector<std::string>& titles, const tUnsignedCallback& callback)
{
    const std::shared_ptr<TWL::Bar> row = insertSectionRow(panel, name, true);
    panel.sectionWidgets().push_back(row);
    panel.sectionWidgets().push_back(insertSectionLabel(*row, name, labelText, true));
    auto menu = std::make_shared<TWL::ButtonMenu>();
    row->insertChild(menu, "SensitivityMenu");
    menu->style("", "PrefMenuSm");
    menu->setCanFocus(true);
    // There must be at least one title: at() throws std::out_of_range on an empty list, and by
    // then the row and its label are already in the panel.
    menu->setText(titles.at(0));
    menu->setAutoTextFromMenu(true);
    registerSectionControl(panel, property, menu);
    TWL::MenuBar& entries = *menu->getMenuBar();
    for (unsigned int i = 0; i < titles.size(); ++i)
        entries.addItem(titles[i], [callback, i] { callback(i); });
    return row;
}

// Fills the menu with one entry for each unit the model supports. Without a controller, a model,
// an instance master or a menu it returns before touching anything, so earlier entries and text
// stay as they were.
void createModelInstanceIdSelectionMenu(const std::shared_ptr<TWL::ButtonMenu>& menu,
                                        const IController* controller,
                                        const std::function<void(int)>& callback)
{
    const Model* model = controller != nullptr ? controller->getModel() : nullptr;
    const Model* master = model != nullptr ? model->getInstanceMasterModel() : nullptr;
    if (master == nullptr || !menu)
        return;
    std::set<unsigned> available;
    // The free IDs come from the instance master, while the number of units and the current ID
    // come from the controller's own model.
    master->getAvailableModelInstanceIDs(available);
    const unsigned units = model->getSupportedControllerDevices();
    TWL::MenuBar& entries = *menu->getMenuBar();
    // The function runs at each opening; without this the entries of the previous opening would
    // pile up.
    entries.clear();
    const std::string name = controller->getName();
    // IDs count from 0 and the texts from 1, so instance ID 0 is shown as unit 1.
    // updateMCSDeviceIdDropdown uses the same format, and the two should change together.
    menu->setText(GP::format("%1% - %2%", name, model->getModelInstanceID() + 1));
    for (unsigned i = 0; i < units; ++i)
    {
        // The text carries i + 1 but the callback gets i: picking the entry that ends in 3 reports
        // 2.
        TWL::MenuBar::tMenuItem& item =
            entries.addItem(GP::format("%1% - %2%", name, i + 1), [callback, i] { callback(int(i)); });
        // Units that are taken stay listed but disabled, which keeps the numbering whole. With 4
        // units and the IDs 0 and 2 available, entries 1 and 3 can be picked, 2 and 4 cannot.
        item.enabled = available.count(i) != 0;
    }
}

} // namespace VX
