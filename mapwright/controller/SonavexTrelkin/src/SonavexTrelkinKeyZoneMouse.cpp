/*
 * Turns mouse events on the keyboard into changes of the key zones' selection, limits and state.
 * onMouse is the entry: it records the position, then a press selects zones or takes hold of a
 * border, drags move that border while m_aDraggedHandle is set, and the release lets go. Hit tests
 * lead from a point to a key, from the key to a zone and from there to a border handle. Zones are
 * addressed by their index in m_vecKeyZones. After a drag step the model's update signal is
 * raised, through which the widget rereads its zones.
 */
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/SonavexTrelkinKeyboardWidget.h"
#include "vx/mapwright/SonavexTrelkinModelBase.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PopupMenu.h"
#include "vx/uia/EventData.h"

#include <cstdlib>

namespace VX
{

namespace
{

// Button numbers are added to the event id, so eMousePressed + kLeft is a left press.
constexpr unsigned kLeft = 1;
constexpr unsigned kRight = 2;
constexpr std::size_t kMaxKeyZones = HWL2::Sonavex::Trelkin::KeyZoneMap::kMaxZones;
// Passed for the limit that a drag leaves alone.
constexpr std::uint32_t kUnchanged = HWL2::Sonavex::Trelkin::MapHandler::kNoKey;
/// The context menu opens this far up and left of the mouse.
constexpr int kMenuOffset = 6;

} // namespace

// ---- hit testing ----

const KeyRepresentation* SonavexTrelkinKeyboardWidget::findKeyUnder(const GP::Point& p, bool testY) const
{
    if (p.x >= m_nKeybedWidth)
        return nullptr;
    // The reverse of the order in which onPaint draws, so where keys overlap the one painted last
    // is hit first. Without testY a key counts over the full depth: a drag low on the keybed still
    // meets the black key at that x.
    for (auto it = m_setKeyRepresentations.rbegin(); it != m_setKeyRepresentations.rend(); ++it)
        if (it->coversX(p.x) && (!testY || p.y < it->style->height))
            return &*it;
    return nullptr;
}

// Goes on to the key beneath when the topmost one belongs to no zone. The result is -1 when no key
// at this point has a zone.
int SonavexTrelkinKeyboardWidget::findKeyZoneUnderMouse(const GP::Point& p) const
{
    if (p.x >= m_nKeybedWidth || p.y >= m_nKeybedHeight)
        return -1;
    for (auto it = m_setKeyRepresentations.rbegin(); it != m_setKeyRepresentations.rend(); ++it)
    {
        if (!it->coversX(p.x) || p.y >= it->style->height)
            continue;
        const int zone = findZoneOfKey(std::uint32_t(it->key));
        if (zone >= 0)
            return zone;
    }
    return -1;
}

// Only the zone's two end keys give a handle. They are tested by x alone, so the grip does not
// depend on the depth, and the lower key wins where both cover x. A point between them yields the
// default handle, whose zone the callers compare with -1. An end key that is not laid out cannot
// be gripped.
KeyZoneHandle SonavexTrelkinKeyboardWidget::findKeyZoneHandleForKeyZone(int zone, const GP::Point& p) const
{
    if (zone < 0 || std::size_t(zone) >= m_vecKeyZones.size())
        return KeyZoneHandle{};
    const tKeyZone& z = m_vecKeyZones[std::size_t(zone)];
    const KeyRepresentation* lower = findKeyRepresentation(int(z.lowerKey));
    const KeyRepresentation* upper = findKeyRepresentation(int(z.upperKey));
    if (lower != nullptr && lower->coversX(p.x))
        return handleOfKey(z.lowerKey);
    if (upper != nullptr && upper->coversX(p.x))
        return handleOfKey(z.upperKey);
    return KeyZoneHandle{};
}

// ---- mouse events ----

void SonavexTrelkinKeyboardWidget::onMouse(unsigned id, UIA::MouseEventData* data)
{
    if (data == nullptr)
        return;
    const GP::Point p = data->position;
    // openContextMenu places its menu by this point, so it is stored before the event is
    // dispatched.
    m_ptLastMouse = p;
    switch (id)
    {
    case eMouseMoved:
        onMouseMove(p);
        break;
    case eMouseEntered:
        setHoveredZone(findKeyZoneUnderMouse(p));
        break;
    // Leaving ends the hover but not a drag: m_aDraggedHandle stays set until the left button is
    // released.
    case eMouseLeft:
        if (getPane() != nullptr)
            getPane()->resetCursor();
        setHoveredZone(-1);
        break;
    case eMousePressed + kLeft:
        onMousePressLeft(p, data->modifiers);
        break;
    case eMousePressed + kRight:
        onMousePressRight(p);
        break;
    case eMouseReleased + kLeft:
        if (m_aDraggedHandle.zone != -1)
            m_aDraggedHandle = KeyZoneHandle{};
        break;
    // The press is handled again first, so without modifiers the zone is selected before the
    // assignment view is asked for.
    case eMouseDoubleClick + kLeft:
        onMousePressLeft(p, data->modifiers);
        m_rKeyboardPicture.emitSwitchToAssignmentView();
        break;
    case eMouseDragged + kLeft:
        if (m_aDraggedHandle.zone != -1)
            onDraggedKeyZoneHandle(m_aDraggedHandle, p);
        break;
    default:
        break;
    }
}

// The early return spares a setAlign for mouse moves within one zone.
void SonavexTrelkinKeyboardWidget::setHoveredZone(int zone)
{
    if (zone == m_nHoveredZone)
        return;
    m_nHoveredZone = zone;
    setAlign();
}

// The hover is set first because the handle is then looked up for m_nHoveredZone.
void SonavexTrelkinKeyboardWidget::onMouseMove(const GP::Point& p)
{
    setHoveredZone(findKeyZoneUnderMouse(p));
    const KeyZoneHandle handle = findKeyZoneHandleForKeyZone(m_nHoveredZone, p);
    TWL::Pane* pane = getPane();
    if (pane == nullptr)
        return;
    bool bResize = handle.zone != -1;
    if (bResize)
    {
        // The end under the mouse decides which limit is tested: for a zone from 0 to 40 the
        // cursor stays normal on key 0 and changes on key 40.
        const tKeyZone& zone = m_vecKeyZones[std::size_t(handle.zone)];
        const KeyRepresentation* lower = findKeyRepresentation(int(zone.lowerKey));
        const bool onLower = lower != nullptr && lower->coversX(p.x);
        // The outer ends of the MIDI range cannot move.
        if ((onLower && zone.lowerKey == 0) || (!onLower && zone.upperKey == 127))
            bResize = false;
    }
    if (bResize)
        pane->setCursor(TWL::eCursorResizeLeftRight);
    else
        pane->resetCursor();
}

// Command is tested before shift, so it wins when both are held. A border starts a drag on a plain
// press; with a modifier it behaves like the rest of the zone.
void SonavexTrelkinKeyboardWidget::onMousePressLeft(const GP::Point& p, std::uint32_t modifiers)
{
    const bool command = (modifiers & UIA::eModCommand) != 0;
    const bool shift = (modifiers & UIA::eModShift) != 0;
    const KeyZoneHandle handle = findKeyZoneHandleForKeyZone(findKeyZoneUnderMouse(p), p);
    if (handle.zone == -1)
    {
        const int zone = findKeyZoneUnderMouse(p);
        if (zone < 0 || std::size_t(zone) >= m_vecKeyZones.size())
            return;
        if (command)
            flipSingleZoneSelection(std::size_t(zone));
        else if (shift)
            setRangedZoneSelection(std::size_t(zone));
        else
            setSingleZoneSelection(std::size_t(zone));
        return;
    }
    if (std::size_t(handle.zone) >= m_vecKeyZones.size())
        return;
    if (command)
        flipSingleZoneSelection(std::size_t(handle.zone));
    else if (shift)
        setRangedZoneSelection(std::size_t(handle.zone));
    else if (handle.type != KeyZoneHandle::eNone)
    {
        m_aDraggedHandle = handle;
        setSingleZoneSelection(std::size_t(handle.zone));
    }
}

void SonavexTrelkinKeyboardWidget::onDraggedKeyZoneHandle(const KeyZoneHandle& handle, const GP::Point& p)
{
    // Positions past the right end are ignored, so the border stays at the last key it reached.
    if (m_pModel == nullptr || p.x >= m_nKeybedWidth)
        return;
    const KeyRepresentation* under = findKeyUnder(p, false);
    if (under == nullptr || handle.zone == -1 || std::size_t(handle.zone) >= m_vecKeyZones.size())
        return;
    const std::uint32_t key = std::uint32_t(under->key);
    // onMouse passes m_aDraggedHandle itself by reference, so the assignments below change
    // `handle` too; the zone index is taken out beforehand.
    const std::size_t zone = std::size_t(handle.zone);
    auto& map = m_pModel->getMapHandler();
    switch (handle.type)
    {
    case KeyZoneHandle::eLeft:
        map.changeKeyZoneLimit(zone, key, kUnchanged);
        break;
    case KeyZoneHandle::eRight:
        map.changeKeyZoneLimit(zone, kUnchanged, key);
        break;
    case KeyZoneHandle::eBoth:
    {
        // A one-key zone dragged outward becomes a drag of the border on that side.
        const tKeyZone copy = m_vecKeyZones[zone];
        // A zone from 60 to 60 dragged to key 58 becomes 58 to 60 and is held by its left border
        // from then on. On key 60 nothing happens yet, as there is no direction to follow.
        if (key < copy.lowerKey)
        {
            m_aDraggedHandle = KeyZoneHandle{handle.zone, KeyZoneHandle::eLeft};
            setSingleZoneSelection(zone);
            map.changeKeyZoneLimit(zone, key, kUnchanged);
        }
        else if (key > copy.upperKey)
        {
            m_aDraggedHandle = KeyZoneHandle{handle.zone, KeyZoneHandle::eRight};
            setSingleZoneSelection(zone);
            map.changeKeyZoneLimit(zone, kUnchanged, key);
        }
        else
        {
            return;
        }
        break;
    }
    case KeyZoneHandle::eNone:
        return;
    }
    // The selection is synced before the signal goes out, so that listeners find it in step with
    // the map. This widget listens as well, and the next drag step works with the zones it reread.
    m_pModel->syncSelectedKeyZonesFromMap();
    m_pModel->sigSelectionUpdate(SelectionChangeNotifier::eUpdateScopeStructure);
}

// A right click on one of several selected zones keeps the selection and opens the menu for all of
// them. On any other zone it selects that zone first, so that the menu acts on what is selected.
void SonavexTrelkinKeyboardWidget::onMousePressRight(const GP::Point& p)
{
    if (m_pModel == nullptr)
        return;
    const int zone = findKeyZoneUnderMouse(p);
    if (zone < 0 || std::size_t(zone) >= m_vecKeyZones.size())
        return;
    const std::set<std::size_t> selected = m_pModel->getSelectedKeyZoneIndexes();
    if (selected.count(std::size_t(zone)) == 0 || selected.size() == 1)
    {
        setSingleZoneSelection(std::size_t(zone));
        // The key hit as the zone was: a click low on a white key under a black key's x is the white key.
        const KeyRepresentation* under = findKeyUnder(p, true);
        showContextMenuForKeyZone(std::size_t(zone), under != nullptr ? std::uint32_t(under->key) : 0u);
        return;
    }
    showContextMenuForKeyZoneSelection();
}

// ---- context menus ----

void SonavexTrelkinKeyboardWidget::openContextMenu(
    const std::function<void(const std::shared_ptr<TWL::MenuBar>&)>& fill)
{
    // The entries are filled in before the menu is inserted as a child. Both menu variants share
    // this path and differ in `fill` alone.
    auto menu = std::make_shared<TWL::PopupMenu>();
    menu->style("TemplateEditStyle");
    menu->getMenuBar()->clear();
    fill(menu->getMenuBar());
    menu->setPopupPosition(GP::Point{m_ptLastMouse.x - kMenuOffset, m_ptLastMouse.y - kMenuOffset});
    m_pContextMenu = menu;
    insertChild(menu, "pContextMenu");
}

void SonavexTrelkinKeyboardWidget::showContextMenuForKeyZone(std::size_t zone, std::uint32_t key)
{
    openContextMenu([this, zone, key](const std::shared_ptr<TWL::MenuBar>& menu)
                    { fillContextMenuEntries(menu, zone, key); });
}

void SonavexTrelkinKeyboardWidget::showContextMenuForKeyZoneSelection()
{
    openContextMenu([this](const std::shared_ptr<TWL::MenuBar>& menu)
                    { fillContextMenuEntriesForKeyZoneSelection(menu); });
}

// Entries are offered where they apply: a split needs room for one more zone and at least two
// keys, and a delete needs another zone to remain. The callbacks capture index and key by value
// and not the reference `z`, because they run after this method has returned.
void SonavexTrelkinKeyboardWidget::fillContextMenuEntries(const std::shared_ptr<TWL::MenuBar>& menu,
                                                          std::size_t zone, std::uint32_t key)
{
    if (zone >= m_vecKeyZones.size())
        return;
    const tKeyZone& z = m_vecKeyZones[zone];
    if (m_vecKeyZones.size() < kMaxKeyZones && z.upperKey > z.lowerKey)
        menu->addItem("Split key zone", [this, key]() { splitKeyZone(key); });
    if (z.off)
        menu->addItem("Enable key zone", [this, zone]() { enableKeyZone(zone); });
    else
        menu->addItem("Disable key zone", [this, zone]() { disableKeyZone(zone); });
    if (m_vecKeyZones.size() > 1)
        menu->addItem("Delete key zone", [this, zone]() { deleteKeyZone(zone); });
}

// A mixed selection gets both the enable and the disable entry, each applied to the whole
// selection. Delete is left out when all zones are selected: with 4 zones, selecting 3 offers it
// and selecting 4 does not.
void SonavexTrelkinKeyboardWidget::fillContextMenuEntriesForKeyZoneSelection(
    const std::shared_ptr<TWL::MenuBar>& menu)
{
    if (m_pModel == nullptr)
        return;
    const std::set<std::size_t> selected = m_pModel->getSelectedKeyZoneIndexes();
    const std::string suffix = selected.size() > 1 ? "s" : "";
    bool anyOff = false;
    bool anyOn = false;
    // The conditional names the flag to set, so one pass settles both. Indexes past the zone list
    // count for neither.
    for (std::size_t index : selected)
        if (index < m_vecKeyZones.size())
            (m_vecKeyZones[index].off ? anyOff : anyOn) = true;
    if (anyOff)
        menu->addItem("Enable key zone" + suffix, [this]() { enableKeyZoneSelection(); });
    if (anyOn)
        menu->addItem("Disable key zone" + suffix, [this]() { disableKeyZoneSelection(); });
    if (selected.size() < m_vecKeyZones.size())
        menu->addItem("Delete key zone" + suffix, [this]() { deleteKeyZoneSelection(); });
}

// Passes a key and no zone index, unlike the other zone commands, since the key says where to
// split.
void SonavexTrelkinKeyboardWidget::splitKeyZone(std::uint32_t key)
{
    if (m_pModel != nullptr)
        m_pModel->splitKeyZone(key);
}

void SonavexTrelkinKeyboardWidget::enableKeyZone(std::size_t zone)
{
    if (m_pModel != nullptr)
        m_pModel->enableKeyZone(zone);
}

void SonavexTrelkinKeyboardWidget::disableKeyZone(std::size_t zone)
{
    if (m_pModel != nullptr)
        m_pModel->disableKeyZone(zone);
}

void SonavexTrelkinKeyboardWidget::deleteKeyZone(std::size_t zone)
{
    if (m_pModel != nullptr)
        m_pModel->deleteKeyZone(zone);
}

// The selection is read when the entry is chosen, not when the menu was built.
void SonavexTrelkinKeyboardWidget::enableKeyZoneSelection()
{
    if (m_pModel == nullptr)
        return;
    for (std::size_t index : m_pModel->getSelectedKeyZoneIndexes())
        m_pModel->enableKeyZone(index);
}

void SonavexTrelkinKeyboardWidget::disableKeyZoneSelection()
{
    if (m_pModel == nullptr)
        return;
    for (std::size_t index : m_pModel->getSelectedKeyZoneIndexes())
        m_pModel->disableKeyZone(index);
}

// Works on its own copy of the indexes, so a change of the model's selection during the deletions
// cannot disturb the loop.
void SonavexTrelkinKeyboardWidget::deleteKeyZoneSelection()
{
    if (m_pModel == nullptr)
        return;
    // From the highest down, so that the indexes still to go stay valid.
    const std::set<std::size_t> selected = m_pModel->getSelectedKeyZoneIndexes();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        m_pModel->deleteKeyZone(*it);
}

// ---- selection rules ----

void SonavexTrelkinKeyboardWidget::setSingleZoneSelection(std::size_t zone)
{
    if (m_pModel != nullptr)
        m_pModel->selectKeyZones({zone});
}

// erase returns 0 when the zone was not selected, and then it is added. Flipping the last selected
// zone hands the model an empty set.
void SonavexTrelkinKeyboardWidget::flipSingleZoneSelection(std::size_t zone)
{
    if (m_pModel == nullptr)
        return;
    std::set<std::size_t> selected = m_pModel->getSelectedKeyZoneIndexes();
    if (selected.erase(zone) == 0)
        selected.insert(zone);
    m_pModel->selectKeyZones(selected);
}

// Selects from the clicked zone to its anchor, plus the unbroken run of selected zones behind the
// anchor. With {2, 3} selected, a click on 6 anchors at 3 and gives 2 to 6; with {1, 3} the gap at
// 2 ends the run and the result is 3 to 6.
void SonavexTrelkinKeyboardWidget::setRangedZoneSelection(std::size_t zone)
{
    if (m_pModel == nullptr)
        return;
    const std::set<std::size_t> selected = m_pModel->getSelectedKeyZoneIndexes();
    // The anchor: the nearest other selected zone, the lower one on a tie.
    long anchor = -1;
    // The set runs upward and the comparison is strict: for a click on 4 with {2, 6} selected, the
    // 2 found first stays the anchor.
    for (std::size_t index : selected)
    {
        if (index == zone)
            continue;
        const long distance = std::labs(long(index) - long(zone));
        if (anchor < 0 || distance < std::labs(anchor - long(zone)))
            anchor = long(index);
    }
    // No other zone is selected, so the click acts as a flip, which also deselects the zone if it
    // was the sole selection.
    if (anchor < 0)
    {
        flipSingleZoneSelection(zone);
        return;
    }
    // Signed values let the downward walk end at index -1.
    const long count = long(std::min(m_vecKeyZones.size(), kMaxKeyZones));
    const long z = long(zone);
    std::set<std::size_t> result;
    // Walk from z towards the anchor and beyond it; the run of selected zones after the anchor stays.
    const long step = z < anchor ? 1 : -1;
    bool inRun = true;
    // The walk starts at the end of the list behind the clicked zone and skips up to it, which
    // drops selected zones on that side.
    for (long index = z < anchor ? 0 : count - 1; index >= 0 && index < count; index += step)
    {
        const bool beforeZ = step > 0 ? index < z : index > z;
        const bool upToAnchor = step > 0 ? index <= anchor : index >= anchor;
        if (beforeZ)
            continue;
        if (upToAnchor)
        {
            result.insert(std::size_t(index));
            continue;
        }
        // Once false, inRun stays false, so selected zones beyond a gap are not picked up again.
        inRun = inRun && selected.count(std::size_t(index)) != 0;
        if (inRun)
            result.insert(std::size_t(index));
    }
    m_pModel->selectKeyZones(result);
}

} // namespace VX
