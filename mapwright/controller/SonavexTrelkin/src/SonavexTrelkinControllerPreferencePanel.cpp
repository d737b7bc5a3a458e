/*
 * Builds the preference page for one keyboard and keeps its controls in step with the device. A
 * control the user moves writes its value to the model under a property code, while recalibration
 * and the device ID go straight to the controller. In the other direction onDeviceChange reads the
 * state back and decides which pedal options the connected keyboard offers, and
 * onDevicePropertyChange passes on single values; both end in the update methods, which find their
 * widget by the same property code. The availability flags set by onDeviceChange are shared with
 * changeSustainPedalMode, so that method relies on a device change having come first.
 */
#include "vx/mapwright/SonavexTrelkinControllerPreferencePanel.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/models/SonavexTrelkin.h"
#include "vx/mapwright/DevicePropertyCodes.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/mapwright/SonavexTrelkinController.h"
#include "vx/mapwright/SonavexTrelkinModels.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Slider.h"
#include "vx/twl/Switcher.h"

#include <string>
#include <vector>

namespace VX
{

namespace
{

/// The expression pedal's "Invert Range" came with this firmware.
constexpr unsigned s_nExpressionOptionsFirmware = 68;
/// The swap options and the sustain block: this firmware on this hardware revision.
constexpr unsigned s_nSustainOptionsFirmware = 71;
// Compared with >=, so revision 3 and later qualify once the firmware is at least 71.
constexpr unsigned s_nSustainOptionsRevision = 3;
/// From this revision on only the 88-key keyboard has the sustain block.
constexpr unsigned s_nSustainOnlyWith88KeysRevision = 4;
// Tested for equality, and from revision 4 on; a revision 3 keyboard keeps the sustain block
// whatever its key count.
constexpr std::uint32_t s_nKeysWithSustainOptions = 88;

// Pedal numbers for recalibratePedal; they are not property codes.
constexpr std::uint32_t s_nExpressionPedal = 0;
constexpr std::uint32_t s_nSustainPedal = 1;

// Both texts serve as dropdown entries and as the text set by updateSustainModeDropdown, so a
// choice and a value read back show the same words. Their order in the entry list matters: index 0
// is Switch and 1 is Continuous, and the index is written as the property value.
const char* const s_szSwitch = "Switch";
const char* const s_szContinuous = "Continuous";

} // namespace

// Sections whose activity depends on the keyboard are kept in members for onDeviceChange. `write`
// makes a callback for one property code; it captures the model pointer and the code by value,
// because the callback runs after the constructor's locals are gone.
SonavexTrelkinControllerPreferencePanel::SonavexTrelkinControllerPreferencePanel(
    SonavexTrelkinInstanceModel* model, const SonavexTrelkinController* controller)
    : PreferencePanelWithModelAndController(model, controller)
{
    using Factory = PreferencePanelWidgetFactory;
    // The panel holds its controls; the model and the controller outlive it.
    const auto write = [model](std::uint32_t code)
    { return [model, code](int value) { model->setModelIntegerProperty(code, std::uint32_t(value)); }; };

    Factory::createSectionHeader(*this, "LEDs", "LEDs");
    Factory::createLedSettingSection(*this, write(DETAIL::s_nLEDOnLevel), write(DETAIL::s_nLEDOffLevel));

    Factory::createSectionHeader(*this, "Pedals", "Expression Pedal");
    Factory::createCalibrationSection(*this, "Recalibrate", "",
                                      [controller] { controller->recalibratePedal(s_nExpressionPedal); });
    m_pExpressionInvertSection = Factory::createCheckboxSection(
        *this, DETAIL::s_nPropertyPedalInvert, "Invert Range", write(DETAIL::s_nPropertyPedalInvert));
    m_pExpressionSwapSection = Factory::createCheckboxSection(
        *this, DETAIL::s_nPropertyPedalSwap, "Swap Tip/Ring", write(DETAIL::s_nPropertyPedalSwap));

    m_pSustainHeader = Factory::createSectionHeader(*this, "Pedals", "Sustain Pedal");
    // This option goes through changeSustainPedalMode and not through `write`, because a new mode
    // also changes which rows below it are active.
    m_pSustainModeSection = Factory::createGenericDropdownSection(
        *this, DETAIL::s_nPropertySustainContinuous, "Pedal Mode", "SustainPedalMode",
        {s_szSwitch, s_szContinuous}, [this](unsigned int index) { changeSustainPedalMode(index); });
    m_pSustainCalibrationSection = Factory::createCalibrationSection(
        *this, "Recalibrate", "", [controller] { controller->recalibratePedal(s_nSustainPedal); });
    m_pSustainInvertSection = Factory::createCheckboxSection(
        *this, DETAIL::s_nPropertySustainInvert, "Invert Range", write(DETAIL::s_nPropertySustainInvert));
    m_pSustainSwapSection = Factory::createCheckboxSection(
        *this, DETAIL::s_nPropertySustainSwap, "Swap Tip/Ring", write(DETAIL::s_nPropertySustainSwap));

    Factory::createSectionHeader(*this, "Status", "Status");
    Factory::createDeviceIdSelectionSection(*this, controller,
                                            [controller](int id) { controller->setDeviceInstanceID(id); });
}

SonavexTrelkinControllerPreferencePanel::~SonavexTrelkinControllerPreferencePanel() = default;

// Guards the reads from the device, the handling of its notifications and the final save. A device
// that is present but not focused counts as detached here.
bool SonavexTrelkinControllerPreferencePanel::isAttachedAndFocused() const
{
    const SonavexTrelkinInstanceModel& model = *getInstanceModel();
    return model.isDeviceAvailable() && model.hasFocus();
}

// The property starts at 0 and getModelProperty fills it in. A failed read gives 0 as well, so
// callers cannot tell a failure from a stored 0.
std::uint32_t SonavexTrelkinControllerPreferencePanel::readProperty(std::uint32_t code) const
{
    HWL2::MapProperty property = HWL2::MapProperty::makeInteger(code, 0, 0);
    return getInstanceModel()->getModelProperty(property) ? property.getInteger() : 0;
}

// A failed read counts as switch mode, which keeps the calibration, invert and swap rows inactive.
bool SonavexTrelkinControllerPreferencePanel::readsContinuous() const
{
    HWL2::MapProperty property = HWL2::MapProperty::makeInteger(DETAIL::s_nPropertySustainContinuous, 0, 0);
    return getInstanceModel()->getModelProperty(property) && property.getInteger() != 0;
}

// The three rows are switched together so that they cannot disagree about the pedal mode.
void SonavexTrelkinControllerPreferencePanel::setContinuousRowsActive(bool active)
{
    m_pSustainCalibrationSection->setActive(active);
    m_pSustainInvertSection->setActive(active);
    m_pSustainSwapSection->setActive(active);
}

// After the LED values the order is: work out the flags, load the values the flags allow, set
// which rows are active, and enable the sections last.
void SonavexTrelkinControllerPreferencePanel::onDeviceChange()
{
    SonavexTrelkinInstanceModel& model = *getInstanceModel();
    // Clearing the flags drops what was learned from the previous keyboard. The sections are
    // disabled, but their active state is not touched.
    if (!isAttachedAndFocused())
    {
        m_bExpressionOptionsAvailable = m_bSwapOptionsAvailable = m_bSustainOptionsAvailable = false;
        for (const std::shared_ptr<TWL::Widget>& section : sectionWidgets())
            section->setEnabled(false);
        return;
    }
    // These values depend on no firmware or revision, so they are loaded before the controller's
    // type is known.
    updateLED(DETAIL::s_nLEDOnLevel, readProperty(DETAIL::s_nLEDOnLevel));
    updateLED(DETAIL::s_nLEDOffLevel, readProperty(DETAIL::s_nLEDOffLevel));
    updateDisplayBacklight(readProperty(DETAIL::s_nDisplayBacklight));

    // Firmware, revision and key count are asked of the concrete controller type. With another
    // type or none the cast gives null, and the sections are enabled without any of those
    // questions.
    const auto controller =
        std::dynamic_pointer_cast<HWL2::SonavexTrelkin::Controller>(model.getControllerPointer());
    if (!controller)
    {
        for (const std::shared_ptr<TWL::Widget>& section : sectionWidgets())
            section->setEnabled(true);
        return;
    }
    // A request that fails leaves the options as they are at that point.
    unsigned firmware = 0;
    if (controller->getFirmwareVersion(firmware))
    {
        m_bExpressionOptionsAvailable = firmware >= s_nExpressionOptionsFirmware;
        // With firmware 71, revision 4 and 61 keys both flags first become true; the key test then
        // clears the sustain flag and leaves the swap flag set.
        if (firmware >= s_nSustainOptionsFirmware)
        {
            unsigned revision = 0;
            if (controller->getDeviceRevision(revision))
                m_bSwapOptionsAvailable = m_bSustainOptionsAvailable = revision >= s_nSustainOptionsRevision;
            std::uint32_t keys = 0;
            // A failed revision request leaves revision at 0, which skips this test. The && can
            // take the sustain block away but cannot grant it.
            if (controller->getNumberOfKeys(keys) && revision >= s_nSustainOnlyWith88KeysRevision)
                m_bSustainOptionsAvailable = m_bSustainOptionsAvailable && keys == s_nKeysWithSustainOptions;
        }
    }

    if (m_bExpressionOptionsAvailable)
        updatePedalInvertedState(readProperty(DETAIL::s_nPropertyPedalInvert));
    if (m_bExpressionOptionsAvailable && m_bSwapOptionsAvailable)
    {
        updatePedalSwapOption(readProperty(DETAIL::s_nPropertyPedalSwap));
        if (m_bSustainOptionsAvailable)
            updateSustainModeDropdown(readProperty(DETAIL::s_nPropertySustainContinuous));
        updateSustainInvertedState(readProperty(DETAIL::s_nPropertySustainInvert));
        if (m_bSustainOptionsAvailable)
            updateSustainSwapOption(readProperty(DETAIL::s_nPropertySustainSwap));
    }

    m_pExpressionInvertSection->setActive(m_bExpressionOptionsAvailable);
    m_pExpressionSwapSection->setActive(m_bSwapOptionsAvailable);
    m_pSustainHeader->setActive(m_bSustainOptionsAvailable);
    m_pSustainModeSection->setActive(m_bSustainOptionsAvailable);
    // These rows need the sustain block and continuous mode together, so the mode is read back
    // here as well.
    setContinuousRowsActive(m_bSustainOptionsAvailable && readsContinuous());

    for (const std::shared_ptr<TWL::Widget>& section : sectionWidgets())
        section->setEnabled(true);
}

// Runs when the user picks an entry. The write must come before readsContinuous, or the rows would
// follow the old mode.
void SonavexTrelkinControllerPreferencePanel::changeSustainPedalMode(std::uint32_t index)
{
    getInstanceModel()->setModelIntegerProperty(DETAIL::s_nPropertySustainContinuous, index);
    // Whether the keyboard took the mode shows in what it reads back.
    setContinuousRowsActive(m_bSustainOptionsAvailable && readsContinuous());
}

// Routes one reported value to the update method for its code; a code without a case is ignored.
// The availability flags are not consulted, because setting the value of an inactive row does not
// make it active.
void SonavexTrelkinControllerPreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    if (!isAttachedAndFocused())
        return;
    const std::uint32_t value = property.getInteger();
    switch (property.m_nId)
    {
    case DETAIL::s_nDisplayBacklight:
        updateDisplayBacklight(value);
        break;
    case DETAIL::s_nPropertySustainInvert:
        updateSustainInvertedState(value);
        break;
    case DETAIL::s_nPropertySustainContinuous:
        // Only the text: the rows' activity waits for the next device change or mode choice.
        updateSustainModeDropdown(value);
        break;
    case DETAIL::s_nPropertySustainSwap:
        updateSustainSwapOption(value);
        break;
    case DETAIL::s_nLEDOffLevel:
    case DETAIL::s_nLEDOnLevel:
        updateLED(property.m_nId, value);
        break;
    case DETAIL::s_nPropertyPedalInvert:
        updatePedalInvertedState(value);
        break;
    case DETAIL::s_nPropertyPedalSwap:
        updatePedalSwapOption(value);
        break;
    default:
        break;
    }
}

// Moving a control does not call writeUserData; closing the dialog does, provided the device is
// still attached and focused and has a controller.
void SonavexTrelkinControllerPreferencePanel::onPreferenceDialogClosed()
{
    if (!isAttachedAndFocused())
        return;
    if (HWL2::Controller* controller = getInstanceModel()->getController2())
        controller->writeUserData();
}

// Serves both LED levels, since the code picks the slider. When the lookup gives null the value is
// dropped.
void SonavexTrelkinControllerPreferencePanel::updateLED(std::uint32_t code, std::uint32_t value)
{
    if (const auto slider = propertyWidget<TWL::Slider>(code))
        slider->setValue(int(value), false);
}

void SonavexTrelkinControllerPreferencePanel::updateDisplayBacklight(std::uint32_t value)
{
    // This panel has no backlight slider: nothing is registered under 'DisB'.
    updateLED(DETAIL::s_nDisplayBacklight, value);
}

// Any non-zero value counts as on, so 127 shows as 1. Value and selected state are set together,
// or the highlight would contradict the switch.
void SonavexTrelkinControllerPreferencePanel::showSwitch(std::uint32_t code, std::uint32_t value)
{
    if (const auto control = propertyWidget<TWL::Switcher>(code))
    {
        control->setValue(value != 0 ? 1 : 0, false);
        // The switch shows its state selected (the skin's highlight).
        control->setSelected(value != 0);
    }
}

void SonavexTrelkinControllerPreferencePanel::updatePedalInvertedState(std::uint32_t value)
{
    showSwitch(DETAIL::s_nPropertyPedalInvert, value);
}

void SonavexTrelkinControllerPreferencePanel::updatePedalSwapOption(std::uint32_t value)
{
    showSwitch(DETAIL::s_nPropertyPedalSwap, value);
}

void SonavexTrelkinControllerPreferencePanel::updateSustainInvertedState(std::uint32_t value)
{
    showSwitch(DETAIL::s_nPropertySustainInvert, value);
}

void SonavexTrelkinControllerPreferencePanel::updateSustainSwapOption(std::uint32_t value)
{
    showSwitch(DETAIL::s_nPropertySustainSwap, value);
}

// Leaves the row activity to the caller: onDeviceChange follows up with setContinuousRowsActive.
void SonavexTrelkinControllerPreferencePanel::updateSustainModeDropdown(std::uint32_t value)
{
    if (const auto menu = propertyWidget<TWL::ButtonMenu>(DETAIL::s_nPropertySustainContinuous))
        menu->setText(value != 0 ? s_szContinuous : s_szSwitch);
}

} // namespace VX
