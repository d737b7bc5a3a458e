/*
 * Gives hand-built pictures their page menu, shift switch, panels and control names. The menu and
 * the switch stay null until their insert methods run. A shift press changes the page of set 0 in
 * the model, and showShiftState copies the model's page back to the switch, so the model holds the
 * real state. The functions in DETAIL work on the widget tree and keep nothing themselves.
 */
#include "vx/mapwright/DeckoraHandBuiltPicture.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControlDisplayName.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/Switcher.h"

namespace VX
{

DeckoraHandBuiltWidget::DeckoraHandBuiltWidget(Model* model)
    : ControllerWidget(model), IGuiSinglePageSupport(model), m_pModel(model)
{
}

DeckoraHandBuiltWidget::~DeckoraHandBuiltWidget()
{
    m_pShiftButton.reset();
    m_pPageMenu.reset();
}

std::shared_ptr<TWL::ButtonMenu> DeckoraHandBuiltWidget::getPageMenu(unsigned)
{
    return m_pPageMenu;
}

// Page 0 goes to 1 and each other page goes back to 0: from page 3 a press selects 0, not 4.
void DeckoraHandBuiltWidget::onShiftButton()
{
    if (m_pModel != nullptr)
        m_pModel->selectPage(0, m_pModel->getSelectedPageIndex(0) == 0 ? 1 : 0);
}

void DeckoraHandBuiltWidget::insertPageMenu(TWL::Widget& parent, const std::string& caption,
                                            const char* styleClass)
{
    m_pPageMenu = std::make_shared<TWL::ButtonMenu>();
    parent.insertChild(m_pPageMenu, "PageSelectionMenu");
    m_pPageMenu->style(caption, styleClass);
    // The menu belongs to the picture's tree: the picture is there whenever the menu opens.
    m_pPageMenu->connect<TWL::ButtonMenu::eSignalOpening>([this]() { setupPageMenuEntries(0, m_pPageMenu); });
}

void DeckoraHandBuiltWidget::insertShiftSwitch(TWL::Widget& parent, const std::string& text,
                                               const char* styleClass)
{
    m_pShiftButton = std::make_shared<TWL::Switcher>();
    parent.insertChild(m_pShiftButton, "ShiftButton");
    m_pShiftButton->style(text, 0, 2, styleClass);
    m_pShiftButton->setEnabled(true);
    // The picture's rubber-band box lies over it: the box leaves presses on such widgets to them.
    m_pShiftButton->setAttribute("mouseInput", "true");
    m_pShiftButton->connect<TWL::Switcher::eSignalChanged>([this](int) { onShiftButton(); });
}

void DeckoraHandBuiltWidget::showShiftState()
{
    // Does nothing before insertShiftSwitch has run. Without a model the switch shows as not
    // selected.
    if (m_pShiftButton)
        m_pShiftButton->setSelected(m_pModel != nullptr && m_pModel->getSelectedPageIndex(0) != 0);
}

namespace DETAIL
{

// The sizing is applied after style; a value other than the two tested leaves the panel as style
// set it.
std::shared_ptr<TWL::Bar> insertPanel(TWL::Widget& parent, const std::string& name,
                                      TWL::eWidgetAlignment alignment, const char* styleClass,
                                      ePanelSizing sizing)
{
    auto panel = std::make_shared<TWL::Bar>();
    parent.insertChild(panel, name);
    panel->style(alignment, styleClass);
    if (sizing == ePanelSizing::eBreadthMaxAndLengthByExtent)
        panel->styleBreathMaxAndLengthByExtent();
    else if (sizing == ePanelSizing::eLengthByExtent)
        panel->styleLengthByExtent();
    return panel;
}

// Walks down through the containers and puts a name label into each assignable element, whose own
// children are not searched. It does not look for a label already there, so a second call on the
// same picture adds a second one.
void showControlNames(TWL::Widget& picture, const Model* model)
{
    if (model == nullptr)
        return;
    for (const auto& child : picture.getChildren())
    {
        auto* element = dynamic_cast<AssignableWidgetBase*>(child.get());
        if (element == nullptr)
        {
            showControlNames(*child, model);
            continue;
        }
        auto name = std::make_shared<TWL::Label>();
        name->style(getPictureCaption(model->getReadableAssignmentName(element->getAssignmentName())),
                    "PictureName");
        name->setEnabled(false);
        element->insertChild(name, "Name");
    }
}

// Searches direct children only and needs both the id "Name", which showControlNames gives, and
// the label type; otherwise the result is null.
const TWL::Label* getControlNameLabel(const TWL::Widget& element)
{
    for (const auto& child : element.getChildren())
        if (child->getId().str() == "Name")
            if (const auto* label = dynamic_cast<const TWL::Label*>(child.get()))
                return label;
    return nullptr;
}

} // namespace DETAIL
} // namespace VX
