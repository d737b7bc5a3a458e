/*
 * Builds the M4 picture by hand and keeps track of the elements that show their selection
 * themselves. The constructor nests the panels, adds the page menu and then fills the item panel
 * strip by strip. insertM4Element makes one element and applies a row of style classes to its
 * parts; insertSelfSelectingElement does the same and also files the element in
 * m_vecSelfSelecting. The selection methods walk that list, comparing assignment names.
 */
#include "vx/mapwright/DeckoraTrelkinM4Widget.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/TextEdit.h"

namespace VX
{

namespace
{

// A null class leaves the part's style as it is, so a style row can hold nullptr for parts it does
// not style, as the crossfader's row does for its control.
void setStyleClass(TWL::Widget* widget, const char* styleClass)
{
    if (widget != nullptr && styleClass != nullptr)
        widget->setStyle(styleClass);
}

} // namespace

DeckoraTrelkinM4Widget::DeckoraTrelkinM4Widget(Model* model)
    : ControllerWidget(model), IGuiSinglePageSupport(model), m_pModel(model)
{
    style(TWL::eAlignTopToBottom, "Group");
    m_pMainPanel = DETAIL::insertPanel(*this, "MainPanel", TWL::eAlignTopToBottom, "SubPanel",
                                       DETAIL::ePanelSizing::eBreadthMaxAndLengthByExtent);
    auto menuPanel = DETAIL::insertPanel(*m_pMainPanel, "MenuPanel", TWL::eAlignTopToBottom, "SubPanel",
                                         DETAIL::ePanelSizing::eBreadthMaxAndLengthByExtent);

    m_pPageMenu = std::make_shared<TWL::ButtonMenu>();
    menuPanel->insertChild(m_pPageMenu, "PageSelectionMenu");
    m_pPageMenu->style("Page1", "GVXPageSelectionStyle");
    // The handler is kept by the menu's own signal. Capturing the shared pointer there would make
    // the menu own itself, and it would not be freed.
    std::weak_ptr<TWL::ButtonMenu> weakMenu = m_pPageMenu;
    // The menu is the picture's child: the picture is there whenever it opens. Each opening lists the
    // pages as they are then.
    m_pPageMenu->connect<TWL::ButtonMenu::eSignalOpening>([this, weakMenu]()
                                                          { setupPageMenuEntries(0, weakMenu); });

    m_pItemPanel = DETAIL::insertPanel(*menuPanel, "ItemPanel", TWL::eAlignLeftToRight, "SubPanel",
                                       DETAIL::ePanelSizing::eBreadthMaxAndLengthByExtent);
    // The item panel runs left to right, so the order of these five calls is the order of the
    // strips, mirrored around the middle one. The panel must exist first, because the strips are
    // inserted into it.
    createFXPanel(true);
    createEqFilterPanel(true);
    createMiddlePanel();
    createEqFilterPanel(false);
    createFXPanel(false);
    DETAIL::showControlNames(*this, model);
    insertBoxDragger();
}

DeckoraTrelkinM4Widget::~DeckoraTrelkinM4Widget()
{
    // The body runs before members and bases are destroyed, so the page entries can still be
    // reached here. Elements are let go first, then the inner panel, the outer panel and the menu.
    m_vecSelfSelecting.clear();
    m_pItemPanel.reset();
    m_pMainPanel.reset();
    m_pPageMenu.reset();
    getPageEntries().clear();
}

// False for a name carried by a self-selecting element, since that element shows the selection
// through its own state; true for other names, including unknown ones.
bool DeckoraTrelkinM4Widget::useAutoSelectionFrameForAssignment(const std::string& name) const
{
    for (const auto& element : m_vecSelfSelecting)
        if (element->getAssignmentName() == name)
            return false;
    return true;
}

// Selects each listed element with this name and leaves the others as they are, so moving the
// selection takes a deselectAssignment first. A name not in the list changes nothing.
void DeckoraTrelkinM4Widget::selectAssignment(const std::string& name)
{
    for (const auto& element : m_vecSelfSelecting)
        if (element->getAssignmentName() == name)
            element->setSelected(true);
}

void DeckoraTrelkinM4Widget::deselectAssignment()
{
    for (const auto& element : m_vecSelfSelecting)
        element->setSelected(false);
}

void DeckoraTrelkinM4Widget::updatePageEntries(unsigned pageSet)
{
    // The qualified name matters: a plain call would reach this override again and recurse without
    // end.
    IGuiSinglePageSupport::updatePageEntries(pageSet);
}

// The picture has one menu, so the page set is ignored.
std::shared_ptr<TWL::ButtonMenu> DeckoraTrelkinM4Widget::getPageMenu(unsigned)
{
    return m_pPageMenu;
}

std::shared_ptr<AssignableWidgetBase>
DeckoraTrelkinM4Widget::insertM4Element(const std::shared_ptr<TWL::Bar>& parent, const char* name,
                                        const char* childName, eElementKind kind,
                                        TWL::eWidgetAlignment alignment, const tElementStyle& style)
{
    const std::shared_ptr<IAssignable> made =
        kind == eElementKind::eButton
            ? insertAssignableWidget<TWL::Button>(parent, name, "", childName, alignment, true, false, false,
                                                  true, false)
            : insertAssignableWidgetSimple(parent, name, childName, alignment, true, false, false, true,
                                           false);
    auto element = std::dynamic_pointer_cast<AssignableWidgetBase>(made);
    // Without an assignable element there is nothing to style, and the caller gets null.
    if (!element)
        return nullptr;
    setStyleClass(element.get(), style.bar);
    const auto& label = element->getTextEdit();
    setStyleClass(label.get(), style.label);
    if (label)
    {
        setStyleClass(label->getButton().get(), style.labelFace);
        setStyleClass(label->getTextEdit().get(), style.labelEditor);
    }
    // Only an element whose control is a button gets the control class; for other elements
    // style.control has no effect.
    if (auto button = std::dynamic_pointer_cast<AssignableWidget<TWL::Button>>(element))
        setStyleClass(button->getControl().get(), style.control);
    return element;
}

void DeckoraTrelkinM4Widget::insertSelfSelectingElement(const std::shared_ptr<TWL::Bar>& parent,
                                                        const char* name, const char* childName,
                                                        TWL::eWidgetAlignment alignment,
                                                        const tElementStyle& style)
{
    auto element = std::dynamic_pointer_cast<AssignableWidget<TWL::Button>>(
        insertM4Element(parent, name, childName, eElementKind::eButton, alignment, style));
    // The list shares ownership of the element until the destructor clears it.
    if (element)
        m_vecSelfSelecting.push_back(element);
}

} // namespace VX
