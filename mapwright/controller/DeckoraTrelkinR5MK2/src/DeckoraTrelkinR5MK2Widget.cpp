/*
 * Assembles the R5 MK2's picture from a navigation strip and one main panel of fixed size that
 * carries the elements of all three sections. The constructor makes the panel first, then runs the
 * create steps, which file each element under a section and a page-set key. insertElement() is
 * where a control name turns into a styled element on the panel.
 */
#include "vx/mapwright/DeckoraTrelkinR5MK2Widget.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/Bar.h"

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
    // Has to exist before the create steps below, since insertElement() and the page menu are both
    // handed this pointer.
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
    // The strip was made before the elements and the page menu, so it is raised once they are all
    // in.
    raiseNavigationWidget();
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
}

// The name is used twice, to tell which control the new element assigns and to pick its styling;
// the key is a page set or kNoPageSet.
void DeckoraTrelkinR5MK2Widget::insertElement(unsigned section, unsigned key, const char* name)
{
    DETAIL::styleGeneratedControl(insertAssignableWidgetForSection(section, key, m_pMainPanel, name, "",
                                                                   "AssignableButton",
                                                                   TWL::eAlignTopToBottom),
                                  name, DETAIL::s_szGeneratedTemplatePage);
}

} // namespace VX
