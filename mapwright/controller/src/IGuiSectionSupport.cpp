/*
 * Works on the elements and page menus filed by section, for widgets with one or several sections.
 * Selection marks and label visibility touch the current section only, so elements of other
 * sections keep their state. The single-section variant takes its page menu from the section the
 * model has selected and passes filing and relabelling to the shared helpers.
 */
#include "vx/mapwright/IGuiSectionSupport.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

namespace
{

constexpr const char* s_strSelectedAttribute = "selected";

} // namespace

IGuiSectionSupport::~IGuiSectionSupport() = default;

// Marks the first element of that name and stops; an unknown name changes nothing. An earlier mark
// stays until deselectAssignment clears it.
void IGuiSectionSupport::selectAssignment(const std::string& name)
{
    if (const auto* keys = getSectionElements(getCurrentSection()))
        for (const auto& [key, elements] : *keys)
        {
            const auto it = elements.find(name);
            if (it != elements.end())
            {
                it->second->setAttribute(s_strSelectedAttribute, "true");
                return;
            }
        }
}

// Writes "false" to every element of the section, since which one was marked is not stored here.
void IGuiSectionSupport::deselectAssignment()
{
    if (const auto* keys = getSectionElements(getCurrentSection()))
        for (const auto& [key, elements] : *keys)
            for (const auto& [name, element] : elements)
                element->setAttribute(s_strSelectedAttribute, "false");
}

void IGuiSectionSupport::setLabelVisibility(bool show)
{
    if (const auto* keys = getSectionElements(getCurrentSection()))
        for (const auto& [key, elements] : *keys)
            for (const auto& [name, element] : elements)
                applyLabelVisibility(*element, show);
}

void IGuiSectionSupport::filePageMenu(const std::shared_ptr<TWL::ButtonMenu>& menu, unsigned pageSet,
                                      unsigned section, bool active)
{
    // The lookup hands out the registry's slot itself, so this replaces the menu filed there, and
    // null empties the slot.
    getAssignablePageMenuForPageSet(pageSet, section) = menu;
    if (menu)
        menu->setActive(active);
}

void IGuiSectionSupport::relabelPageEntries(unsigned key)
{
    // The element's name in the registry is its assignment name, which the model turns into the
    // label. Without a model the old labels stay.
    if (const Model* model = getModel())
        for (const auto& [name, element] : getAssignablePageElementsForPageSet(key, getCurrentSection()))
            element->setLabelText(model->getAssignmentLabel(name));
}

IGuiSingleSectionSupport::~IGuiSingleSectionSupport() = default;

std::shared_ptr<TWL::ButtonMenu> IGuiSingleSectionSupport::getPageMenu(unsigned pageSet)
{
    const Model* model = getModel();
    // Asks for the model's section, not getCurrentSection, so the menu follows the model's
    // selection directly.
    return model != nullptr ? getAssignablePageMenuForPageSet(pageSet, model->getCurrentDeviceSection())
                            : nullptr;
}

void IGuiSingleSectionSupport::setPageMenu(const std::shared_ptr<TWL::ButtonMenu>& menu, unsigned pageSet,
                                           unsigned section, bool active)
{
    filePageMenu(menu, pageSet, section, active);
}

void IGuiSingleSectionSupport::updatePageEntries(unsigned key)
{
    relabelPageEntries(key);
}

} // namespace VX
