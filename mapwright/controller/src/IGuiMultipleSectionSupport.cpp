/*
 * Shows one device section at a time within a single widget. The central step is
 * switchToWidgetForSection: it moves the current section, shows and enables the elements filed
 * under it, hides the rest and swaps the active page menus. A pick in the navigation widget
 * arrives there through a signal and goes on to the model, while showDeviceSection takes the
 * opposite route and moves the strip's selection instead. The registries of elements and page
 * menus are reached through accessors and keyed by section, so the current section decides what
 * each lookup finds.
 */
#include "vx/mapwright/IGuiMultipleSectionSupport.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/INavigationWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace VX
{

namespace
{

constexpr const char* s_strSectionAttribute = "section";

// Sections count from 0 in the code and from 1 in the attribute: section 0 becomes "S1", section 3
// becomes "S4".
std::string sectionName(unsigned section)
{
    return "S" + std::to_string(section + 1);
}

} // namespace

IGuiMultipleSectionSupport::~IGuiMultipleSectionSupport()
{
    // The connected lambda holds a bare this, and others may keep the navigation widget alive
    // longer, so the connection is cut before this object goes.
    m_aNavigationConnection.disconnect();
    m_pNavigation.reset();
}

// Null takes the strip away and leaves nothing connected. The handler does not update the
// navigation, because the strip itself is where the selection came from.
void IGuiMultipleSectionSupport::setNavigationWidget(const std::shared_ptr<INavigationWidget>& navigation)
{
    m_aNavigationConnection.disconnect();
    m_pNavigation = navigation;
    if (!navigation)
        return;
    // The connection goes with the picture.
    m_aNavigationConnection = navigation->sigSectionSelected.connect(
        [this](std::uint32_t section) { switchToWidgetForSection(section, true, false, false); });
}

bool IGuiMultipleSectionSupport::useAutoSelectionFrameForAssignment(const std::string&) const
{
    return false;
}

void IGuiMultipleSectionSupport::raiseNavigationWidget()
{
    if (!m_pNavigation)
        return;
    // Starts at 0, so the strip ends at 1 or higher: children at 2 and 5 put it at 6.
    std::int32_t top = 0;
    for (const auto& child : getChildren())
        top = std::max(top, child->getZIndex());
    m_pNavigation->setZIndex(top + 1);
}

// The section itself has not changed here, so force is needed to make the switch run through all
// elements and menus again.
void IGuiMultipleSectionSupport::insertBoxDragger()
{
    ControllerWidget::insertBoxDragger();
    updateCurrentSectionWidget(true, true);
}

void IGuiMultipleSectionSupport::showDeviceSection(unsigned section)
{
    switchToWidgetForSection(section, false, true, false);
}

// Gives the first menu of the current section that has a size and is really on show, or null if
// there is none. The result is a bare pointer to a menu the registry owns, so it is not for
// keeping.
const TWL::Widget* IGuiMultipleSectionSupport::getSectionHeading() const
{
    const auto section = getPageMenuRegistry().find(getCurrentSection());
    if (section == getPageMenuRegistry().end())
        return nullptr;
    for (const auto& [set, menu] : section->second)
    {
        if (!menu || menu->getSize().x <= 0 || menu->getSize().y <= 0)
            continue;
        bool shows = true;
        // One hidden or inactive ancestor is enough to rule the menu out. The walk ends at this
        // widget, whose own state is not tested.
        for (const TWL::Widget* w = menu.get(); shows && w != nullptr && w != this; w = w->getParent().get())
            shows = w->isActive() && w->isVisible();
        if (shows)
            return menu.get();
    }
    return nullptr;
}

void IGuiMultipleSectionSupport::followScrolledView(const GP::Point& offset)
{
    if (!m_pNavigation || !m_pNavigation->isNoAlign())
        return;
    // The strip's place at rest is its style's.
    const int x = m_pNavigation->getStyleProperty<int>("x", 0);
    // Worked out from the style's x and not from the present position, so repeated calls do not
    // add up: style x 10 and offset 40 give 50 each time. The height stays as it is.
    const GP::Point at{x + offset.x, m_pNavigation->getPos().y};
    if (at != m_pNavigation->getPos())
    {
        m_pNavigation->setPos(at);
        setInvalid();
    }
}

std::shared_ptr<TWL::ButtonMenu> IGuiMultipleSectionSupport::getPageMenu(unsigned pageSet)
{
    return getAssignablePageMenuForPageSet(pageSet, getCurrentSection());
}

void IGuiMultipleSectionSupport::setPageMenu(const std::shared_ptr<TWL::ButtonMenu>& menu, unsigned pageSet,
                                             unsigned section, bool active)
{
    filePageMenu(menu, pageSet, section, active);
}

void IGuiMultipleSectionSupport::updatePageEntries(unsigned key)
{
    relabelPageEntries(key);
    updateCurrentSectionWidget(true, false);
}

// Without force this leaves elements and menus alone, since the section asked for is already the
// current one; only the attribute and, if wanted, the strip are refreshed.
void IGuiMultipleSectionSupport::updateCurrentSectionWidget(bool updateNavigation, bool force)
{
    updateGuiSectionAttribute();
    switchToWidgetForSection(getCurrentSection(), false, updateNavigation, force);
}

void IGuiMultipleSectionSupport::updateGuiSectionAttribute()
{
    setAttribute(s_strSectionAttribute, sectionName(getCurrentSection()));
    setStyleSheetChanged();
    setInvalid();
    setAlign();
}

// Without a model, with a section out of range, or with the current section and no force, nothing
// is switched.
void IGuiMultipleSectionSupport::switchToWidgetForSection(unsigned section, bool selectInModel,
                                                          bool updateNavigation, bool force)
{
    Model* model = getModel();
    if (model != nullptr && section < model->getNumberOfDeviceSections() &&
        (section != getCurrentSection() || force))
    {
        // The old menus are looked up by the current section, so they must be turned off before it
        // changes. In a forced switch to the same section they go off here and on again below.
        const unsigned pageSets = model->getNumberOfPageSets();
        for (unsigned set = 0; set < pageSets; ++set)
            if (const std::shared_ptr<TWL::ButtonMenu>& menu =
                    getAssignablePageMenuForPageSet(set, getCurrentSection()))
            {
                menu->setActive(false);
                menu->setStyleSheetChanged();
            }

        setCurrentSection(section);
        updateGuiSectionAttribute();

        // Ascending: an element filed under several sections ends in the state of the highest.
        for (const auto& [filedSection, keys] : getElementRegistry())
        {
            const bool current = filedSection == section;
            for (const auto& [key, elements] : keys)
                for (const auto& [name, element] : elements)
                {
                    element->setVisible(current);
                    element->setEnabled(current);
                }
        }

        for (unsigned set = 0; set < pageSets; ++set)
            if (const std::shared_ptr<TWL::ButtonMenu>& menu = getAssignablePageMenuForPageSet(set, section))
            {
                menu->setAttribute(s_strSectionAttribute, sectionName(section));
                menu->setActive(true);
                menu->setStyleSheetChanged();
            }

        // The model is told last, when the widget already shows the new section, and only if it is
        // not there yet.
        if (selectInModel && model->getCurrentDeviceSection() != section)
            model->selectDeviceSection(section);
    }
    // Also reached when the switch was refused, so the strip falls back to the section that is
    // really shown.
    if (updateNavigation && m_pNavigation)
        m_pNavigation->setSelectedSection(getCurrentSection(), true);
}

} // namespace VX
