#include "vx/mapwright/DeckoraTrelkinR3MK2Widget.h"

#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/Bar.h"

namespace VX
{

namespace
{
constexpr GP::Point s_aR3MK2PanelSize{999, 666};
} // namespace

DeckoraTrelkinR3MK2Widget::DeckoraTrelkinR3MK2Widget(Model* model)
    : IGuiMultipleSectionSupport(model), m_pModel(model)
{
    style(TWL::eAlignTopToBottom, "Group");
    m_pMainPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pMainPanel, "MainPanel");
    createMainPanel();

    raiseNavigationWidget();
    insertBoxDragger();
}

DeckoraTrelkinR3MK2Widget::~DeckoraTrelkinR3MK2Widget()
{
    m_pMainPanel.reset();
}

const std::string& DeckoraTrelkinR3MK2Widget::getClassStatic()
{
    static const std::string s_strName("DeckoraTrelkinR3MK2Widget");
    return s_strName;
}

const std::string& DeckoraTrelkinR3MK2Widget::getClass() const
{
    return getClassStatic();
}

void DeckoraTrelkinR3MK2Widget::createMainPanel()
{
    m_pMainPanel->style(TWL::eAlignTopToBottom, "SubPanel");
    m_pMainPanel->setSize(s_aR3MK2PanelSize);
    // The panel keeps its size: the skin places every element on it.
    m_pMainPanel->setNoAlign(true);

    auto navigation = std::make_shared<ThreeEqualSectionsNavigationWidget>();
    // A section picked there becomes current and the model follows (the base keeps the connection).
    setNavigationWidget(navigation);
    insertChild(navigation, "WidgetNavi");
    navigation->style(TWL::eAlignTopToBottom, nullptr);

    createTemplateWidgets();
    createPageWidgets();
}

} // namespace VX
