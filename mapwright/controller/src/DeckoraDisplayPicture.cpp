/*
 * Builds the frame of a picture with three sections: a navigation widget and a main panel that
 * holds the section panels and one page menu. The constructor makes these two children,
 * createMainPanel fills the panel, insertSectionElement adds controls to it, and finishFrame
 * raises the navigation and then inserts the box dragger. The current section is published as the
 * panel's "section" attribute.
 */
#include "vx/mapwright/DeckoraDisplayPicture.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

namespace
{

constexpr unsigned s_nDisplayPageSet = 0;
constexpr unsigned s_nDisplayLeftDeck = 0;
constexpr unsigned s_nDisplayRightDeck = 2;

// Sections count from 0 but their names from 1: section 0 gives "S1", section 2 gives "S3".
std::string displaySectionName(unsigned section)
{
    return "S" + std::to_string(section + 1);
}

} // namespace

DeckoraDisplayPicture::DeckoraDisplayPicture(Model* model)
    : IGuiMultipleSectionSupport(model), m_pModel(model)
{
    style(TWL::eAlignTopToBottom, "Group");
    auto navigation = std::make_shared<ThreeEqualSectionsNavigationWidget>();
    // A section picked there becomes current and the model follows (the base keeps the connection).
    setNavigationWidget(navigation);
    insertChild(navigation, "WidgetNavi");
    navigation->style(TWL::eAlignTopToBottom, nullptr);
    m_pMainPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pMainPanel, "MainPanel");
}

DeckoraDisplayPicture::~DeckoraDisplayPicture()
{
    m_pMainPanel.reset();
}

void DeckoraDisplayPicture::updateGuiSectionAttribute()
{
    // The panel is null until the constructor makes it, after the navigation widget is set, and
    // again once the destructor resets it.
    if (m_pMainPanel)
        m_pMainPanel->setAttribute("section", displaySectionName(getCurrentSection()));
}

void DeckoraDisplayPicture::createMainPanel(const GP::Point& size)
{
    m_pMainPanel->style(TWL::eAlignTopToBottom, "SubPanel");
    m_pMainPanel->setSize(size);
    createPanelForSection1();
    createPanelForSection2();
    createPanelForSection3();

    std::shared_ptr<TWL::ButtonMenu> menu = DETAIL::insertGeneratedPageMenu(m_pMainPanel);
    // Weak, because the menu's own signal keeps the lambda: a shared pointer there would make the
    // menu hold itself alive.
    std::weak_ptr<TWL::ButtonMenu> weakMenu = menu;
    // The menu lives in the picture's tree: it cannot call a picture that is gone.
    menu->connect<TWL::ButtonMenu::eSignalOpening>([this, weakMenu]()
                                                   { setupPageMenuEntries(s_nDisplayPageSet, weakMenu); });
    // One menu serves both decks; the mixer has none.
    menu->setAttribute("section", displaySectionName(s_nDisplayLeftDeck));
    setPageMenu(menu, s_nDisplayPageSet, s_nDisplayLeftDeck, true);
    // The second registration overwrites the attribute, so the menu is left with "S3".
    menu->setAttribute("section", displaySectionName(s_nDisplayRightDeck));
    setPageMenu(menu, s_nDisplayPageSet, s_nDisplayRightDeck, true);
}

void DeckoraDisplayPicture::finishFrame()
{
    raiseNavigationWidget();
    insertBoxDragger();
}

void DeckoraDisplayPicture::insertSectionElement(unsigned section, unsigned key, const std::string& controlId)
{
    DETAIL::styleGeneratedControl(insertAssignableWidgetForSection(section, key, m_pMainPanel, controlId, "",
                                                                   "AssignableButton",
                                                                   TWL::eAlignTopToBottom),
                                  controlId, DETAIL::s_szGeneratedTemplatePage, getModel());
}

} // namespace VX
