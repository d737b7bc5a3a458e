/*
 * Turns button presses into page and template changes and keeps the pressed state of the shift and
 * deck buttons per device section. Controls are registered first with registerControlForMode;
 * handleNavigationSwitch then checks a button against these registrations and, if none matches,
 * asks getElementPageSetNavigationInfos for an action. Shift and deck together form a page index
 * from 0 to 3, which updatePageSetIndexOfDeviceSection applies to a page set. The pressed flags
 * are atomics that are changed in place inside the registrations.
 */
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/IMapDeviceNavigationSupport.h"

#include <algorithm>

namespace VX::HWL2
{

// Null covers both an unknown section and a section without this property. The pressed flag can be
// changed through the const result, which handleNavigationSwitch and setState rely on.
const IMapDeviceNavigationSupport::RegistrationInfo*
IMapDeviceNavigationSupport::findRegistration(unsigned section, std::uint32_t property) const
{
    auto it = m_mapRegistrations.find(section);
    if (it == m_mapRegistrations.end())
        return nullptr;
    for (const RegistrationInfo& info : it->second)
    {
        if (info.m_eProperty == property)
            return &info;
    }
    return nullptr;
}

void IMapDeviceNavigationSupport::registerControlForMode(unsigned section, unsigned controlIndex,
                                                         std::uint32_t property)
{
    // The set is keyed by property: a second button for the same mode keeps the first.
    const unsigned index = controlIndex & kControlIdIndexMask;
    // The index is listed just when the registration was accepted, so a refused second button is
    // not treated as a mode control later.
    if (m_mapRegistrations[section].emplace(property, index).second)
        m_vecModeControls.push_back(index);
}

// Momentary means that shift lasts as long as the button is held, which is property value 0.
// Without a template, or when the template does not support the property, the answer is false and
// shift toggles.
bool IMapDeviceNavigationSupport::isMomentaryShiftMode() const
{
    // The template may be switched or edited by another thread: read it under the read lock, which
    // navigation never holds when it gets here.
    tAutoLock lock(*this, eLockRead);
    const ControllerMap* map = getCurMapUnlocked();
    return map != nullptr && map->queryTemplatePropertySupport(kMapPropShiftMode, false) &&
           map->getTemplateIntegerProperty(kMapPropShiftMode, 0) == 0;
}

bool IMapDeviceNavigationSupport::isCapacitiveTouch(unsigned) const
{
    return false;
}

// Returns true when the event is used up. Mode buttons are tried first, section by section, and
// the first match ends the search; page and template actions come after that.
bool IMapDeviceNavigationSupport::handleNavigationSwitch(unsigned controlIndex, bool pressed)
{
    const unsigned index = controlIndex & kControlIdIndexMask;
    const bool modeControl =
        std::find(m_vecModeControls.begin(), m_vecModeControls.end(), index) != m_vecModeControls.end();
    // Zero sections skips the loop entirely for ordinary buttons, saving the registration lookups.
    const unsigned sections = modeControl ? getNumDeviceSections() : 0;
    for (unsigned s = 0; s < sections; ++s)
    {
        // Shift is tested before deck, so a control registered for both in one section acts as
        // shift.
        const RegistrationInfo* shift = findRegistration(s, kMapPropShiftMode);
        const RegistrationInfo* deck = findRegistration(s, kMapPropDeckState);
        if (shift != nullptr && shift->m_nControlIndex == index)
        {
            if (isMomentaryShiftMode())
            {
                shift->m_bPressed = pressed;
            }
            else
            {
                // In toggle mode the release is consumed without effect; otherwise one press and
                // release would switch shift on and straight off again.
                if (!pressed)
                    return true;
                shift->m_bPressed = !shift->m_bPressed.load();
            }
        }
        else if (deck != nullptr && deck->m_nControlIndex == index)
        {
            // Decks always toggle.
            if (!pressed)
                return true;
            deck->m_bPressed = !deck->m_bPressed.load();
        }
        else
        {
            continue;
        }
        // With two sections and section 0 current, a button of section 1 sets the flag and a
        // button of section 0 clears it.
        if (sections > 1)
            setOtherSectionNeedsUpdate(s != getCurrentDeviceSection());
        updatePageMappingState();
        return true;
    }

    // Page and template actions fire on the press; a release that no mode button claimed is
    // reported as unhandled.
    if (!pressed)
        return false;
    PageSetNavigation info;
    if (!getElementPageSetNavigationInfos(eControlTypeSwitch, index, info))
        return false;
    switch (info.m_eAction)
    {
    case PageSetNavigation::eActionSelectPage:
        return handlePageSetNavigation(info.m_nPageSet, info.m_nPage);
    case PageSetNavigation::eActionNextPage:
        selectNextPage(info.m_nPageSet, true);
        return true;
    case PageSetNavigation::eActionPreviousPage:
        selectPreviousPage(info.m_nPageSet, true);
        return true;
    case PageSetNavigation::eActionNextTemplate:
        selectNextTemplate(true);
        return true;
    case PageSetNavigation::eActionPreviousTemplate:
        selectPreviousTemplate(true);
        return true;
    default:
        return false;
    }
}

// Potis, encoders and pads do not navigate by default; false leaves the event to the caller.
bool IMapDeviceNavigationSupport::handleNavigationPoti(unsigned, float)
{
    return false;
}

bool IMapDeviceNavigationSupport::handleNavigationEncoder(unsigned, int)
{
    return false;
}

bool IMapDeviceNavigationSupport::handleNavigationPad(unsigned, ePadEventType)
{
    return false;
}

// False means there is no template or the page set is disabled. A page number out of range returns
// true: the button is used up although nothing changes.
bool IMapDeviceNavigationSupport::handlePageSetNavigation(unsigned pageSet, unsigned page)
{
    tAutoLock lock(*this, eLockWrite);
    ControllerMap* map = getCurMapUnlocked();
    if (map == nullptr || !map->getPagesOfTypeEnabled(pageSet))
        return false;
    const AssignmentMapCollBase* pages = map->getPages(pageSet, 0);
    if (pages == nullptr || page >= pages->getPageCount())
        return true;
    // The old page is remembered before the switch, so that onFocusLost is sent for it just when
    // the current page really became another one.
    const AssignmentMap* previous = map->getCurrentPage(pageSet, 0);
    map->selectPage(pageSet, 0, page);
    if (previous != nullptr && previous != map->getCurrentPage(pageSet, 0))
        onFocusLost(previous);
    // The write lock is still held here, so both the update and the page callback run under it.
    updateController(tUpdateData(eUpdatePage, pageSet));
    if (m_fnPageChanged)
        m_fnPageChanged(pageSet, true);
    return true;
}

bool IMapDeviceNavigationSupport::getElementPageSetNavigationInfos(ControlType, unsigned,
                                                                   PageSetNavigation&) const
{
    return false;
}

bool IMapDeviceNavigationSupport::isShiftPressed(unsigned section) const
{
    const RegistrationInfo* info = findRegistration(section, kMapPropShiftMode);
    return info != nullptr && info->m_bPressed.load();
}

bool IMapDeviceNavigationSupport::isDeckPressed(unsigned section) const
{
    const RegistrationInfo* info = findRegistration(section, kMapPropDeckState);
    return info != nullptr && info->m_bPressed.load();
}

// An unregistered property changes no flag, but the other section can still be marked for an
// update. The mark is only ever raised here, never cleared.
void IMapDeviceNavigationSupport::setState(unsigned section, std::uint32_t property, bool pressed)
{
    if (const RegistrationInfo* info = findRegistration(section, property))
        info->m_bPressed = pressed;
    if (hasSeveralSectionRegistrations() && section != getCurrentDeviceSection())
        setOtherSectionNeedsUpdate(true);
}

void IMapDeviceNavigationSupport::setShiftPressed(unsigned section, bool pressed)
{
    setState(section, kMapPropShiftMode, pressed);
}

void IMapDeviceNavigationSupport::setDeckPressed(unsigned section, bool pressed)
{
    setState(section, kMapPropDeckState, pressed);
}

// Clears one property in all sections. A device with registrations in several sections is marked
// for update even if the flag was already off.
void IMapDeviceNavigationSupport::resetStates(std::uint32_t property)
{
    for (const auto& section : m_mapRegistrations)
    {
        for (const RegistrationInfo& info : section.second)
        {
            if (info.m_eProperty != property)
                continue;
            info.m_bPressed = false;
            if (hasSeveralSectionRegistrations())
                setOtherSectionNeedsUpdate(true);
        }
    }
}

void IMapDeviceNavigationSupport::resetShiftState()
{
    resetStates(kMapPropShiftMode);
}

void IMapDeviceNavigationSupport::resetDeckState()
{
    resetStates(kMapPropDeckState);
}

// Packs the deck flags into one integer, the first one visited ending up in the highest bit. With
// two decks, on then off, bits goes from 0 to 1 to 2.
void IMapDeviceNavigationSupport::updateDeckState()
{
    unsigned bits = 0;
    for (const auto& section : m_mapRegistrations)
    {
        for (const RegistrationInfo& info : section.second)
        {
            if (info.m_eProperty == kMapPropDeckState)
                bits = bits * 2 + (info.m_bPressed.load() ? 1u : 0u);
        }
    }
    setTemplateIntegerProperty(kMapPropDeckState, bits, 0);
}

void IMapDeviceNavigationSupport::resetNavigationState()
{
    // Just a momentary shift is released; a toggled shift is a setting that stays until the button
    // is pressed again. The page mapping is refreshed in both cases.
    if (isMomentaryShiftMode())
    {
        resetShiftState();
        setOtherSectionNeedsUpdate(true);
    }
    updatePageMappingState();
}

// Deck counts 2 and shift counts 1, so deck with shift gives page 3 and neither gives page 0.
unsigned IMapDeviceNavigationSupport::getPageIndexFromNavigationState(unsigned section) const
{
    return (isDeckPressed(section) ? 2u : 0u) + (isShiftPressed(section) ? 1u : 0u);
}

// The inverse of getPageIndexFromNavigationState: index 2 sets deck and clears shift. Pages above
// 3 cannot be expressed by two buttons and leave both states alone.
void IMapDeviceNavigationSupport::updateShiftDeckStatesFromPageIndex(unsigned section,
                                                                     unsigned long pageIndex)
{
    if (pageIndex > 3)
        return;
    setShiftPressed(section, (pageIndex & 1u) != 0);
    setDeckPressed(section, (pageIndex & 2u) != 0);
}

void IMapDeviceNavigationSupport::updatePageSetIndexOfDeviceSection(ControllerMap* map, unsigned section,
                                                                    unsigned pageSet)
{
    if (map == nullptr)
        return;
    AssignmentMapCollBase* pages = map->getPagesWritable(pageSet, section);
    if (pages == nullptr)
        return;
    // A page set may have fewer pages than the buttons can address. With two pages, deck alone
    // asks for index 2 and falls back to page 0.
    const unsigned index = getPageIndexFromNavigationState(section);
    pages->setCurrentPage(index < pages->getPageCount() ? pages->getPageAtIndex(index)
                                                        : pages->getPageAtIndex(0));
}

} // namespace VX::HWL2
