/*
 * Builds three rows of template settings, then keeps their controls and the selected model's
 * integer properties in step. setupTemplatePropertyBars has to run first, because the later
 * methods work on the widgets it creates. From the model's side, checkTemplatePropertySupport
 * decides which bars are active and updateOptionalTemplateMenus copies stored values into the
 * captions and the switch. From the user's side, menu entries and the switch call setters that
 * write through writeSupportedProperty and change the display only after it returns a model. The
 * MIDI port and transport setters also adjust each other's property.
 */
#include "vx/mapwright/MainWidget.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/mapwright/StyleAttribute.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Switcher.h"

#include <array>

// The template property bars of the "Templates" tab: pad velocity curve, MIDI port and host transport
// control of the selected model's current template, each shown only for models whose templates have it.

namespace VX
{

namespace
{

constexpr const char* s_strInvalidCaption = "<Invalid>";
// The index is the stored property value, so the order must not change: 0 reads "Soft 3" and 3
// reads "Linear". The velocity menu is built from this table too, so a new caption also becomes a
// new menu entry.
constexpr std::array<const char*, 7> s_aVelocityCaptions = {"Soft 3", "Soft 2", "Soft 1", "Linear",
                                                            "Hard 1", "Hard 2", "Hard 3"};
// Value 0 has a slot of its own that reads as invalid, which keeps 1 for the internal and 2 for
// the external port.
constexpr std::array<const char*, 3> s_aMidiPortCaptions = {s_strInvalidCaption, "Internal", "External"};
constexpr std::array<const char*, 2> s_aShiftModeCaptions = {"Gate", "Toggle"};

/// The caption of a value; values outside the table (only template files hold them) read "<Invalid>".
template <std::size_t N>
const char* captionOf(const std::array<const char*, N>& table, unsigned value)
{
    // The value is unsigned, so one comparison covers the whole range: with seven velocity
    // captions, 6 gives "Hard 3" and 7 falls back to the invalid caption.
    return value < N ? table[value] : s_strInvalidCaption;
}

bool supportsTemplateProperty(const Model& model, std::uint32_t code)
{
    return model.queryTemplatePropertySupport(code, true);
}

/// Writes the property into the current template when the model's templates have it; the model written
/// to, else null (no model, or a property the template does not have: nothing is written).
Model* writeSupportedProperty(Model* model, std::uint32_t code, unsigned value)
{
    if (model == nullptr || !supportsTemplateProperty(*model, code))
        return nullptr;
    model->setTemplateIntegerProperty(code, value, 0);
    return model;
}

/// A horizontal bar of the maximum breadth inside "TemplateProperties".
std::shared_ptr<TWL::Bar> insertPropertyBar(TWL::Bar& properties, const char* name)
{
    auto bar = std::make_shared<TWL::Bar>();
    properties.insertChild(bar, name).style(TWL::eAlignLeftToRight, nullptr);
    bar->styleBreadthMax();
    return bar;
}

std::shared_ptr<TWL::Label> insertPropertyLabel(TWL::Bar& bar, const char* name, const char* text)
{
    auto label = std::make_shared<TWL::Label>();
    label->autoResizeToText = true;
    bar.insertChild(label, name).style(text, nullptr);
    return label;
}

} // namespace

const char* MainWidget::getVelocityCurveCaption(unsigned curve)
{
    return captionOf(s_aVelocityCaptions, curve);
}

const char* MainWidget::getMidiPortCaption(unsigned type)
{
    return captionOf(s_aMidiPortCaptions, type);
}

const char* MainWidget::getShiftModeCaption(unsigned mode)
{
    return captionOf(s_aShiftModeCaptions, mode);
}

// Creates the bars inside m_pTemplateProperties, which must already exist. Menus and switch are
// wired to the setters here, while whether a bar is active is left to
// checkTemplatePropertySupport.
void MainWidget::setupTemplatePropertyBars()
{
    TWL::Bar& properties = *m_pTemplateProperties;
    properties.styleLengthByExtent();
    m_pVeloCurveBar = insertPropertyBar(properties, "VeloCurveBar");
    insertPropertyLabel(*m_pVeloCurveBar, "VeloCurveLabel", "Pad Velocity Curve");
    m_pVeloCurveMenu = std::make_shared<TWL::ButtonMenu>();
    m_pVeloCurveBar->insertChild(m_pVeloCurveMenu, "VeloCurveEditMenu")
        .style("VeloCurve", "VeloCurveEditStyle");
    m_pVeloCurveMenu->setCanFocus(true);
    createVeloCurveEditMenu(m_pVeloCurveMenu);
    m_pVeloCurveBar->setFlex(m_pVeloCurveMenu);

    m_pMidiPortBar = insertPropertyBar(properties, "MidiPortBar");
    insertPropertyLabel(*m_pMidiPortBar, "MidiPortLabel", "MIDI Port");
    m_pMidiPortMenu = std::make_shared<TWL::ButtonMenu>();
    m_pMidiPortBar->insertChild(m_pMidiPortMenu, "MidiPortMenu").style("MIDI Port", "MidiPortStyle");
    m_pMidiPortMenu->setCanFocus(true);
    createMidiPortMenu(m_pMidiPortMenu);
    m_pMidiPortBar->setFlex(m_pMidiPortMenu);

    m_pTransportModeBar = insertPropertyBar(properties, "TransportModeBar");
    m_pTransportModeLabel =
        insertPropertyLabel(*m_pTransportModeBar, "TransportModeLabel", "Host Transport Control");
    m_pTransportSwitch = std::make_shared<TWL::Switcher>();
    m_pTransportModeBar->insertChild(m_pTransportSwitch, "TransSwitch").style("", 0, 2, nullptr);
    m_pTransportSwitch->setCanFocus(true);
    // The switch is a child of this widget: it never outlives it.
    m_pTransportSwitch->connect<TWL::Switcher::eSignalChanged>([this](int value)
                                                               { setTransportModeEnabled(value); });

    // Without a selected model the highlight stays untouched; the bars and their handlers are
    // complete by this point, so returning early loses nothing else.
    const Model* model = getSelectedModel();
    if (model == nullptr)
        return;
    // Support is tested first, so the property is read only from templates that have it; an
    // unsupported property counts as off.
    const bool on =
        supportsTemplateProperty(*model, HWL2::kMapPropHandleTransport) &&
        model->getTemplateIntegerProperty(HWL2::kMapPropHandleTransport, HWL2::MapProperty::kFlagLock) != 0;
    setTransportHighlight(on);
}

void MainWidget::addVelocityEntry(TWL::MenuBar& menu, unsigned curve)
{
    // The curve number is captured by value, so each entry keeps its own number after the loop
    // that adds the entries has moved on.
    menu.addItem(getVelocityCurveCaption(curve), [this, curve] { setVeloCurve(curve); });
}

void MainWidget::createVeloCurveEditMenu(const std::shared_ptr<TWL::ButtonMenu>& menu)
{
    // Clearing first lets the menu be filled again without doubling its entries.
    TWL::MenuBar& entries = *menu->getMenuBar();
    entries.clear();
    for (unsigned curve = 0; curve < s_aVelocityCaptions.size(); ++curve)
        addVelocityEntry(entries, curve);
}

void MainWidget::createMidiPortMenu(const std::shared_ptr<TWL::ButtonMenu>& menu)
{
    TWL::MenuBar& entries = *menu->getMenuBar();
    entries.clear();
    // The numbers passed here are indexes into s_aMidiPortCaptions and must match the captions
    // spelled out beside them. Value 0 is not offered, so the user cannot choose the invalid
    // state.
    entries.addItem("Internal", [this] { setMidiPort(1); });
    entries.addItem("External", [this] { setMidiPort(2); });
}

// Recomputes which bars are active for the selected model. With no model all three flags are
// false, which also deactivates the surrounding frame.
void MainWidget::checkTemplatePropertySupport()
{
    // Makes a call before the bars have been built harmless.
    if (!m_pTemplateProperties || !m_pVeloCurveBar)
        return;
    const Model* model = getSelectedModel();
    const bool velocity = model != nullptr && supportsTemplateProperty(*model, HWL2::kMapPropVelocityCurve);
    // The port bar follows whether the setting is editable, not whether the property is supported
    // as the other two do. A template can therefore have a port value while its bar stays
    // inactive.
    const bool port = model != nullptr && model->isMidiPortSettingEditable();
    const bool transport =
        model != nullptr && supportsTemplateProperty(*model, HWL2::kMapPropHandleTransport);
    m_pVeloCurveBar->setActive(velocity);
    m_pMidiPortBar->setActive(port);
    m_pTransportModeBar->setActive(transport);
    // The frame stays active as long as at least one bar inside it is.
    m_pTemplateProperties->setActive(velocity || port || transport);
}

// Copies the current template's values into the controls and writes nothing to the model. A
// property the template lacks leaves its control as it was.
void MainWidget::updateOptionalTemplateMenus()
{
    const Model* model = getSelectedModel();
    // One menu stands for all the property widgets, since setupTemplatePropertyBars creates them
    // together.
    if (model == nullptr || !m_pVeloCurveMenu)
        return;
    // The shift mode is displayed on the option menu of page panel 0 instead of in a bar, and that
    // panel or its menu may be absent. A stored 1 shows "Toggle".
    if (supportsTemplateProperty(*model, HWL2::kMapPropShiftMode))
        if (const std::shared_ptr<tSimplePagePanel> panel = getPagePanel(0); panel && panel->optionMenu)
            panel->optionMenu->setText(
                getShiftModeCaption(model->getTemplateIntegerProperty(HWL2::kMapPropShiftMode, 0)));
    if (supportsTemplateProperty(*model, HWL2::kMapPropVelocityCurve))
        m_pVeloCurveMenu->setText(
            getVelocityCurveCaption(model->getTemplateIntegerProperty(HWL2::kMapPropVelocityCurve, 0)));
    if (supportsTemplateProperty(*model, HWL2::kMapPropMidiPort))
        m_pMidiPortMenu->setText(
            getMidiPortCaption(model->getTemplateIntegerProperty(HWL2::kMapPropMidiPort, 0)));
    if (supportsTemplateProperty(*model, HWL2::kMapPropHandleTransport))
    {
        const unsigned value = model->getTemplateIntegerProperty(HWL2::kMapPropHandleTransport, 0);
        m_pTransportSwitch->setValue(int(value), false);
        setTransportHighlight(value != 0);
        m_pTransportModeBar->setAlign();
    }
}

void MainWidget::setTransportHighlight(bool on)
{
    // The style attribute takes text, so the flag is passed as a word. Switch and label get the
    // same value to look like one control.
    const char* value = on ? "true" : "false";
    setStyleAttribute(*m_pTransportSwitch, "isHighlighted", value);
    setStyleAttribute(*m_pTransportModeLabel, "isHighlighted", value);
}

void MainWidget::setVeloCurve(unsigned curve)
{
    // The caption changes only after a write, so the menu does not show a curve the template did
    // not receive. Choosing 4 stores 4 and shows "Hard 1".
    if (writeSupportedProperty(getSelectedModel(), HWL2::kMapPropVelocityCurve, curve) != nullptr)
        m_pVeloCurveMenu->setText(getVelocityCurveCaption(curve));
}

// Stores the port and lets the latest choice win over transport control: picking External (2)
// while transport is on sets transport to 0 and clears its switch and highlight. Picking Internal
// (1) leaves transport alone.
void MainWidget::setMidiPort(unsigned type)
{
    Model* model = writeSupportedProperty(getSelectedModel(), HWL2::kMapPropMidiPort, type);
    if (model == nullptr)
        return;
    m_pMidiPortMenu->setText(getMidiPortCaption(type));
    // The external port and host transport control never run together.
    if (type == 2 && model->getTemplateIntegerProperty(HWL2::kMapPropHandleTransport, 0) != 0)
    {
        model->setTemplateIntegerProperty(HWL2::kMapPropHandleTransport, 0, 0);
        m_pTransportSwitch->setValue(0, false);
        setTransportHighlight(false);
    }
}

// Counterpart of setMidiPort for the switch: turning transport on while the port is External (2)
// moves the port back to Internal (1). Turning it off does not bring the external port back.
void MainWidget::setTransportModeEnabled(int value)
{
    Model* model = writeSupportedProperty(getSelectedModel(), HWL2::kMapPropHandleTransport, unsigned(value));
    if (model == nullptr)
        return;
    m_pTransportSwitch->setValue(value, false);
    setTransportHighlight(value != 0);
    m_pTransportModeBar->setAlign();
    if (const std::shared_ptr<ControllerWidget> picture = getShownPicture())
        picture->onTemplateChanged();
    // Both properties are read back from the model, so the decision rests on what it now holds and
    // not on the argument. The support test comes first because a template may have transport
    // control but no port.
    if (supportsTemplateProperty(*model, HWL2::kMapPropMidiPort) &&
        model->getTemplateIntegerProperty(HWL2::kMapPropMidiPort, 0) == 2 &&
        model->getTemplateIntegerProperty(HWL2::kMapPropHandleTransport, 0) != 0)
    {
        model->setTemplateIntegerProperty(HWL2::kMapPropMidiPort, 1, 0);
        m_pMidiPortMenu->setText(getMidiPortCaption(1));
    }
}

} // namespace VX
