#include "vx/mapwright/DeckoraTrelkinR3Widget.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraTrelkinR3MasterDeckWidget.h"
#include "vx/mapwright/DeckoraTrelkinR3SideDeckWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/BoxDragger.h"
#include "vx/twl/Label.h"
#include "vx/twl/Stack.h"

namespace VX
{

namespace
{

/// Both of a rectangle's sides have a length.
bool hasArea(const GP::Rect& rect)
{
    return rect.x1 < rect.x2 && rect.y1 < rect.y2;
}

/// Strict overlap: rectangles that only touch do not overlap.
bool overlapsStrictly(const GP::Rect& a, const GP::Rect& b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

} // namespace

DeckoraTrelkinR3Widget::DeckoraTrelkinR3Widget(Model* model) : ControllerWidget(model), m_pModel(model)
{
    style(TWL::eAlignLeftToRight, "Group");

    m_pNavigation = std::make_shared<ThreeEqualSectionsNavigationWidget>();
    insertChild(m_pNavigation, "WidgetNavi");
    // Without a style class, as the strip was made.
    m_pNavigation->style(TWL::eAlignTopToBottom, nullptr);
    // The strip shows the left deck's field from the start, as the stack does.
    m_pNavigation->setSelectedSection(0, true);
    // The strip lives in the picture's tree: it cannot call a picture that is gone.
    m_pNavigation->sigSectionSelected.connect([this](std::uint32_t section)
                                              { choosePanelWidget(section, true, false); });

    auto controllerBar = std::make_shared<TWL::Bar>();
    insertChild(controllerBar, "BarController").style(TWL::eAlignLeftToRight, nullptr);
    m_pStack = std::make_shared<TWL::Stack>();
    controllerBar->insertChild(m_pStack, "WidgetStack");

    // Built in this order, so that the own-selection list runs left deck, mixer, right deck.
    m_pLeftDeck =
        std::make_shared<DeckoraTrelkinR3SideDeckWidget>(model, *this, DeckoraTrelkinR3DeckWidget::eDeckLeft);
    m_pLeftDeck->createElements();
    m_pMasterDeck = std::make_shared<DeckoraTrelkinR3MasterDeckWidget>(model, *this);
    m_pMasterDeck->createElements();
    m_pRightDeck = std::make_shared<DeckoraTrelkinR3SideDeckWidget>(model, *this,
                                                                    DeckoraTrelkinR3DeckWidget::eDeckRight);
    m_pRightDeck->createElements();

    m_pStack->insertChild(m_pLeftDeck, "LeftDeck");
    m_pStack->insertChild(m_pMasterDeck, "MasterDeck");
    m_pStack->insertChild(m_pRightDeck, "RightDeck");
    m_pStack->setTop(0);

    insertBoxDraggerOnLayer(m_pLeftDeck->getLayerBar());
    insertBoxDraggerOnLayer(m_pMasterDeck->getLayerBar());
    insertBoxDraggerOnLayer(m_pRightDeck->getLayerBar());
}

DeckoraTrelkinR3Widget::~DeckoraTrelkinR3Widget()
{
    m_pNavigation->sigSectionSelected.disconnect_all_slots();
}

const std::string& DeckoraTrelkinR3Widget::getClassStatic()
{
    static const std::string s_strName("DeckoraTrelkinR3Widget");
    return s_strName;
}

const std::string& DeckoraTrelkinR3Widget::getClass() const
{
    return getClassStatic();
}

std::shared_ptr<TWL::Bar> DeckoraTrelkinR3Widget::layerOf(unsigned section) const
{
    switch (section)
    {
    case 0:
        return m_pLeftDeck->getLayerBar();
    case 1:
        return m_pMasterDeck->getLayerBar();
    case 2:
        return m_pRightDeck->getLayerBar();
    default:
        return nullptr;
    }
}

std::shared_ptr<TWL::Widget> DeckoraTrelkinR3Widget::getSelectionWidgetLayerForId(const std::string&)
{
    return layerOf(m_nCurrentSection);
}

std::shared_ptr<const TWL::Widget>
DeckoraTrelkinR3Widget::getSelectionWidgetLayerForId(const std::string&) const
{
    return layerOf(m_nCurrentSection);
}

bool DeckoraTrelkinR3Widget::useAutoSelectionFrameForAssignment(const std::string& name) const
{
    for (const auto& widget : m_vecOwnSelection)
        if (widget->getAssignmentName() == name)
            return false;
    return true;
}

void DeckoraTrelkinR3Widget::selectAssignment(const std::string& name)
{
    for (const auto& widget : m_vecOwnSelection)
        if (widget->getAssignmentName() == name)
            widget->setSelected(true);
}

void DeckoraTrelkinR3Widget::deselectAssignment()
{
    for (const auto& widget : m_vecOwnSelection)
        widget->setSelected(false);
}

void DeckoraTrelkinR3Widget::choosePanelWidget(unsigned section, bool selectInModel, bool syncNavigation)
{
    if (section != m_nCurrentSection)
    {
        m_nCurrentSection = section;
        m_pStack->setTop(int(section));
        if (selectInModel && m_pModel != nullptr)
            m_pModel->selectDeviceSection(section);
    }
    if (syncNavigation)
    {
        m_pNavigation->setSelectedSection(section, true);
        if (m_pModel != nullptr && m_pModel->getCurrentDeviceSection() != m_nCurrentSection)
            m_pModel->selectDeviceSection(m_nCurrentSection);
    }
}

std::shared_ptr<DeckoraTrelkinR3Widget::tLabelElement>
DeckoraTrelkinR3Widget::addAssignableWidget(unsigned section, const std::shared_ptr<TWL::Bar>& parent,
                                            const std::string& controlId, const std::string& caption,
                                            const std::string& widgetName, const std::string& styleClass,
                                            TWL::eWidgetAlignment alignment)
{
    auto widget = std::dynamic_pointer_cast<tLabelElement>(insertAssignableWidget<TWL::Label>(
        parent, controlId, caption, widgetName, alignment, false, false, false, true, false));
    if (section < m_aRegistries.size())
        m_aRegistries[section][controlId] = widget;
    if (!styleClass.empty())
        widget->setStyle(styleClass);
    return widget;
}

void DeckoraTrelkinR3Widget::addOwnSelectionWidget(const std::shared_ptr<tLabelElement>& widget)
{
    m_vecOwnSelection.push_back(widget);
}

const std::map<std::string, std::shared_ptr<IAssignable>>&
DeckoraTrelkinR3Widget::getSectionRegistry(unsigned section) const
{
    static const std::map<std::string, std::shared_ptr<IAssignable>> s_mapNone;
    return section < m_aRegistries.size() ? m_aRegistries[section] : s_mapNone;
}

void DeckoraTrelkinR3Widget::selectBoxedWidgetsLocal(const std::weak_ptr<TWL::BoxDragger>& dragger,
                                                     const GP::Rect& rect, bool tracking)
{
    const std::shared_ptr<TWL::BoxDragger> box = dragger.lock();
    if (!tracking)
    {
        const std::shared_ptr<TWL::BoxDragger> last = m_pLastBoxDragger.lock();
        if (last != box)
        {
            // The box left on the previous page is replayed as it is, all zero: no area, so it hits
            // nothing. Widened to a pixel it would land on the shown page, which shares the previous
            // page's place, and could select a control there.
            if (last)
                selectBoxedWidgetsWindow(GP::Rect{}, false);
            m_pLastBoxDragger = box;
        }
    }
    ControllerWidget::selectBoxedWidgetsLocal(dragger, rect, tracking);
}

void DeckoraTrelkinR3Widget::selectBoxedWidgetsWindow(const GP::Rect& rect, bool tracking)
{
    std::vector<std::string> ids;
    const std::uint64_t usable = TWL::Widget::eFlagEnabled | TWL::Widget::eFlagParentEnabled;
    for (const auto& [id, assignable] : m_aRegistries[m_nCurrentSection])
    {
        const auto* widget = dynamic_cast<const AssignableWidgetBase*>(assignable.get());
        if (widget == nullptr || (widget->getFlags() & usable) != usable)
            continue;
        const GP::Rect control = widget->getSelectableRect();
        if (hasArea(control) && hasArea(rect) && overlapsStrictly(control, rect))
            ids.push_back(id);
    }
    if (m_pModel == nullptr)
        return;
    if (tracking)
    {
        m_pModel->testAddAssignmentSelections(ids);
        sigBoxSelectionIds.emit(ids);
        return;
    }
    if (!m_pModel->addAssignmentSelections(ids))
        sigBoxSelectionRefresh.emit();
}

} // namespace VX
