/*
 * Drives the one screen of the test device from the controller map's data. Mining copies knob and
 * button states from the map into slots, the handlers turn switches and knobs into actions, and
 * render() draws the header with either knob bars or a list. drawScreen() ties this together: it
 * renders into m_aDrawn, compares that with m_aShown and sends the display what changed. The
 * mining methods and handleSwitch() share the slots and lists under the display data mutex.
 */
#include "vx/hwl2/testing/TestDeviceScreenThread.h"

#include "vx/gp/FileName.h"
#include "vx/gp/FileStream.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/testing/TestDeviceMap.h"

#include <string>

namespace VX::HWL2::TESTING
{
namespace
{

/// Handler actions of `handleSwitch`.
enum eAction : int
{
    eNotConsumed = 0,
    eConsumed = 1,
    eSelectTemplate = 2,
    eSelectPage = 3,
    eHighlightTemplate = 4,
    eHighlightPage = 5,
};

constexpr int kListRowHeight = 10;

/// Knobs 1-4 and buttons 1-4 of the test device's page fill the first mapping slots.
constexpr std::size_t kMappedKnobs = 4;

// The slot index is the Poti index, as TestDevicePage numbers its knobs from 0.
unsigned knobId(std::size_t slot)
{
    return makeControlId(ControlIdType::Poti, unsigned(slot));
}

// Has to use the same shift as TestDevicePage does for its buttons; otherwise the slots would look
// up other switches.
unsigned buttonId(std::size_t slot)
{
    return makeControlId(ControlIdType::Switch, TestDevicePage::kFirstPageButton + unsigned(slot));
}

/// One mapping slot after control events: its label only when it is the touched control or its
/// assignment is another one than the slot was mined from, its values always.
template <class tState>
void refreshSlot(tState& state, const Assignment*& source, ControllerMap* map, unsigned id, unsigned touched)
{
    // The lookup is repeated at each event, since a page change may put another assignment under
    // the same id. Without a map the slot is refreshed from a null assignment.
    Assignment* assignment = map != nullptr ? map->getAssignmentByID(id) : nullptr;
    if (assignment != source || id == touched)
        state.mineFrom(assignment);
    else
        state.mineValuesFrom(assignment);
    // Kept for the comparison at the next event. The stored pointer serves to detect a change and
    // is not followed here.
    source = assignment;
}

} // namespace

TestDeviceScreenThread::TestDeviceScreenThread(ControllerBase* controller, const std::string& fontFile)
    : MapHandlerUpdateThread(controller, nullptr, nullptr), m_strFontFile(fontFile)
{
    m_aDrawn.setSize(kWidth, kHeight);
    m_aShown.setSize(kWidth, kHeight);
    // Starts as blank paper, the same background that render() lays down, so a comparison with the
    // first frame finds just what was drawn on it.
    m_aShown.clear(kPaper);
}

// The font goes first because it was created from the FreeType library, which has to outlive its
// faces.
TestDeviceScreenThread::~TestDeviceScreenThread()
{
    m_aFont.destroy();
    m_aFreeType.deInit();
}

// Loads the font at first use and returns at once when it is there. A failure is not remembered,
// so the next frame tries again; a FreeType library that did start is kept for that try.
bool TestDeviceScreenThread::ensureFont()
{
    if (!m_aFont.isEmpty())
        return true;
    if (!m_aFreeType.isInitialised() && !m_aFreeType.init())
        return false;
    GP::FileStream stream;
    // GP::FileName is given the HFS form of a path here, so the POSIX path is converted first.
    if (!stream.open(GP::FileName(GP::FileName::POSIX2HFSPath(m_strFontFile)), GP::IStorage::eAccessRead,
                     GP::IStorage::eLockNone))
        return false;
    UIA::Font::CreateData data;
    data.name = m_strFontFile;
    data.size = kFontSize;
    data.freeType = &m_aFreeType;
    return m_aFont.create(stream, data);
}

// Acts on presses alone. Switch 0 is consumed on every screen, while 1 and 2 matter on the
// template and page lists. Only there is value written: with row 3 of the page list highlighted,
// switch 1 returns eSelectPage and sets value to 3.
int TestDeviceScreenThread::handleSwitch(unsigned id, bool pressed, int& value)
{
    if (!pressed)
        return eNotConsumed;
    const eScreen screen = getScreen();
    const bool templates = screen == eTemplates;
    const bool pages = screen == ePages;
    if (id == 0)
        return eConsumed;
    if ((id == 1 || id == 2) && (templates || pages))
    {
        // The lists are display data that other methods fill, so the highlighted row is read under
        // their mutex.
        std::lock_guard<std::recursive_mutex> lock(getDisplayDataMutex());
        value = int((templates ? m_aTemplateList : m_aPageList).m_nHighlighted);
        if (id == 1)
            return templates ? eSelectTemplate : eSelectPage;
        return templates ? eHighlightTemplate : eHighlightPage;
    }
    return eNotConsumed;
}

// Any event of knob 0 on the mapping screen flips the knob mode, whatever its value; the screen is
// then invalidated so that the change gets drawn. Other knobs and screens are left to the caller
// by returning false.
bool TestDeviceScreenThread::handlePoti(unsigned id, float)
{
    if (id != 0 || getScreen() != eMapping)
        return false;
    setKnobMode(!getKnobMode());
    invalidateDisplays(0);
    return true;
}

// Mines all slots in full, labels included. Slots from kMappedKnobs upwards have no control on the
// test device and are mined from null, as are all of them when there is no map.
void TestDeviceScreenThread::mineMappingDisplayContent(ControllerMap* map)
{
    std::lock_guard<std::recursive_mutex> lock(getDisplayDataMutex());
    for (std::size_t i = 0; i < kMappingControls; ++i)
    {
        Assignment* knob = map != nullptr && i < kMappedKnobs ? map->getAssignmentByID(knobId(i)) : nullptr;
        Assignment* button =
            map != nullptr && i < kMappedKnobs ? map->getAssignmentByID(buttonId(i)) : nullptr;
        m_aKnobs[i].mineFrom(knob);
        m_aButtons[i].mineFrom(button);
        // Remembered so that mineMappingControlEvent() can tell whether a slot still shows the
        // assignment mined here.
        m_aKnobSources[i] = knob;
        m_aButtonSources[i] = button;
    }
}

// Goes through the first kMappedKnobs slots only; the others were mined from null and have no
// control that could send an event.
void TestDeviceScreenThread::mineMappingControlEvent(ControllerMap* map, unsigned controlId)
{
    std::lock_guard<std::recursive_mutex> lock(getDisplayDataMutex());
    // Events move values; the echo of their MIDI may move other controls of the same message. A label is
    // mined again only for the touched control, and for a slot whose assignment is another one.
    for (std::size_t i = 0; i < kMappedKnobs; ++i)
    {
        refreshSlot(m_aKnobs[i], m_aKnobSources[i], map, knobId(i), controlId);
        refreshSlot(m_aButtons[i], m_aButtonSources[i], map, buttonId(i), controlId);
    }
}

void TestDeviceScreenThread::onScreenChanged(eScreen previous, eScreen next)
{
    // Packs both screens into one value, so that a single store publishes the pair: previous 2 and
    // next 3 give 0x0203. This needs screen values below 256.
    m_nLastScreenChange.store((unsigned(previous) << 8) | unsigned(next));
}

void TestDeviceScreenThread::renderHeader(UIA::Picture& picture)
{
    // Number and title are joined without a separator; a gap between them has to be part of one of
    // the strings.
    const std::string header = std::string(m_strTemplateNumber) + m_strTemplateTitle;
    m_aFont.renderText(picture, GP::Rect{0, 0, kWidth, kHeaderHeight}, header.c_str(), kInk,
                       UIA::Font::eAlignLeft | UIA::Font::eAlignTop);
}

// Draws one bar per slot, kKnobBarPitch apart. Unipolar bars stand on the lower edge of the
// screen; bipolar ones grow up or down from kBipolarBarBase.
void TestDeviceScreenThread::renderKnobs(UIA::Picture& picture)
{
    for (std::size_t k = 0; k < kMappingControls; ++k)
    {
        const Mapping::KnobState& knob = m_aKnobs[k];
        const int x = kKnobBarX + int(k) * kKnobBarPitch;
        if ((knob.m_nFlags & Mapping::eFlagBipolar) != 0)
        {
            // The sign gives the direction: 5 fills the five rows above the base, -5 the five rows
            // from the base down, and 0 draws nothing.
            const int bar = getBarValueForMidi(knob.m_nValue, true);
            if (bar > 0)
                picture.fillArea(x, kBipolarBarBase - bar, kKnobBarWidth, bar, kInk);
            else if (bar < 0)
                picture.fillArea(x, kBipolarBarBase, kKnobBarWidth, -bar, kInk);
        }
        else
        {
            const int bar = getBarValueForMidi(knob.m_nValue, false);
            picture.fillArea(x, kHeight - bar, kKnobBarWidth, bar, kInk);
        }
    }
}

void TestDeviceScreenThread::renderList(UIA::Picture& picture, const List& list)
{
    // Limits the window to the rows that exist: with 12 rows, the first visible at 10 and 5
    // visible rows, last is 12 and two rows are drawn.
    const std::uint32_t last = std::min(list.m_nCount, list.m_nFirstVisible + list.m_nVisibleRows);
    int y = kHeaderHeight;
    for (std::uint32_t row = list.m_nFirstVisible; row < last; ++row, y += kListRowHeight)
    {
        const bool highlighted = row == list.m_nHighlighted;
        // The highlighted row is shown inverted: an ink bar first, then its text in the paper
        // colour over it.
        if (highlighted)
            picture.fillArea(0, y, kWidth, kListRowHeight, kInk);
        m_aFont.renderText(picture, GP::Rect{2, y, kWidth, y + kListRowHeight}, list.m_aRows[row],
                           highlighted ? kPaper : kInk, UIA::Font::eAlignLeft | UIA::Font::eAlignTop);
    }
}

void TestDeviceScreenThread::render(eScreen screen, UIA::Picture& picture)
{
    picture.clear(kPaper);
    // Without a font the frame stays blank paper. The bars would not need one, but they are left
    // out too.
    if (!ensureFont())
        return;
    renderHeader(picture);
    switch (screen)
    {
    case eMapping:
        renderKnobs(picture);
        break;
    case eTemplates:
    case ePages:
    case eInstances:
        // A screen without a list shows the header alone.
        if (const List* list = getListOfScreen(screen))
            renderList(picture, *list);
        break;
    default:
        break;
    }
}

void TestDeviceScreenThread::drawScreen(eScreen screen)
{
    render(screen, m_aDrawn);
    ControllerBase* controller = getController();
    Interfaces::LCDDisplay* display = controller != nullptr ? controller->getLCDDisplayInterface() : nullptr;
    if (display != nullptr)
    {
        if (getFullRedraw())
        {
            // A full redraw takes over the whole frame without comparing and passes no rectangle
            // to the display.
            m_aShown.copyArea(0, 0, kWidth, kHeight, m_aDrawn, 0, 0);
            display->drawDisplay(0, m_aShown, 0, nullptr);
        }
        else
        {
            GP::Rect changed;
            // When the two pictures are equal nothing is sent, so the display gets no call for an
            // unchanged frame.
            if (hasUpdateRect(m_aShown, m_aDrawn, changed, true))
                display->drawDisplay(0, m_aShown, 0, &changed);
        }
    }
    if (areScreenshotsEnabled())
        saveScreenshotPicture(m_aShown, false);
    setFullRedraw(false);
    // Raised last, so whoever sees the new count knows that the display call and the screenshot of
    // this frame are done.
    m_nDrawCount.fetch_add(1);
}

} // namespace VX::HWL2::TESTING
