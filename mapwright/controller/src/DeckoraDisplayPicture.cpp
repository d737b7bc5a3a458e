#include "vx/mapwright/DeckoraDisplayPicture.h"

#include "vx/gp/StringUtil.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"

#include <algorithm>
#include <cstdint>

namespace VX
{

namespace
{

constexpr unsigned s_nDisplayPageSet = 0;
constexpr unsigned s_nDisplayLeftDeck = 0;
constexpr unsigned s_nDisplayRightDeck = 2;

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

    auto menu = std::make_shared<TWL::ButtonMenu>();
    m_pMainPanel->insertChild(menu, "PageSelectionMenu");
    menu->style("Page", "PageSelectionStyle");
    std::weak_ptr<TWL::ButtonMenu> weakMenu = menu;
    // The menu lives in the picture's tree: it cannot call a picture that is gone.
    menu->connect<TWL::ButtonMenu::eSignalOpening>([this, weakMenu]()
                                                   { setupPageMenuEntries(s_nDisplayPageSet, weakMenu); });
    // One menu serves both decks; the mixer has none.
    menu->setAttribute("section", displaySectionName(s_nDisplayLeftDeck));
    setPageMenu(menu, s_nDisplayPageSet, s_nDisplayLeftDeck, true);
    menu->setAttribute("section", displaySectionName(s_nDisplayRightDeck));
    setPageMenu(menu, s_nDisplayPageSet, s_nDisplayRightDeck, true);
}

void DeckoraDisplayPicture::finishFrame()
{
    // The strip goes above its siblings, the box to come included. Raised here by its z index: the picture
    // is not yet owned by a shared pointer, so the strip cannot reach it as its parent (`toFront` would do
    // nothing); the box's insertion renews the picture's order.
    if (const std::shared_ptr<INavigationWidget>& navigation = getNavigationWidget())
    {
        std::int32_t top = 0;
        for (const auto& child : getChildren())
            top = std::max(top, child->getZIndex());
        navigation->setZIndex(top + 1);
    }
    insertBoxDragger();
}

void DeckoraDisplayPicture::insertSectionElement(unsigned section, unsigned key, const std::string& controlId)
{
    auto element = std::dynamic_pointer_cast<AssignableWidgetBase>(insertAssignableWidgetForSection(
        section, key, m_pMainPanel, controlId, "", "AssignableButton", TWL::eAlignTopToBottom));
    if (!element)
        return;
    const std::string styleClass = GP::StringUtil::toAscii(controlId);
    element->style(TWL::eAlignRightToLeft, styleClass.c_str());
    element->setAttribute("page", "<Page>");
    element->setAttribute("selected", "false");
}

} // namespace VX
