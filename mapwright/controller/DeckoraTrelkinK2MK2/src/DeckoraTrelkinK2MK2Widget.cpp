/*
 * Draws the unit as one fixed-size panel with a page menu and a flat list of buttons, one per id
 * in the control table. The constructor creates the panel, and createMainPanel fills it and files
 * each control under its id in two maps. The selection and label visibility methods work on the
 * widget map, and updatePageEntries works on the assignable map. Both maps are filled only during
 * construction, so the later methods rely on the same fixed set of controls.
 */
#include "vx/mapwright/DeckoraTrelkinK2MK2Widget.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

namespace
{

namespace K2MK2 = HWL2::Deckora::TrelkinK2MK2;

/// Left deck and centre, then the right deck, which the device lists in its own order.
const char* const s_aK2MK2Controls[] = {K2MK2::BUTTON_FXON_LEFT_ID,
                                        K2MK2::BUTTON_FX1B_LEFT_ID,
                                        K2MK2::BUTTON_FX2B_LEFT_ID,
                                        K2MK2::BUTTON_FX3B_LEFT_ID,
                                        K2MK2::POTI_DRYWETK_LEFT_ID,
                                        K2MK2::POTI_FX1K_LEFT_ID,
                                        K2MK2::POTI_FX2K_LEFT_ID,
                                        K2MK2::POTI_FX3K_LEFT_ID,
                                        K2MK2::BUTTON_FXASSIGN1_LEFT_ID,
                                        K2MK2::BUTTON_FXASSIGN2_LEFT_ID,
                                        K2MK2::LEDCHAIN_FX1LED_LEFT_ID,
                                        K2MK2::LEDCHAIN_FX2LED_LEFT_ID,
                                        K2MK2::LEDCHAIN_7_SEGMENT_LEFT_ID,
                                        K2MK2::DIAL_LOOPT_LEFT_ID,
                                        K2MK2::BUTTON_LOAD_LEFT_ID,
                                        K2MK2::BUTTON_HOTCUE1_LEFT_ID,
                                        K2MK2::BUTTON_HOTCUE2_LEFT_ID,
                                        K2MK2::BUTTON_HOTCUE3_LEFT_ID,
                                        K2MK2::BUTTON_HOTCUE4_LEFT_ID,
                                        K2MK2::BUTTON_MACRO_LEFT_ID,
                                        K2MK2::BUTTON_SYNC_LEFT_ID,
                                        K2MK2::BUTTON_CUE_LEFT_ID,
                                        K2MK2::BUTTON_PLAY_LEFT_ID,
                                        K2MK2::DIAL_BROWSET_ID,
                                        K2MK2::TOUCHSTRIP_ID,
                                        K2MK2::POTI_DRYWETK_RIGHT_ID,
                                        K2MK2::POTI_FX1K_RIGHT_ID,
                                        K2MK2::POTI_FX2K_RIGHT_ID,
                                        K2MK2::POTI_FX3K_RIGHT_ID,
                                        K2MK2::BUTTON_FXON_RIGHT_ID,
                                        K2MK2::BUTTON_FX1B_RIGHT_ID,
                                        K2MK2::BUTTON_FX2B_RIGHT_ID,
                                        K2MK2::BUTTON_FX3B_RIGHT_ID,
                                        K2MK2::LEDCHAIN_FX1LED_RIGHT_ID,
                                        K2MK2::LEDCHAIN_FX2LED_RIGHT_ID,
                                        K2MK2::BUTTON_FXASSIGN1_RIGHT_ID,
                                        K2MK2::BUTTON_FXASSIGN2_RIGHT_ID,
                                        K2MK2::LEDCHAIN_7_SEGMENT_RIGHT_ID,
                                        K2MK2::BUTTON_LOAD_RIGHT_ID,
                                        K2MK2::DIAL_LOOPT_RIGHT_ID,
                                        K2MK2::BUTTON_HOTCUE1_RIGHT_ID,
                                        K2MK2::BUTTON_HOTCUE2_RIGHT_ID,
                                        K2MK2::BUTTON_HOTCUE3_RIGHT_ID,
                                        K2MK2::BUTTON_HOTCUE4_RIGHT_ID,
                                        K2MK2::BUTTON_MACRO_RIGHT_ID,
                                        K2MK2::BUTTON_SYNC_RIGHT_ID,
                                        K2MK2::BUTTON_CUE_RIGHT_ID,
                                        K2MK2::BUTTON_PLAY_RIGHT_ID};

} // namespace

// The initialiser list sets m_pModel before the body runs. This matters because createMainPanel
// calls getModel() while the object is still under construction.
DeckoraTrelkinK2MK2Widget::DeckoraTrelkinK2MK2Widget(Model* model) : ControllerWidget(model), m_pModel(model)
{
    style(TWL::eAlignTopToBottom, "Group");
    m_pMainPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pMainPanel, "MainPanel");
    // Dereferences m_pMainPanel, so the panel has to be created first.
    createMainPanel();
    insertBoxDragger();
}

// The assignable map holds plain pointers that own nothing, so it is emptied before the widget map
// gives up its shared references.
DeckoraTrelkinK2MK2Widget::~DeckoraTrelkinK2MK2Widget()
{
    m_pMainPanel.reset();
    m_pPageMenu.reset();
    m_mapAssignables.clear();
    m_mapWidgets.clear();
}

// No automatic frame for any control, since selectAssignment marks the element itself through its
// "selected" attribute.
bool DeckoraTrelkinK2MK2Widget::useAutoSelectionFrameForAssignment(const std::string&) const
{
    return false;
}

bool DeckoraTrelkinK2MK2Widget::wantsSelectionHandling(const std::string&) const
{
    return true;
}

// Marks one more control and leaves earlier marks alone, so moving the selection takes a call to
// deselectAssignment first. A name that is not in the map is ignored.
void DeckoraTrelkinK2MK2Widget::selectAssignment(const std::string& name)
{
    auto found = m_mapWidgets.find(name);
    if (found != m_mapWidgets.end())
        found->second->setAttribute("selected", "true");
}

void DeckoraTrelkinK2MK2Widget::deselectAssignment()
{
    // No record is kept of which control is selected, so the attribute is reset on all of them.
    for (auto& [name, widget] : m_mapWidgets)
        widget->setAttribute("selected", "false");
}

void DeckoraTrelkinK2MK2Widget::setLabelVisibility(bool show)
{
    for (auto& [name, widget] : m_mapWidgets)
        applyLabelVisibility(*widget, show);
}

bool DeckoraTrelkinK2MK2Widget::supportsLabelVisibility(const std::string&) const
{
    return true;
}

void DeckoraTrelkinK2MK2Widget::updatePageEntries(unsigned pageSet)
{
    // Without a model there are no labels to fetch, so the present texts stay as they are.
    if (pageSet != 0 || m_pModel == nullptr)
        return;
    for (auto& [name, assignable] : m_mapAssignables)
        assignable->setLabelText(m_pModel->getAssignmentLabel(name));
}

std::shared_ptr<TWL::ButtonMenu> DeckoraTrelkinK2MK2Widget::getPageMenu(unsigned)
{
    return m_pPageMenu;
}

// Called once, from the constructor. The menu goes in before the controls, and the controls follow
// in table order.
void DeckoraTrelkinK2MK2Widget::createMainPanel()
{
    DETAIL::styleGeneratedPanel(*m_pMainPanel, 327, 799, "K2MK2");
    m_pMainPanel->setNoAlign(true);
    m_pPageMenu = DETAIL::insertGeneratedPageMenu(m_pMainPanel);
    // The callback is stored by the menu itself. Capturing the shared pointer there would make the
    // menu own itself and never be freed, so the callback gets a weak one. It also captures this,
    // so it must not run once the widget is gone.
    std::weak_ptr<TWL::ButtonMenu> weakMenu = m_pPageMenu;
    m_pPageMenu->connect<TWL::ButtonMenu::eSignalOpening>([this, weakMenu]()
                                                          { setupPageMenuEntries(0, weakMenu); });
    for (const char* name : s_aK2MK2Controls)
    {
        // Dials, knobs, LED chains and the touch strip are inserted as buttons too; the control's
        // name is what tells them apart when styled below.
        auto assignable =
            insertAssignableWidget<TWL::Button>(m_pMainPanel, name, "", "AssignableButton",
                                                TWL::eAlignTopToBottom, false, false, false, true, false);
        auto widget = DETAIL::styleGeneratedControl(assignable, name, DETAIL::s_szGeneratedPage, getModel());
        // Both maps use the same key, so a control found in one is also in the other. An id listed
        // twice in the table would keep only its last element in each.
        m_mapAssignables[name] = assignable.get();
        m_mapWidgets[name] = widget;
    }
}

} // namespace VX
