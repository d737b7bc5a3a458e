/*
 * Builds the preference panel of the second-generation decks and keeps it in step with the unit.
 * buildSections() creates the widgets with handlers that write to the model or start a
 * calibration. reload() reads the values back, and showReported() shows a single value the unit
 * has reported; both use the same display helpers and show values only while the unit is ready.
 * The footswitch value is read and written under s_nPropertyDeckFootswitch, but its menu is found
 * under s_nPanelFootswitch.
 */
#include "vx/mapwright/DeckoraMK2PanelRules.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraMK2DeckModel.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/twl/ButtonMenu.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace VX::DETAIL
{

namespace
{

/// The brightness sliders' last position.
constexpr std::uint32_t s_nMK2SliderTop = 100;

bool isMK2UnitReady(const Model& model)
{
    return DeckoraPanelRules::isReady(&model, model.getController());
}

/// Any contact but 0 is the ring, as the unit treats it.
void showMK2Footswitch(PreferencePanel& panel, std::uint32_t value)
{
    if (auto menu = panel.propertyWidget<TWL::ButtonMenu>(s_nPanelFootswitch))
        menu->setText(value != 0 ? "Ring" : "Tip");
}

// Codes without a case are ignored, so reports about other properties can be passed in unfiltered.
void showMK2Value(PreferencePanel& panel, std::uint32_t code, std::uint32_t value)
{
    switch (code)
    {
    case s_nPanelLEDDim:
    case s_nPanelLEDBright:
        // The limit is applied before the cast, so a value of 250 shows as 100 and a very large
        // one cannot turn negative.
        DeckoraPanelRules::showSliderValue(panel, code, static_cast<int>(std::min(value, s_nMK2SliderTop)));
        break;
    case s_nPanelStartupMidi:
        DeckoraPanelRules::showSwitchValue(panel, code, value != 0 ? 1 : 0);
        break;
    case s_nPanelFootswitch:
        showMK2Footswitch(panel, value);
        break;
    default:
        break;
    }
}

} // namespace

void DeckoraMK2PanelRules::buildSections(PreferencePanel& panel, Model& model, const char* mixerKnobsLabel)
{
    using Factory = PreferencePanelWidgetFactory;
    // The controller is looked up when the button is used, not when the panel is built, so without
    // one the button does nothing. The handler refers to the panel, which must outlive it.
    const auto recalibrate = [&panel](unsigned int group)
    {
        return [&panel, group]
        {
            if (const IController* controller = panel.getIController())
                controller->recalibratePotiGroup(group);
        };
    };
    // Makes one write handler per property code. The code is copied, but the model is held by
    // reference and must outlive the panel's widgets.
    const auto write = [&model](std::uint32_t code)
    {
        return [&model, code](int value)
        { model.setModelIntegerProperty(code, static_cast<std::uint32_t>(value)); };
    };

    Factory::createSectionHeader(panel, "Calibration", "Knobs");
    // The number is the group passed to recalibratePotiGroup(): 0 for FX, 1 for the mixer knobs, 2
    // for the vertical faders and 3 for the crossfader.
    Factory::createCalibrationSection(panel, "Recalibrate", "FX", recalibrate(0));
    Factory::createCalibrationSection(panel, "Recalibrate", mixerKnobsLabel, recalibrate(1));
    Factory::createSectionHeader(panel, "Calibration", "Faders");
    Factory::createCalibrationSection(panel, "Recalibrate", "Vertical Faders", recalibrate(2));
    Factory::createCalibrationSection(panel, "Recalibrate", "Crossfader", recalibrate(3));
    Factory::createSectionHeader(panel, "LEDs", "LEDs");
    // Bright comes before dim; both handlers have the same type, so swapping them would still
    // compile.
    Factory::createLedSettingSection(panel, write(s_nPanelLEDBright), write(s_nPanelLEDDim));
    // reload() makes the same support test, so the menu is only filled on models that have the
    // section.
    if (model.queryModelPropertySupport(s_nPropertyDeckFootswitch))
    {
        Factory::createSectionHeader(panel, "Footswitch", "Footswitch");
        Factory::createFootswitchSettingSection(panel, write(s_nPropertyDeckFootswitch));
    }
    Factory::createSectionHeader(panel, "Status", "Status");
    Factory::createStartupInMidiModeSection(panel, write(s_nPanelStartupMidi));
}

void DeckoraMK2PanelRules::reload(PreferencePanel& panel, const Model& model)
{
    const bool ready = isMK2UnitReady(model);
    if (ready)
    {
        for (std::uint32_t code : {s_nPanelLEDBright, s_nPanelLEDDim, s_nPanelStartupMidi})
            showMK2Value(panel, code, DeckoraPanelRules::readValue(model, code));
        // The menu follows the unit's contact, read through the model's own property.
        if (model.queryModelPropertySupport(s_nPropertyDeckFootswitch))
            showMK2Footswitch(panel, DeckoraPanelRules::readValue(model, s_nPropertyDeckFootswitch));
    }
    // Runs in both cases: a unit that is not ready keeps its last shown values, but its sections
    // are disabled.
    DeckoraPanelRules::enableSections(panel, ready);
}

void DeckoraMK2PanelRules::showReported(PreferencePanel& panel, const Model& model,
                                        const HWL2::MapProperty& property)
{
    // Reports that arrive while the unit is not ready are dropped; the next reload() with a ready
    // unit reads the values afresh.
    if (isMK2UnitReady(model))
        showMK2Value(panel, property.m_nId, property.m_nValue);
}

} // namespace VX::DETAIL
