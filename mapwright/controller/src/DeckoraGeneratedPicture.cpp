/*
 * Holds the steps shared by generated pictures: styling a control and its panel, adding the page
 * menu, and updating whole element maps for selection, label visibility and label text.
 * styleGeneratedControl sets the "page" and "selected" attributes; the select and deselect
 * functions later change only "selected".
 */
#include "vx/mapwright/DeckoraGeneratedPicture.h"

#include "vx/gp/StringUtil.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControlDisplayName.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/SelectableTextEdit.h"

namespace VX::DETAIL
{

const char* const s_szGeneratedTemplatePage = "<Page>";
const char* const s_szGeneratedPage = "Page";

std::shared_ptr<AssignableWidgetBase> styleGeneratedControl(const std::shared_ptr<IAssignable>& control,
                                                            const std::string& name, const char* page,
                                                            const Model* model)
{
    // A null control or one of another kind gives null back, and nothing is styled.
    auto widget = std::dynamic_pointer_cast<AssignableWidgetBase>(control);
    if (!widget)
        return nullptr;
    // The control's name, reduced to ASCII, doubles as its style class, so renaming a control also
    // changes which style it asks for.
    const std::string styleClass = GP::StringUtil::toAscii(name);
    widget->style(TWL::eAlignRightToLeft, styleClass.c_str());
    // The label takes the room right of the drawing: at the toolkit's least width it showed "CC" of
    // "CC 16".
    widget->setFlex(widget->getTextEdit());
    widget->setAttribute("page", page);
    widget->setAttribute("selected", "false");
    // The skin writes the name beside the control's drawing, the label below it.
    if (model != nullptr)
        widget->setCaption(getPictureCaption(model->getReadableAssignmentName(name)));
    return widget;
}

void styleGeneratedPanel(TWL::Bar& panel, int width, int height, const char* model)
{
    panel.style(TWL::eAlignTopToBottom, "SubPanel");
    panel.setAttribute("model", model);
    panel.setSize(GP::Point{width, height});
}

std::shared_ptr<TWL::ButtonMenu> insertGeneratedPageMenu(const std::shared_ptr<TWL::Bar>& panel)
{
    auto menu = std::make_shared<TWL::ButtonMenu>();
    panel->insertChild(menu, "PageSelectionMenu");
    menu->style("Page", "PageSelectionStyle");
    return menu;
}

// Marks the named element and leaves the others as they are: to move a selection, call
// deselectGeneratedElements first. A name that is not in the map changes nothing.
void selectGeneratedElement(const tGeneratedElements& elements, const std::string& name)
{
    auto found = elements.find(name);
    if (found != elements.end())
        found->second->setAttribute("selected", "true");
}

void deselectGeneratedElements(const tGeneratedElements& elements)
{
    for (const auto& [id, element] : elements)
        element->setAttribute("selected", "false");
}

void setGeneratedLabelVisibility(const tGeneratedElements& elements, bool show)
{
    for (const auto& [id, element] : elements)
        applyLabelVisibility(*element, show);
}

// The map's key is the name the model is asked for, so it must be the element's assignment name.
void relabelGeneratedElements(const tGeneratedPageElements& elements, const Model& model)
{
    for (const auto& [id, element] : elements)
        element->setLabelText(model.getAssignmentLabel(id));
}

} // namespace VX::DETAIL
