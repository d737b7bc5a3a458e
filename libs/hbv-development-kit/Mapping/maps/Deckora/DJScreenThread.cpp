/*
 * Feeds the displays of a DJ controller: it gathers cell content from the mapping, keeps the
 * colour gains, backlight and touch sensitivities, and draws the mapping or settings screen. Input
 * handlers and device notifications change values under the display data mutex; after releasing it
 * they write to the device, report the property and invalidate or redraw. A value counts as
 * changed only when its rounded level changes. Such a change raises m_bSettingsChanged, and
 * leaving the settings or calibration screen, or losing the controller, then has the device store
 * its settings. A separate snapshot of gains and backlight serves the undo switch.
 */
#include "vx/hwl2/maps/Deckora/DJScreenThread.h"

#include "DisplayModel.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/maps/Deckora/DJMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace VX::HWL2::Deckora::DETAIL
{

namespace
{

constexpr std::uint32_t kStoreUserSettings = GP::makeFourCC("FUsr");
// Indexed by display, then by channel in the order red, green, blue, the same order as
// m_arrDisplayColors.
constexpr std::uint32_t kColourCodes[2][3] = {
    {GP::makeFourCC("DCR0"), GP::makeFourCC("DCG0"), GP::makeFourCC("DCB0")},
    {GP::makeFourCC("DCR1"), GP::makeFourCC("DCG1"), GP::makeFourCC("DCB1")}};
constexpr float kResetBacklight = 0.8f;
// The smallest backlight a step can reach. It equals 1 percent, so stepping down never turns the
// display dark.
constexpr float kMinBacklight = 0.01f;
constexpr std::uint32_t kNeutralPad = 0xFF151515;
constexpr std::uint32_t kWhitePad = 0xFFFFFFFF;
/// Pad colours while the pad's LED is off, by colour index 0 to 15.
constexpr std::uint32_t s_arrUnlitPadColors[16] = {
    0xFF100000, 0xFF100800, 0xFF100800, 0xFF101000, 0xFF101000, 0xFF081000, 0xFF081008, 0xFF001008,
    0xFF000810, 0xFF000810, 0xFF000010, 0xFF080010, 0xFF080010, 0xFF100010, 0xFF100008, 0xFF100008};

/// Levels are compared after rounding the single-precision product to nearest, halves to even.
int roundedLevel(float value, float scale, int low, int high)
{
    // Clamping follows the rounding, so a value outside the range still gives a valid level: a
    // gain of 1.2 becomes 120 and then 100.
    return std::clamp(static_cast<int>(std::nearbyint(value * scale)), low, high);
}

int gainLevel(float gain)
{
    return roundedLevel(gain, 100.0f, 0, 100);
}

// Gives the three device levels 0, 1 and 2. With halves going to even, 0.25 gives 0.5 and so level
// 0, while 0.75 gives 1.5 and so level 2; everything between them is level 1.
int touchLevel(float sensitivity)
{
    return roundedLevel(sensitivity, 2.0f, 0, 2);
}

/// The display number of a colour channel in the display interface's contrast operations.
std::uint32_t contrastDisplayOf(unsigned display, unsigned channel)
{
    // The first display's channels are 64, 65 and 66, the second's 128, 129 and 130.
    return 64 * (display + 1) + channel;
}

Interfaces::LCDDisplay* lcdOf(ControllerBase* controller)
{
    return controller != nullptr ? controller->getLCDDisplayInterface() : nullptr;
}

/// A cell of an existing but disabled knob shows level 0.
template <class TCell>
void mineCell(TCell& cell, const Assignment* assignment)
{
    cell.mineFrom(assignment);
    if (assignment != nullptr && !assignment->isEnabled())
        cell.m_fLevel = 0.0f;
}

/// `mineCell` without the label, which control events leave as it is; true when a value changed.
template <class TCell>
bool mineCellValues(TCell& cell, const Assignment* assignment)
{
    // Starting from a copy keeps the label, since only the values are mined into it. The
    // comparison has to come before the copy replaces the cell.
    TCell next = cell;
    next.mineValuesFrom(assignment);
    if (assignment != nullptr && !assignment->isEnabled())
        next.m_fLevel = 0.0f;
    const bool changed = !Mapping::sameValues(next, cell);
    cell = next;
    return changed;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Life

ScreenThread::ScreenThread(ControllerBase* controller, const tDisplayModel& model)
    : MapHandlerUpdateThread(controller, nullptr, nullptr), ScreenDrawer(model, *this),
      m_pLCDDisplay(lcdOf(controller))
{
    // The callback captures this, so the destructor has to remove it before the object goes away.
    m_touchActivityMonitor.setCallback([this] { onTouchesChanged(); });
}

ScreenThread::~ScreenThread()
{
    m_touchActivityMonitor.setCallback(nullptr);
}

// The base class gets the controller first, because onControllerSettingsChanged fetches it again
// through getController. The settings are read without asking for a redraw, and not at all when
// there is no display interface.
void ScreenThread::setController(ControllerBase* controller)
{
    MapHandlerUpdateThread::setController(controller);
    Interfaces::LCDDisplay* lcd = lcdOf(controller);
    m_pLCDDisplay.store(lcd);
    if (lcd != nullptr)
        onControllerSettingsChanged(false);
}

// A controller that arrives starts with empty cells and no pending store, so nothing left from an
// earlier connection is written to it. When it goes, changed settings are stored before the base
// class handles the loss.
void ScreenThread::onControllerAvailable(bool available)
{
    if (available)
    {
        tDataLock lock(getDisplayDataMutex());
        for (auto& cell : m_arrScreenButtons)
            cell = Mapping::ButtonState();
        for (auto& cell : m_arrScreenPads)
            cell = Mapping::ButtonState();
        for (auto& cell : m_arrScreenFaders)
            cell = Mapping::KnobState();
        for (auto& cell : m_aKnobs)
            cell = Mapping::KnobState();
        m_bSettingsChanged = false;
    }
    else
        storeSettingsIfChanged();
    MapHandlerUpdateThread::onControllerAvailable(available);
}

void ScreenThread::onThreadStarted()
{
    MapHandlerUpdateThread::onThreadStarted();
    takeUndoSnapshot();
}

void ScreenThread::takeUndoSnapshot()
{
    tDataLock lock(getDisplayDataMutex());
    m_fUndoBacklight = m_fDisplayBacklight;
    // Treats the two rows of three gains as one run of six floats; both arrays must keep that
    // layout.
    std::copy(&m_arrDisplayColors[0][0], &m_arrDisplayColors[0][0] + 2 * 3, &m_arrUndoColors[0][0]);
    std::copy(std::begin(m_arrTouchSensitivity), std::end(m_arrTouchSensitivity),
              std::begin(m_arrUndoTouchSensitivity));
}

// The flag is tested and cleared in one locked step, so a change is stored once even if two
// callers get here together. The device call follows outside the lock, and without a controller
// the flag stays cleared.
void ScreenThread::storeSettingsIfChanged()
{
    {
        tDataLock lock(getDisplayDataMutex());
        if (!m_bSettingsChanged)
            return;
        m_bSettingsChanged = false;
    }
    if (ControllerBase* controller = getController())
        controller->setUIntProperty(kStoreUserSettings, 1);
}

// Acts on leaving the calibration or settings screen, whatever screen follows. During one visit
// the undo snapshot therefore stays at the values from before it, and a visit that changed nothing
// leaves the snapshot alone.
void ScreenThread::onScreenChanged(eScreen previous, eScreen)
{
    if (previous != eCalibration && previous != eSettings)
        return;
    bool changed = false;
    {
        tDataLock lock(getDisplayDataMutex());
        // Read ahead of storeSettingsIfChanged, which clears the flag and does not tell whether it
        // stored anything.
        changed = m_bSettingsChanged;
    }
    if (!changed)
        return;
    storeSettingsIfChanged();
    takeUndoSnapshot();
}

bool ScreenThread::getSettingsChanged() const
{
    tDataLock lock(getDisplayDataMutex());
    return m_bSettingsChanged;
}

float ScreenThread::getTouchSensitivity(unsigned group) const
{
    tDataLock lock(getDisplayDataMutex());
    // A group number beyond the array reads as 0 instead of reaching past its end.
    return group < 4 ? m_arrTouchSensitivity[group] : 0.0f;
}

// Invalidates first and then handles the pending updates in the same call, for changes that should
// be visible at once rather than at the next update.
void ScreenThread::redrawNow()
{
    invalidateDisplays(0);
    performPendingUpdates();
}

void ScreenThread::onTouchesChanged()
{
    redrawNow();
}

// ---------------------------------------------------------------------------------------------------
// Device settings

void ScreenThread::onControllerSettingsChanged(bool redraw)
{
    Interfaces::LCDDisplay* lcd = m_pLCDDisplay.load();
    ControllerBase* controller = getController();
    if (lcd != nullptr)
    {
        const tDisplayModel& model = getModel();
        // The device counts the backlight in percent while the fields hold fractions, so 80
        // becomes 0.8.
        const float backlight = float(lcd->getDisplayBacklight(0)) / 100.0f;
        float sensitivities[4] = {};
        for (unsigned g = 0; g < model.nTouchGroups; ++g)
        {
            // A failed query keeps the preset: the group reads as the middle level.
            std::uint32_t value = 1;
            if (controller != nullptr)
                controller->getUIntProperty(model.aTouchGroups[g].nLeftCode, value);
            // Device levels 0, 1 and 2 become 0.0, 0.5 and 1.0; anything higher is held at 1.0.
            // touchLevel turns these values back into the same levels.
            sensitivities[g] = std::clamp(float(value) * 0.5f, 0.0f, 1.0f);
        }
        float gains[s_nMaxDisplays][3] = {};
        for (unsigned d = 0; d < model.nDisplays; ++d)
            for (unsigned c = 0; c < 3; ++c)
                gains[d][c] = lcd->getDisplayContrast(contrastDisplayOf(d, c));

        // All device queries are finished by now, so drawing never waits on the device for this
        // mutex. The new values appear together, and m_bSettingsChanged stays as it was because
        // they came from the device.
        tDataLock lock(getDisplayDataMutex());
        m_fDisplayBacklight = backlight;
        std::copy(std::begin(sensitivities), std::end(sensitivities), std::begin(m_arrTouchSensitivity));
        for (unsigned d = 0; d < model.nDisplays; ++d)
            std::copy(std::begin(gains[d]), std::end(gains[d]), std::begin(m_arrDisplayColors[d]));
    }
    MapHandlerUpdateThread::onControllerSettingsChanged(redraw);
}

// Either code of a group finds it. A right code of 0 means the group has none, and without that
// test an id of 0 would match such a group. The output stays untouched when nothing is found.
bool ScreenThread::findTouchGroup(std::uint32_t code, unsigned& group) const
{
    const tDisplayModel& model = getModel();
    for (unsigned g = 0; g < model.nTouchGroups; ++g)
        if (code == model.aTouchGroups[g].nLeftCode ||
            (model.aTouchGroups[g].nRightCode != 0 && code == model.aTouchGroups[g].nRightCode))
        {
            group = g;
            return true;
        }
    return false;
}

void ScreenThread::onUIntPropertyChanged(unsigned id, unsigned value)
{
    unsigned group = 0;
    if (id == PropertyId::s_nDisplayBacklight)
    {
        tDataLock lock(getDisplayDataMutex());
        m_fDisplayBacklight = float(value) / 100.0f;
    }
    else if (findTouchGroup(id, group))
        // The unit holds this level already (or the editor has just written it): shown, not written back.
        setTouchSensitivityOfGroup(group, value > 2 ? 1.0f : float(value) * 0.5f, false);
    else if (getModel().nDisplays == 1)
        return;
    // Names the base class version on purpose: the override would query every setting from the
    // device again, although the one new value is already known.
    MapHandlerUpdateThread::onControllerSettingsChanged(true);
}

// The stored gain moves by every step, but device, report and redraw wait for a new whole percent.
// From 0.80, a step of 0.004 gives 0.804, still level 80; the next gives 0.808, which is level 81
// and is sent.
void ScreenThread::incDisplayColor(unsigned display, unsigned channel, float delta)
{
    if (display >= getModel().nDisplays || channel > 2)
        return;
    float gain = 0.0f;
    {
        tDataLock lock(getDisplayDataMutex());
        float& stored = m_arrDisplayColors[display][channel];
        const int old = gainLevel(stored);
        stored = std::clamp(stored + delta, 0.0f, 1.0f);
        if (gainLevel(stored) == old)
            return;
        gain = stored;
        m_bSettingsChanged = true;
    }
    if (Interfaces::LCDDisplay* lcd = m_pLCDDisplay.load())
        lcd->setDisplayContrast(contrastDisplayOf(display, channel), gain);
    reportFloatProperty(kColourCodes[display][channel], gain);
    // Only marks the displays; a caller that wants the result at once has to call
    // performPendingUpdates itself.
    invalidateDisplays(0);
}

// The display number is ignored because the backlight is one value, written through display 0.
void ScreenThread::incDisplayBacklight(unsigned, float delta)
{
    int level = 0;
    {
        tDataLock lock(getDisplayDataMutex());
        const int old = roundedLevel(m_fDisplayBacklight, 100.0f, 0, 100);
        m_fDisplayBacklight = std::clamp(m_fDisplayBacklight + delta, kMinBacklight, 1.0f);
        // The lower bound is 1 here but 0 for the old level, so a backlight the device reported as
        // 0 counts as changed when a step lifts it to the minimum.
        level = roundedLevel(m_fDisplayBacklight, 100.0f, 1, 100);
        if (level == old)
            return;
        m_bSettingsChanged = true;
    }
    if (Interfaces::LCDDisplay* lcd = m_pLCDDisplay.load())
        lcd->setDisplayBacklight(0, std::uint32_t(level));
    reportUIntProperty(PropertyId::s_nDisplayBacklight, unsigned(level));
    invalidateDisplays(0);
}

void ScreenThread::applyTouchCalibrationValueForGroup(unsigned group, float value)
{
    setTouchSensitivityOfGroup(group, value, true);
}

// A value with the same level as the stored one is dropped: with 0.60 stored, 0.50 is also level
// 1, and 0.60 stays. With write false the device is left alone, but the change is still reported
// and drawn.
void ScreenThread::setTouchSensitivityOfGroup(unsigned group, float value, bool write)
{
    if (group >= getModel().nTouchGroups)
        return;
    const int level = touchLevel(value);
    {
        tDataLock lock(getDisplayDataMutex());
        if (touchLevel(m_arrTouchSensitivity[group]) == level)
            return;
        m_arrTouchSensitivity[group] = value;
        m_bSettingsChanged = true;
    }
    writeTouchLevel(group, level, write);
}

void ScreenThread::incTouchSensitivityOfGroup(unsigned group, float delta)
{
    if (group >= getModel().nTouchGroups)
        return;
    int level = 0;
    {
        // The value moves by every step; the device hears of it when its level changes.
        tDataLock lock(getDisplayDataMutex());
        float& stored = m_arrTouchSensitivity[group];
        const int old = touchLevel(stored);
        stored = std::clamp(stored + delta, 0.0f, 1.0f);
        level = touchLevel(stored);
        if (level == old)
            return;
        m_bSettingsChanged = true;
    }
    writeTouchLevel(group, level);
}

// The group must already be checked against nTouchGroups. Call it without holding the display data
// mutex, as it talks to the device and redraws.
void ScreenThread::writeTouchLevel(unsigned group, int level, bool write)
{
    const tTouchGroup& codes = getModel().aTouchGroups[group];
    // With write false the pointer is null, which skips both device writes but not the report
    // below.
    if (ControllerBase* controller = write ? getController() : nullptr)
    {
        // The device may refuse a write: the screen shows the value asked for regardless.
        controller->setUIntProperty(codes.nLeftCode, std::uint32_t(level));
        if (codes.nRightCode != 0)
            controller->setUIntProperty(codes.nRightCode, std::uint32_t(level));
    }
    reportUIntProperty(codes.nLeftCode, unsigned(level));
    redrawNow();
}

// Takes the mutex anew for each channel so that it is free during the device calls. Each gain is
// stored exactly as given, even when its level stays the same, and one redraw at the end covers
// all changes.
void ScreenThread::applyRGBCalibrationValues(const float gains[s_nMaxDisplays][3], float backlight)
{
    const tDisplayModel& model = getModel();
    Interfaces::LCDDisplay* lcd = m_pLCDDisplay.load();
    bool gainChanged = false;
    for (unsigned d = 0; d < model.nDisplays; ++d)
        for (unsigned c = 0; c < 3; ++c)
        {
            {
                tDataLock lock(getDisplayDataMutex());
                float& stored = m_arrDisplayColors[d][c];
                const int old = gainLevel(stored);
                stored = gains[d][c];
                if (gainLevel(stored) == old)
                    continue;
                m_bSettingsChanged = true;
            }
            gainChanged = true;
            if (lcd != nullptr)
                lcd->setDisplayContrast(contrastDisplayOf(d, c), gains[d][c]);
            reportFloatProperty(kColourCodes[d][c], gains[d][c]);
        }
    // Stays -1 unless the backlight reaches a new level; real levels start at 1, so the two cannot
    // be confused.
    int level = -1;
    {
        tDataLock lock(getDisplayDataMutex());
        if (backlight != m_fDisplayBacklight)
        {
            const int old = roundedLevel(m_fDisplayBacklight, 100.0f, 0, 100);
            m_fDisplayBacklight = backlight;
            const int next = roundedLevel(backlight, 100.0f, 1, 100);
            if (next != old)
            {
                level = next;
                m_bSettingsChanged = true;
            }
        }
    }
    if (level >= 0)
    {
        if (lcd != nullptr)
            lcd->setDisplayBacklight(0, std::uint32_t(level));
        reportUIntProperty(PropertyId::s_nDisplayBacklight, unsigned(level));
    }
    if (level >= 0 || gainChanged)
        redrawNow();
}

// The snapshot takes the reset values too, so choosing undo afterwards gives full gains and a
// backlight of 0.8.
void ScreenThread::resetRGBCalibration()
{
    static constexpr float s_fColorsFull[s_nMaxDisplays][3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    applyRGBCalibrationValues(s_fColorsFull, kResetBacklight);
    tDataLock lock(getDisplayDataMutex());
    m_fUndoBacklight = kResetBacklight;
    std::copy(&s_fColorsFull[0][0], &s_fColorsFull[0][0] + 2 * 3, &m_arrUndoColors[0][0]);
}

void ScreenThread::changeSelectedParameterValue(unsigned display, bool up)
{
    if (getScreen() != eSettings || display >= getModel().nDisplays)
        return;
    // One step is one percent of gain or backlight. A touch sensitivity needs about 25 steps from
    // 0.5 before it reaches the next level.
    const float delta = up ? 0.01f : -0.01f;
    std::uint32_t parameter = 0;
    bool touchPage = false;
    {
        tDataLock lock(getDisplayDataMutex());
        touchPage = m_bTouchPage;
        // On the colour page each display has its own selection, where 0 to 2 are the channels and
        // 3 is the backlight. The touch page uses the first selection entry only.
        parameter = touchPage ? m_arrSelectedTouchGroup[0] : m_arrSelectedRGBParam[display];
    }
    if (touchPage)
    {
        // One sensitivity per group for both decks: the right display's steps change nothing.
        if (display != 0)
            return;
        incTouchSensitivityOfGroup(parameter, delta);
    }
    else if (parameter == 3)
        incDisplayBacklight(display, delta);
    else
        incDisplayColor(display, parameter, delta);
    // The colour and backlight steps have only invalidated the displays, so this makes them
    // visible now.
    performPendingUpdates();
}

// ---------------------------------------------------------------------------------------------------
// Navigation on the settings screen

int ScreenThread::handleSwitch(unsigned switchIndex, bool pressed, int&)
{
    if (getScreen() != eSettings || switchIndex != getModel().nResetUndoSwitch)
        return 0;
    // The release is claimed like the press but does nothing, so one push applies the values once.
    if (!pressed)
        return 1;
    bool undo = false;
    float gains[s_nMaxDisplays][3] = {};
    float backlight = 0.0f;
    {
        tDataLock lock(getDisplayDataMutex());
        undo = m_bUndoSelected;
        // The snapshot is copied out because applying the values takes the mutex itself and calls
        // the device between its locks.
        std::copy(&m_arrUndoColors[0][0], &m_arrUndoColors[0][0] + 2 * 3, &gains[0][0]);
        backlight = m_fUndoBacklight;
    }
    if (undo)
        applyRGBCalibrationValues(gains, backlight);
    else
        resetRGBCalibration();
    return 1;
}

bool ScreenThread::handlePoti(unsigned potiIndex, float delta)
{
    const tDisplayModel& model = getModel();
    // The knobs 1 to 4 of each deck: the red, green and blue gain of its display, then the backlight.
    if (getScreen() != eSettings || model.nKnobs == 0 || potiIndex >= 4 * model.nDisplays)
        return false;
    // Knob index 5, for example, gives display 1 and channel 1, the green gain of the second
    // display.
    const unsigned display = potiIndex / 4;
    const unsigned channel = potiIndex % 4;
    if (channel == 3)
        incDisplayBacklight(display, delta);
    else
        incDisplayColor(display, channel, delta);
    return true;
}

bool ScreenThread::handleEncoder(unsigned encoderIndex, int delta)
{
    const tDisplayModel& model = getModel();
    if (encoderIndex != model.nSelectionEncoder)
        return false;
    const eScreen screen = getScreen();
    if (screen == eSettings)
    {
        bool changed = false;
        {
            tDataLock lock(getDisplayDataMutex());
            // The direction selects, not the distance: a positive turn selects undo, anything else
            // reset. Further turns the same way cause no redraw.
            changed = m_bUndoSelected != (delta > 0);
            m_bUndoSelected = delta > 0;
        }
        if (changed)
            redrawNow();
        return true;
    }
    if (screen == eMapping && model.bEncoderRedrawsMapping)
        redrawNow();
    // On the mapping screen the turn may cause a redraw but is not claimed as handled.
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Mapping screen content

void ScreenThread::attachData(eScreen screen, const std::vector<ControllerMap*>& templates, unsigned index)
{
    if (screen != eMapping || index >= templates.size() || templates[index] == nullptr)
        return;
    // Held over the whole update so that a drawing pass cannot pair one template's title with
    // another's cells. mineMappingDisplayContent locks the same mutex again, so it has to be
    // recursive.
    tDataLock lock(getDisplayDataMutex());
    ControllerMap& map = *templates[index];
    mineMappingDisplayContent(&map);
    char number[16];
    // Numbers shown start at 1 and have at least two digits: index 0 gives 01.
    std::snprintf(number, sizeof number, "%02u", index + 1);
    copyText(m_strTemplateNumber, number);
    copyText(m_strTemplateTitle, map.getMapName().empty() ? std::string("<unnamed>") : map.getMapName());
    m_bHasPrevTemplate = index != 0;
    m_bHasNextTemplate = index + 1 < templates.size();
}

void ScreenThread::mineMappingDisplayContent(ControllerMap* map)
{
    const tDisplayModel& model = getModel();
    ControllerBase* controller = getController();
    const ColorPalette* palette = controller != nullptr ? controller->getColorPalette() : nullptr;
    // With no map every lookup gives null, and the cells are then mined from null rather than
    // keeping the previous map's content.
    auto find = [map](ControlId id) { return map != nullptr ? map->getAssignmentByID(id) : nullptr; };

    tDataLock lock(getDisplayDataMutex());
    for (unsigned i = 0; i < model.nCells; ++i)
    {
        mineButtonCell(i, find(switchId(model.aButtonSwitches[i])));

        if (i < model.nEncoders)
            mineCell(m_arrScreenEncoders[i], find(encoderId(i)));

        minePadCell(i, find(switchId(model.aPadSwitches[i])), palette);
    }
    for (unsigned i = 0; i < model.nKnobs; ++i)
    {
        mineCell(m_aKnobs[i], find(potiId(i)));
        // The faders follow each other from nFirstFaderPoti and are as many as the knobs.
        mineCell(m_arrScreenFaders[i], find(potiId(model.nFirstFaderPoti + i)));
    }
    m_bUndoSelected = map != nullptr && map->getTemplateIntegerProperty(kMapPropResetUndoSelection, 0) != 0;
}

// The caller holds the display data mutex. For an existing assignment the mined value is replaced
// by the LED state, so a disabled button shows as off.
void ScreenThread::mineButtonCell(unsigned i, const Assignment* button)
{
    m_arrScreenButtons[i].mineFrom(button);
    if (button != nullptr)
        m_arrScreenButtons[i].m_nValue = button->isEnabled() && button->isButtonLEDOn() ? 1 : 0;
}

// A missing or disabled pad gets the neutral colour for both states. Otherwise the first child
// decides: without one, or in HSB or indexed mode, the pad is white when lit and neutral when not;
// in other modes its colour index picks both colours. The caller holds the display data mutex.
void ScreenThread::minePadCell(unsigned i, const Assignment* pad, const ColorPalette* palette)
{
    m_arrScreenPads[i].mineFrom(pad);
    std::uint32_t lit = kNeutralPad;
    std::uint32_t unlit = kNeutralPad;
    if (pad != nullptr && pad->isEnabled())
    {
        m_arrScreenPads[i].m_nValue = pad->isButtonLEDOn() ? 1 : 0;
        const auto& children = pad->getChildren();
        const Assignment* child = children.empty() ? nullptr : children.front();
        const unsigned mode = child != nullptr ? unsigned(child->getLEDColorMode()) : 0;
        if (child == nullptr || mode == ILEDProperties::eHSB || mode == ILEDProperties::eIndexed)
        {
            lit = kWhitePad;
            unlit = kNeutralPad;
        }
        else
        {
            // Colour indices come from files: the palette ends at white.
            const unsigned colour = child->getLEDOnColorIndex();
            lit = palette != nullptr ? (*palette)[std::min<unsigned>(colour, eColorWhite)].m_nScreen
                                     : kWhitePad;
            // The table has 16 entries, so a higher index gives 0 instead of reading past its end.
            unlit = colour < 16 ? s_arrUnlitPadColors[colour] : 0;
        }
    }
    m_arrPadLitColors[i] = lit;
    m_arrPadUnlitColors[i] = unlit;
}

// Updates just the cells of the listed controls and tells whether anything visible changed. In
// each branch the mining call stands before changed, because the other order would skip it once
// one change had been found.
bool ScreenThread::mineMappingControlChanges(ControllerMap* map, const std::vector<unsigned>& controls,
                                             const std::vector<const Assignment*>& found)
{
    const tDisplayModel& model = getModel();
    tDataLock lock(getDisplayDataMutex());
    bool changed = false;
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        const unsigned id = controls[i];
        const Assignment* a = findChangedAssignment(map, controls, found, i);
        const unsigned index = getControlIdIndex(id);
        const std::uint32_t type = getControlIdType(id);
        if (type == std::uint32_t(ControlIdType::Poti) && index < model.nKnobs)
            changed = mineCellValues(m_aKnobs[index], a) || changed;
        else if (type == std::uint32_t(ControlIdType::Poti) && index >= model.nFirstFaderPoti &&
                 index < model.nFirstFaderPoti + model.nKnobs)
            changed = mineCellValues(m_arrScreenFaders[index - model.nFirstFaderPoti], a) || changed;
        else if (type == std::uint32_t(ControlIdType::Encoder) && index < model.nEncoders &&
                 index < model.nCells)
            changed = mineCellValues(m_arrScreenEncoders[index], a) || changed;
        else if (type == std::uint32_t(ControlIdType::Switch))
            changed = mineSwitchChange(index, a) || changed;
        else
        {
            // A control that fits no cell range makes the whole content be mined again; this
            // covers the rest of the list too, so the loop can end here.
            mineMappingDisplayContent(map);
            return true;
        }
    }
    return changed;
}

namespace
{
// Labels count here because the button and pad cells are mined again with their labels, unlike the
// knob cells.
bool sameCell(const Mapping::ButtonState& a, const Mapping::ButtonState& b)
{
    return Mapping::sameValues(a, b) && std::strcmp(a.m_strLabel, b.m_strLabel) == 0;
}
} // namespace

bool ScreenThread::mineSwitchChange(unsigned index, const Assignment* a)
{
    const tDisplayModel& model = getModel();
    bool changed = false;
    // A switch may be shown as a button cell and a pad cell, or not at all.
    for (unsigned i = 0; i < model.nCells; ++i)
    {
        if (model.aButtonSwitches[i] == index)
        {
            // Mining overwrites the cell in place, so the old state is copied first for the
            // comparison.
            const auto before = m_arrScreenButtons[i];
            mineButtonCell(i, a);
            changed = changed || !sameCell(before, m_arrScreenButtons[i]);
        }
        if (model.aPadSwitches[i] == index)
        {
            const auto before = m_arrScreenPads[i];
            const std::uint32_t lit = m_arrPadLitColors[i];
            const std::uint32_t unlit = m_arrPadUnlitColors[i];
            ControllerBase* controller = getController();
            minePadCell(i, a, controller != nullptr ? controller->getColorPalette() : nullptr);
            // The pad colours live outside the cell, so a change of colour alone would go
            // unnoticed without these comparisons.
            changed = changed || !sameCell(before, m_arrScreenPads[i]) || lit != m_arrPadLitColors[i] ||
                      unlit != m_arrPadUnlitColors[i];
        }
    }
    return changed;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void ScreenThread::drawScreen(eScreen screen)
{
    if (screen == eMapping)
        drawMapping();
    else if (screen == eSettings)
        drawSettings();
    else
        return;
    drawTo(m_pLCDDisplay.load(), getFullRedraw());
    // Cleared only after drawTo has received the flag. Other screens return earlier and leave a
    // requested full redraw pending.
    setFullRedraw(false);
}

// Places the displays side by side, the second starting at x = s_nWidth. The mutex covers the
// copying, so both halves belong to the same moment, and is released before the picture is saved.
bool ScreenThread::screenShot(bool previous)
{
    const unsigned displays = getModel().nDisplays;
    UIA::Picture both;
    both.setSize(int(displays) * s_nWidth, s_nHeight);
    {
        tDataLock lock(getDisplayDataMutex());
        for (unsigned d = 0; d < displays; ++d)
            both.copyArea(int(d) * s_nWidth, 0, s_nWidth, s_nHeight,
                          previous ? getSentPicture(d) : getScreenPicture(d), 0, 0);
    }
    return saveScreenshotPicture(both, previous);
}

} // namespace VX::HWL2::Deckora::DETAIL
