/*
 * Connects the template collection to the keyboard: it answers property changes, knob events and
 * navigation switches, sets the LEDs from the current template, and offers the key zones for
 * editing. Functions that start from outside take the handler's lock and then use the unlocked
 * getters; the LED functions take no lock themselves and rely on their caller for it. Key zone
 * edits all pass through editKeyZones, which ends in updateController, where a modified state also
 * raises the unsynced mark and calls its handler.
 */
#include "vx/hwl2/maps/Sonavex/TrelkinMapHandler.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/models/SonavexTrelkin.h"

#include <utility>

namespace VX::HWL2::Sonavex::Trelkin
{

namespace
{

constexpr std::uint32_t kPropFootswitchContinuous = VX::GP::makeFourCC("FS0C");
constexpr std::uint32_t kPropCurrentPage = VX::GP::makeFourCC("CPag");
// Bounds the loop over mapped LEDs to switches 0 to 36, so the touch strip buttons 1000 and 1001
// stay out of it.
constexpr unsigned kSwitchCount = 37;
constexpr unsigned kPreviousTemplateSwitch = 1;
constexpr unsigned kNextTemplateSwitch = 3;

/// LEDs the template does not drive; the transport LEDs 16, 18, 19 and 20 belong to the host.
constexpr unsigned s_aUnusedLEDs[] = {21, 22, 23, 24, 0, 3, 4, 5, 6, 7, 8, 11, 13, 15, 17, 2, 1};
constexpr unsigned kPreviousTemplateLED = 12;
constexpr unsigned kNextTemplateLED = 14;
constexpr unsigned kPreviousPageLED = 9;
constexpr unsigned kNextPageLED = 10;

// Unlit appears only when navigation stops at the ends and there is nothing further in that
// direction; without stops the LED is lit even at an end.
std::uint8_t navigationLevel(bool stops, bool possible)
{
    return !stops || possible ? Deckora::DETAIL::kLEDLit : Deckora::DETAIL::kLEDUnlit;
}

// State 0 and states from 6 up leave the unsynced mark as it is.
bool isModified(std::uint32_t state)
{
    return state >= 1 && state <= 5;
}

} // namespace

MapHandler::MapHandler(ControllerBase* controller, unsigned deviceID)
    : UnitMapHandler(kTypeName, new Map(static_cast<unsigned char>(deviceID)), controller, deviceID)
{
}

MapHandler::~MapHandler() = default;

ControllerMap* MapHandler::createNewItem()
{
    return new Map(static_cast<unsigned char>(m_nDeviceID.load()));
}

void MapHandler::onUIntPropertyChanged(std::uint32_t id, std::uint32_t value)
{
    if (id == kPropFootswitchContinuous)
    {
        const tAutoLock lock(*this, eLockWrite);
        if (ControllerMap* map = getCurMapUnlocked())
            map->setTemplateProperty(MapProperty::makeInteger(kMapPropFootswitchContinuous, value, 0));
        return;
    }
    if (id == kPropCurrentPage)
    {
        // Stays 0 without a map or page set, so that every value is then turned down. With two
        // pages, 0 and 1 pass and 2 is ignored.
        std::size_t pages = 0;
        {
            // The lock ends with this block, before selectPage is called.
            const tAutoLock lock(*this, eLockRead);
            const ControllerMap* map = getCurMapUnlocked();
            const AssignmentMapCollBase* set = map != nullptr ? map->getPages(0, 0) : nullptr;
            pages = set != nullptr ? set->getPageCount() : 0;
        }
        if (value < pages)
            selectPage(0, value, true);
        return;
    }
    UnitMapHandler::onUIntPropertyChanged(id, value);
}

void MapHandler::onPotiEvents(MsgPotisChanged& record)
{
    // The service's mapping client has no one to tell: the keyboard plays the knobs itself.
    if (runsInService() || !record.isConsistent())
        return;
    // Held over the whole loop, so that the map found below stays the current one until the last
    // entry is done.
    const tAutoLock lock(*this, eLockWrite);
    ControllerMap* map = getCurMapUnlocked();
    if (map == nullptr)
        return;
    const std::uint32_t count = record.getEntryCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const unsigned id = makeControlId(ControlIdType::Poti, record.getEntry(i).m_nIndex);
        if (const Assignment* a = map->getAssignmentByID(id))
            onControlProcessed(id, a->isEnabled(), true);
    }
}

// Acts on the press alone, so one push moves one template. The result is true for releases and
// other switches as well and does not tell whether a template was selected.
bool MapHandler::handleNavigationSwitch(unsigned switchIndex, bool pressed)
{
    if (pressed && switchIndex == kPreviousTemplateSwitch)
        selectPreviousTemplate(true);
    else if (pressed && switchIndex == kNextTemplateSwitch)
        selectNextTemplate(true);
    return true;
}

void MapHandler::updateController(const tUpdateData& data)
{
    Interfaces::LEDs* leds = beginLEDUpdate(data);
    // Comes before the null check below, so a change is marked even when there are no LEDs to set.
    if (isModified(m_nModificationState.load()))
        setUnsynced(true);
    ControllerMap* map = getCurMapUnlocked();
    if (leds == nullptr || map == nullptr)
        return;
    bool changed = updateVisualisationLEDs(map);
    // The call stands before the || so that it runs even when an earlier step has already reported
    // a change.
    changed = updateMappedLEDs(map) || changed;
    changed = updateUnmappedLEDs(map) || changed;
    if (changed)
        leds->updateLEDs(false);
}

bool MapHandler::updateMappedLEDs(ControllerMap* map)
{
    Interfaces::LEDs* leds = getController();
    if (leds == nullptr || map == nullptr)
        return false;
    for (unsigned index = 0; index < kSwitchCount; ++index)
    {
        const Assignment* a = map->getAssignmentByID(makeControlId(ControlIdType::Switch, index));
        std::uint32_t led = 0;
        // Skips switches without an assignment, those whose assignment has children, and those
        // without an LED; led is valid only once getLEDForButton has returned true.
        if (a == nullptr || !a->getChildren().empty() || !SonavexTrelkin::getLEDForButton(index, led, false))
            continue;
        leds->setLEDLevel(led, Deckora::DETAIL::buttonLEDLevel(*a));
    }
    return false;
}

bool MapHandler::updateUnmappedLEDs(ControllerMap* map)
{
    Interfaces::LEDs* leds = getController();
    if (leds == nullptr || map == nullptr)
        return false;
    bool changed = false;
    for (const unsigned led : s_aUnusedLEDs)
        changed = leds->setLEDLevel(led, Deckora::DETAIL::kLEDDark) || changed;

    MapProperty wrap = MapProperty::makeInteger(kMapPropWrapMode, 0, 0);
    // A template without this property counts as not stopping, which lights all four navigation
    // LEDs.
    const bool stops = map->getTemplateProperty(wrap) && wrap.getInteger() != 0;
    const unsigned long current = getCurrentTemplateIndexUnlocked();
    changed = leds->setLEDLevel(kPreviousTemplateLED, navigationLevel(stops, current > 0)) || changed;
    // Adding to the index instead of subtracting from the size avoids unsigned wrap-around on an
    // empty list. With three templates and index 2, 3 < 3 fails, so the LED is unlit if navigation
    // stops.
    changed = leds->setLEDLevel(kNextTemplateLED, navigationLevel(stops, current + 1 < m_vecMaps.size())) ||
              changed;

    const AssignmentMapCollBase* pages = map->getPages(0, 0);
    const unsigned long page = pages != nullptr ? pages->getCurrentPageIndex() : 0;
    const std::size_t pageCount = pages != nullptr ? pages->getPageCount() : 0;
    changed = leds->setLEDLevel(kPreviousPageLED, navigationLevel(stops, page > 0)) || changed;
    changed = leds->setLEDLevel(kNextPageLED, navigationLevel(stops, page + 1 < pageCount)) || changed;
    return changed;
}

// Runs the edit and the LED update under one write lock. The edit is called before this returns,
// so a lambda may capture the caller's arguments by reference. If the current map is not a Map,
// the edit is skipped but the update still runs.
template <class TEdit>
void MapHandler::editKeyZones(TEdit edit)
{
    const tAutoLock lock(*this, eLockWrite);
    if (auto* map = dynamic_cast<Map*>(getCurMapUnlocked()))
        edit(map->getKeyZones());
    updateController(tUpdateData(eUpdateValues));
}

// Returns a copy, usable after the lock is gone; a missing map or an index past the end gives a
// default KeyZone.
KeyZone MapHandler::getKeyZoneAtIndex(unsigned index) const
{
    const tAutoLock lock(*this, eLockRead);
    const auto* map = dynamic_cast<const Map*>(getCurMapUnlocked());
    return map != nullptr && index < map->getKeyZones().size() ? map->getKeyZones().getKeyZoneAtIndex(index)
                                                               : KeyZone();
}

std::set<KeyZone> MapHandler::getKeyZones() const
{
    const tAutoLock lock(*this, eLockRead);
    const auto* map = dynamic_cast<const Map*>(getCurMapUnlocked());
    return map != nullptr ? std::set<KeyZone>(map->getKeyZones()) : std::set<KeyZone>();
}

void MapHandler::appendKeyZone()
{
    editKeyZones([](KeyZoneMap& zones) { zones.appendKeyZone(); });
}

void MapHandler::splitKeyZone(unsigned key)
{
    editKeyZones([key](KeyZoneMap& zones) { zones.splitKeyZone(key); });
}

void MapHandler::deleteKeyZone(std::size_t index)
{
    editKeyZones([index](KeyZoneMap& zones) { zones.deleteKeyZone(index); });
}

void MapHandler::updateKeyZone(std::size_t index, const KeyZone& zone)
{
    editKeyZones([index, &zone](KeyZoneMap& zones) { zones.updateKeyZone(index, zone); });
}

void MapHandler::changeKeyZoneLimit(std::size_t index, unsigned lower, unsigned upper)
{
    // One call moves one limit, and lower wins: with lower 36 and upper 60 only the lower key
    // changes. To move the upper key, pass kNoKey as lower.
    editKeyZones(
        [=](KeyZoneMap& zones)
        {
            if (lower != kNoKey)
                zones.changeLowerKey(index, lower);
            else if (upper != kNoKey)
                zones.changeUpperKey(index, upper);
        });
}

bool MapHandler::hasUnsyncedChanges() const
{
    const tAutoLock lock(*this, eLockRead);
    return m_bUnsyncedChanges;
}

void MapHandler::resetUnsyncedChanges()
{
    const tAutoLock lock(*this, eLockWrite);
    setUnsynced(false);
}

void MapHandler::setUnsyncedChangesHandler(UnsyncedChangesHandler handler)
{
    const std::lock_guard<std::mutex> guard(m_mtxUnsyncedHandler);
    m_fnUnsyncedChanges = std::move(handler);
}

// Sets the flag without locking, so callers hold the write lock, as resetUnsyncedChanges does. The
// handler is called on each call, for clearing too and even if the flag keeps its value; it gets
// no argument.
void MapHandler::setUnsynced(bool unsynced)
{
    m_bUnsyncedChanges = unsynced;
    UnsyncedChangesHandler handler;
    {
        const std::lock_guard<std::mutex> guard(m_mtxUnsyncedHandler);
        // Copied so that the call below runs without this mutex; a handler may then install
        // another one without deadlock.
        handler = m_fnUnsyncedChanges;
    }
    if (handler)
        handler();
}

} // namespace VX::HWL2::Sonavex::Trelkin
