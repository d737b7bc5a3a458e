/*
 * Shows one of three device sections at a time and keeps the stack, the navigation strip and the
 * model's current section in step. A click on the strip and a call to showDeviceSection both end
 * in choosePanelWidget, whose two flags say which side still has to be told. Controls made by
 * addAssignableWidget go into a registry per section, and a box selection tests the registry of
 * the shown section and passes the ids it hits to the model. The sections come in through
 * showSections, so the stack is empty until that has run.
 */
#include "vx/mapwright/DeckoraSectionPicture.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraSectionWidget.h"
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
    // An inverted rectangle fails just like an empty one; a default box of all zeros fails on 0 <
    // 0.
    return rect.x1 < rect.x2 && rect.y1 < rect.y2;
}

/// Strict overlap: rectangles that only touch do not overlap.
bool overlapsStrictly(const GP::Rect& a, const GP::Rect& b)
{
    // With a spanning x 0 to 10 and b spanning 10 to 20, b.x1 < a.x2 reads 10 < 10 and fails; with
    // b starting at 9 the x test passes and y decides.
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

} // namespace

DeckoraSectionPicture::DeckoraSectionPicture(Model* model) : ControllerWidget(model), m_pModel(model)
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
}

DeckoraSectionPicture::~DeckoraSectionPicture()
{
    // The slot captures this. The strip is held by shared pointer, so it is cut off here in case
    // another holder keeps it longer than the picture.
    m_pNavigation->sigSectionSelected.disconnect_all_slots();
}

void DeckoraSectionPicture::showSections(const std::shared_ptr<DeckoraSectionWidget>& left,
                                         const std::shared_ptr<DeckoraSectionWidget>& master,
                                         const std::shared_ptr<DeckoraSectionWidget>& right)
{
    m_aSections = {left, master, right};
    m_pStack->insertChild(left, "LeftDeck");
    m_pStack->insertChild(master, "MasterDeck");
    m_pStack->insertChild(right, "RightDeck");
    // Matches section 0, which the constructor chose on the strip. This goes straight to the
    // stack, so the model is not told.
    m_pStack->setTop(0);
    // All three sections must be non-null, since getLayerBar is called on them here.
    for (const auto& section : m_aSections)
        insertBoxDraggerOnLayer(section->getLayerBar());
}

std::shared_ptr<DeckoraSectionWidget> DeckoraSectionPicture::sectionWidget(unsigned section) const
{
    return section < m_aSections.size() ? m_aSections[section] : nullptr;
}

std::shared_ptr<TWL::Bar> DeckoraSectionPicture::layerOf(unsigned section) const
{
    // An index out of range gives a null widget and so a null layer; the selection getters below
    // pass that null on.
    const std::shared_ptr<DeckoraSectionWidget> widget = sectionWidget(section);
    return widget ? widget->getLayerBar() : nullptr;
}

std::shared_ptr<TWL::Widget> DeckoraSectionPicture::getSelectionWidgetLayerForId(const std::string&)
{
    return layerOf(m_nCurrentSection);
}

std::shared_ptr<const TWL::Widget>
DeckoraSectionPicture::getSelectionWidgetLayerForId(const std::string&) const
{
    return layerOf(m_nCurrentSection);
}

// Widgets in m_vecOwnSelection show the selection themselves through setSelected, so the automatic
// frame is declined for their assignments.
bool DeckoraSectionPicture::useAutoSelectionFrameForAssignment(const std::string& name) const
{
    for (const auto& widget : m_vecOwnSelection)
        if (widget->getAssignmentName() == name)
            return false;
    return true;
}

// Adds to what is already marked; the marks of other widgets stay until deselectAssignment clears
// them.
void DeckoraSectionPicture::selectAssignment(const std::string& name)
{
    for (const auto& widget : m_vecOwnSelection)
        if (widget->getAssignmentName() == name)
            widget->setSelected(true);
}

void DeckoraSectionPicture::deselectAssignment()
{
    for (const auto& widget : m_vecOwnSelection)
        widget->setSelected(false);
}

// For a switch that does not come from the strip: the strip is moved along, and the model is told
// only if it stands on another section.
void DeckoraSectionPicture::showDeviceSection(unsigned section)
{
    choosePanelWidget(section, false, true);
}

// The strip calls with selectInModel and without syncNavigation, since it already shows the
// section; showDeviceSection does the reverse. Choosing the section already shown leaves stack and
// model alone in the first block, but syncNavigation still brings the strip into line.
void DeckoraSectionPicture::choosePanelWidget(unsigned section, bool selectInModel, bool syncNavigation)
{
    if (section != m_nCurrentSection)
    {
        // Stored before the model is told, so a call that comes back for the same section finds
        // nothing to switch.
        m_nCurrentSection = section;
        m_pStack->setTop(int(section));
        if (selectInModel && m_pModel != nullptr)
            m_pModel->selectDeviceSection(section);
    }
    if (syncNavigation)
    {
        m_pNavigation->setSelectedSection(section, true);
        // Ends the round trip: if the model itself moved to section 2 and then asked for it here,
        // both values are 2 and it is not called again.
        if (m_pModel != nullptr && m_pModel->getCurrentDeviceSection() != m_nCurrentSection)
            m_pModel->selectDeviceSection(m_nCurrentSection);
    }
}

std::shared_ptr<DeckoraSectionPicture::tLabelElement>
DeckoraSectionPicture::addAssignableWidget(unsigned section, const std::shared_ptr<TWL::Bar>& parent,
                                           const std::string& controlId, const std::string& caption,
                                           const std::string& widgetName, const std::string& styleClass,
                                           TWL::eWidgetAlignment alignment)
{
    auto widget = std::dynamic_pointer_cast<tLabelElement>(insertAssignableWidget<TWL::Label>(
        parent, controlId, caption, widgetName, alignment, false, false, false, true, false));
    // The registry is keyed by control id, so a second widget with the same id in a section
    // replaces the first. A section out of range still gets its widget, but box selection will not
    // find it.
    if (section < m_aRegistries.size())
        m_aRegistries[section][controlId] = widget;
    if (!styleClass.empty())
        widget->setStyle(styleClass);
    return widget;
}

void DeckoraSectionPicture::addOwnSelectionWidget(const std::shared_ptr<tLabelElement>& widget)
{
    m_vecOwnSelection.push_back(widget);
}

const DeckoraSectionPicture::tRegistry& DeckoraSectionPicture::getSectionRegistry(unsigned section) const
{
    // The result is a reference, so the answer for an unknown section has to outlive the call.
    static const tRegistry s_mapNone;
    return section < m_aRegistries.size() ? m_aRegistries[section] : s_mapNone;
}

void DeckoraSectionPicture::selectBoxedWidgetsLocal(const std::weak_ptr<TWL::BoxDragger>& dragger,
                                                    const GP::Rect& rect, bool tracking)
{
    const std::shared_ptr<TWL::BoxDragger> box = dragger.lock();
    if (!tracking)
    {
        // If the previous dragger is already gone, lock gives null and there is nothing to replay.
        const std::shared_ptr<TWL::BoxDragger> last = m_pLastBoxDragger.lock();
        if (last != box)
        {
            // The box left on the previous section is replayed as it is, all zero: no area, so it hits
            // nothing. Widened to a pixel it would land on the shown section, which shares the previous
            // section's place, and could select a control there.
            if (last)
                selectBoxedWidgetsWindow(GP::Rect{}, false);
            m_pLastBoxDragger = box;
        }
    }
    ControllerWidget::selectBoxedWidgetsLocal(dragger, rect, tracking);
}

void DeckoraSectionPicture::selectBoxedWidgetsWindow(const GP::Rect& rect, bool tracking)
{
    std::vector<std::string> ids;
    // Both bits are required: a control that is enabled itself but sits in a disabled parent is
    // skipped.
    const std::uint64_t usable = TWL::Widget::eFlagEnabled | TWL::Widget::eFlagParentEnabled;
    for (const auto& [id, assignable] : getSectionRegistry(m_nCurrentSection))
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
        // During the drag nothing is selected yet. IAssignmentSupport's version of this call trims
        // the list in place to its largest type group, so the ids are emitted after it.
        m_pModel->testAddAssignmentSelections(ids);
        sigBoxSelectionIds.emit(ids);
        return;
    }
    // False means that nothing was selected, and IAssignmentSupport sends no selection signal in
    // that case; the refresh is emitted instead.
    if (!m_pModel->addAssignmentSelections(ids))
        sigBoxSelectionRefresh.emit();
}

} // namespace VX
