#include "vx/mapwright/DeckoraTrelkinR5MK2Widget.h"

#include "vx/gp/StringUtil.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/Bar.h"

#include <algorithm>
#include <cstdint>

namespace VX
{

namespace
{
constexpr GP::Point s_aR5MK2PanelSize{999, 642};
} // namespace

DeckoraTrelkinR5MK2Widget::DeckoraTrelkinR5MK2Widget(Model* model)
    : IGuiMultipleSectionSupport(model), m_pModel(model)
{
    style(TWL::eAlignTopToBottom, "Group");
    m_pMainPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pMainPanel, "MainPanel");
    m_pMainPanel->style(TWL::eAlignTopToBottom, "SubPanel");
    m_pMainPanel->setSize(s_aR5MK2PanelSize);
    // The skin places the panel; the picture's own arrangement lays out the strip alone.
    m_pMainPanel->setNoAlign(true);

    createNavigationPanel();
    createLeftPart();
    createMiddlePart();
    createRightPart();
    createPageWidgets();
    insertBoxDragger();
}

DeckoraTrelkinR5MK2Widget::~DeckoraTrelkinR5MK2Widget()
{
    m_pMainPanel.reset();
}

const std::string& DeckoraTrelkinR5MK2Widget::getClassStatic()
{
    static const std::string s_strName("DeckoraTrelkinR5MK2Widget");
    return s_strName;
}

const std::string& DeckoraTrelkinR5MK2Widget::getClass() const
{
    return getClassStatic();
}

void DeckoraTrelkinR5MK2Widget::createNavigationPanel()
{
    auto navigation = std::make_shared<ThreeEqualSectionsNavigationWidget>();
    // A section picked there becomes current and the model follows (the base keeps the connection).
    setNavigationWidget(navigation);
    insertChild(navigation, "WidgetNavi");
    navigation->style(TWL::eAlignTopToBottom, nullptr);
    // The rubber-band box to come covers the picture: the strip stays above it to take its presses. Raised
    // by its z index, as the picture is not yet held by a shared pointer its children could reach.
    std::int32_t top = 0;
    for (const auto& child : getChildren())
        top = std::max(top, child->getZIndex());
    navigation->setZIndex(top + 1);
}

void DeckoraTrelkinR5MK2Widget::insertElement(unsigned section, unsigned key, const char* name)
{
    auto element = std::dynamic_pointer_cast<AssignableWidgetBase>(insertAssignableWidgetForSection(
        section, key, m_pMainPanel, name, "", "AssignableButton", TWL::eAlignTopToBottom));
    if (!element)
        return;
    const std::string styleClass = GP::StringUtil::toAscii(name);
    element->style(TWL::eAlignRightToLeft, styleClass.c_str());
    element->setAttribute("page", "<Page>");
    element->setAttribute("selected", "false");
}

} // namespace VX
