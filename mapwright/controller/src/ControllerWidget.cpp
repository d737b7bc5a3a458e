/*
 * Gives a picture of a controller its link to the model: it finds elements by assignment name,
 * fills in their labels, and turns box drags and key moves into selections. Most of this walks the
 * element registry, which goes from section to key to name to element, and looks at the current
 * section only. A message overlay can cover the picture, either through the host's callbacks or as
 * child bars that are placed again after every alignment.
 */
#include "vx/mapwright/ControllerWidget.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/CustomBoxDragger.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/MenuBar.h"

#include <algorithm>
#include <set>

namespace VX
{

namespace
{

constexpr const char* s_strBoxDraggerName = "BoxDragger";

} // namespace

ControllerWidget::ControllerWidget(Model* model) : m_pModel(model) {}

ControllerWidget::~ControllerWidget()
{
    // The slot captures this picture, and the overlay may live longer, so the connection is cut
    // first.
    m_aOverlayClose.disconnect();
    m_fnMainGuiNotification = nullptr;
}

std::shared_ptr<TWL::Widget> ControllerWidget::getSelectionWidgetLayerForId(const std::string&)
{
    // Needs a shared pointer that already owns the picture, so it cannot be used from a
    // constructor.
    return shared_from_this();
}

std::shared_ptr<const TWL::Widget> ControllerWidget::getSelectionWidgetLayerForId(const std::string&) const
{
    return shared_from_this();
}

bool ControllerWidget::useAutoSelectionFrameForAssignment(const std::string&) const
{
    return true;
}

bool ControllerWidget::wantsSelectionHandling(const std::string&) const
{
    return false;
}

bool ControllerWidget::supportsLabelVisibility(const std::string&) const
{
    // While this answers false, a box around a single element takes the same path as one around
    // several.
    return false;
}

void ControllerWidget::selectAssignment(const std::string&) {}

void ControllerWidget::deselectAssignment() {}

void ControllerWidget::setLabelVisibility(bool) {}

GP::Rect ControllerWidget::getGuiElementRectForAssignment(const std::string& name) const
{
    // The result is in window coordinates. The first key that holds the name wins, and an unknown
    // name gives an empty rectangle.
    if (const auto* keys = getSectionElements(getCurrentSection()))
        for (const auto& [key, elements] : *keys)
        {
            const auto it = elements.find(name);
            if (it != elements.end() && it->second)
            {
                const TWL::Widget& element = *it->second;
                // Local coordinates count from the element's origin, so the negated origin is its
                // top left corner. With that corner at (100, 60) in the window and a size of 40 by
                // 20, the result is (100, 60, 140, 80).
                const GP::Point p = element.getTranslatedLocalToWindow(
                    GP::Point{-element.getOrigin().x, -element.getOrigin().y});
                return GP::Rect{p.x, p.y, p.x + element.getSize().x, p.y + element.getSize().y};
            }
        }
    return GP::Rect{};
}

std::shared_ptr<AssignableWidgetBase>
ControllerWidget::findElementForAssignment(const std::string& name) const
{
    if (const auto* keys = getSectionElements(getCurrentSection()))
        for (const auto& [key, elements] : *keys)
        {
            const auto it = elements.find(name);
            if (it != elements.end() && it->second)
                return it->second;
        }
    return nullptr;
}

void ControllerWidget::updateAssignmentLabels()
{
    if (m_pModel == nullptr)
        return;
    if (const auto* keys = getSectionElements(getCurrentSection()))
        for (const auto& [key, elements] : *keys)
            for (const auto& [name, element] : elements)
                element->setLabelText(m_pModel->getAssignmentLabel(name));
}

void ControllerWidget::updateCurrentSectionLabels()
{
    const unsigned section = getCurrentSection();
    const auto* keys = getSectionElements(section);
    if (m_pModel == nullptr || keys == nullptr)
        return;
    // Elements that another section also registers, compared by pointer and not by name, keep
    // their label. One registered in sections 0 and 2 is left alone while 0 is current;
    // updateAssignmentLabels() would set it.
    std::set<const AssignableWidgetBase*> elsewhere;
    for (const auto& [other, otherKeys] : getElementRegistry())
        if (other != section)
            for (const auto& [key, elements] : otherKeys)
                for (const auto& [name, element] : elements)
                    elsewhere.insert(element.get());
    for (const auto& [key, elements] : *keys)
        for (const auto& [name, element] : elements)
            if (elsewhere.count(element.get()) == 0)
                element->setLabelText(m_pModel->getAssignmentLabel(name));
}

void ControllerWidget::setupPageMenuEntries(unsigned pageSet, const std::weak_ptr<TWL::ButtonMenu>& menu)
{
    const std::shared_ptr<TWL::ButtonMenu> pageMenu = menu.lock();
    if (!pageMenu || m_pModel == nullptr)
        return;
    TWL::MenuBar& bar = *pageMenu->getMenuBar();
    bar.clear();
    std::vector<std::string> names;
    m_pModel->getAllPageNames(pageSet, names);
    // The entries capture the model and not the picture, so they still work when the picture is
    // gone, but the model has to outlive the menu's entries.
    Model* model = m_pModel;
    for (unsigned long i = 0; i < names.size(); ++i)
        bar.addItem(names[i].empty() ? "<unnamed>" : names[i],
                    [model, pageSet, i] { model->selectPage(pageSet, i); });
}

void ControllerWidget::showDeviceSection(unsigned) {}

const TWL::Widget* ControllerWidget::getSectionHeading() const
{
    return nullptr;
}

void ControllerWidget::followScrolledView(const GP::Point&) {}

void ControllerWidget::insertBoxDragger()
{
    // Also from a picture's constructor, before a shared pointer owns the picture.
    insertBoxDraggerInto(*this);
}

void ControllerWidget::insertBoxDraggerOnLayer(const std::shared_ptr<TWL::Widget>& layer)
{
    if (layer)
        insertBoxDraggerInto(*layer);
}

void ControllerWidget::insertBoxDraggerInto(TWL::Widget& layer)
{
    auto dragger = std::make_shared<CustomBoxDragger>();
    dragger->style(s_strBoxDraggerName);
    layer.insertChild(dragger, s_strBoxDraggerName);
    // The slots are stored in the dragger itself, so a shared pointer captured here would keep it
    // alive forever.
    const std::weak_ptr<TWL::BoxDragger> weakDragger = dragger;
    // The picture is found through the dragger's ancestors when the box moves: the dragger holds no
    // reference to it, and the picture may not have been owned by a shared pointer yet.
    auto slot = [weakDragger](bool tracking)
    {
        return [weakDragger, tracking](const GP::Rect& rect)
        {
            std::shared_ptr<TWL::Widget> widget = weakDragger.lock();
            // Climbs from the dragger to the nearest picture, which also covers a dragger on a
            // nested layer. Without a picture above it, the box is ignored.
            while (widget && dynamic_cast<ControllerWidget*>(widget.get()) == nullptr)
                widget = widget->getParent();
            if (widget)
                static_cast<ControllerWidget&>(*widget).selectBoxedWidgetsLocal(weakDragger, rect, tracking);
        };
    };
    // Signal 1 reports the box as tracking, which announces the names it touches; signal 0 goes on
    // to make the selection.
    dragger->connect<1>(slot(true));
    dragger->connect<0>(slot(false));
}

void ControllerWidget::selectBoxedWidgetsLocal(const std::weak_ptr<TWL::BoxDragger>& dragger,
                                               const GP::Rect& rect, bool tracking)
{
    const std::shared_ptr<TWL::BoxDragger> box = dragger.lock();
    if (!box)
        return;
    // Kept in a member because selectBoxedWidgetsWindow() receives only the rectangle. A dragger
    // of another type leaves the last value in place.
    if (const auto* custom = dynamic_cast<const CustomBoxDragger*>(box.get()))
        m_nBoxModifiers = custom->getModifiers();
    const GP::Point origin = box->getOrigin();
    const GP::Point p = box->getTranslatedLocalToWindow(GP::Point{rect.x1 - origin.x, rect.y1 - origin.y});
    // At least one pixel each way, so a click without a drag can still hit an element: a box of
    // width and height 0 at (110, 60) becomes (110, 60, 111, 61).
    const GP::Rect window{p.x, p.y, p.x + std::max(1, rect.getWidth()), p.y + std::max(1, rect.getHeight())};
    selectBoxedWidgetsWindow(window, tracking);
}

void ControllerWidget::selectBoxedWidgetsWindow(const GP::Rect& rect, bool tracking)
{
    if (m_pModel == nullptr)
        return;
    std::vector<std::string> names;
    hitTestAssignmentWidgets(rect, names);
    if (tracking)
    {
        // While the box is being dragged, the names go to the model's test call and to the
        // listeners, and the method ends before the calls that select.
        m_pModel->testAddAssignmentSelections(names);
        sigBoxSelectionIds.emit(names);
        return;
    }
    // Only this path takes the modifier keys into account; they decide how the single element
    // joins the selection.
    if (names.size() == 1 && supportsLabelVisibility(names.front()))
    {
        m_pModel->setOrAddAssignmentSelection(names.front(),
                                              AssignableWidgetBase::selectModeForModifiers(m_nBoxModifiers));
        return;
    }
    // When the model returns false, the listeners are told to refresh, as they may still show the
    // names announced while tracking.
    if (!m_pModel->addAssignmentSelections(names))
        sigBoxSelectionRefresh.emit();
}

void ControllerWidget::hitTestAssignmentWidgets(const GP::Rect& rect, std::vector<std::string>& names) const
{
    const auto* keys = getSectionElements(getCurrentSection());
    if (keys == nullptr)
        return;
    for (const auto& [key, elements] : *keys)
        for (const auto& [name, element] : elements)
        {
            // Unlike collectKeyTargets(), this looks at the element's own state and not at its
            // parents'.
            if (!element->isVisible() || !element->isEnabled())
                continue;
            const std::string* ignore = element->getAttribute("ignoreWidget");
            if (ignore != nullptr && *ignore == "true")
                continue;
            if (!element->getSelectableRect().intersects(rect))
                continue;
            // A name can stand under several keys but is listed once. Names already in the
            // caller's vector count too, and the sort covers them as well.
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    std::sort(names.begin(), names.end());
}

namespace
{

/// Shown in the picture: the element and every parent up to the picture active and visible (scrolled out
/// of sight counts as shown).
bool isShownIn(const TWL::Widget& element, const TWL::Widget& picture)
{
    const TWL::Widget* widget = &element;
    // Holds the parent for as long as the raw pointer refers to it.
    std::shared_ptr<TWL::Widget> parent;
    while (widget != nullptr && widget != &picture)
    {
        if (!widget->isActive() || !widget->isVisible())
            return false;
        parent = widget->getParent();
        widget = parent.get();
    }
    // Running out of parents before meeting the picture means that the element is not inside it,
    // which counts as not shown. The picture's own state is not tested.
    return widget == &picture;
}

/// The model's current control of its current section: the one shown without assignment, else the
/// current row's, else the last row's.
std::string currentControl(const Model& model)
{
    const IAssignmentSupport::tSectionSelection* selection =
        model.getSectionSelection(model.getCurrentDeviceSection());
    if (selection == nullptr)
        return std::string();
    if (!selection->m_strUnassignedControl.empty())
        return selection->m_strUnassignedControl;
    if (selection->m_vecRows.empty())
        return std::string();
    const int row = selection->m_nCurrentRow;
    // An index outside the rows falls back to the last one: with two rows, both 5 and -1 give the
    // second.
    return row >= 0 && std::size_t(row) < selection->m_vecRows.size() ? selection->m_vecRows[row].getName()
                                                                      : selection->m_vecRows.back().getName();
}

} // namespace

void ControllerWidget::collectKeyTargets(std::vector<tKeyTarget>& targets) const
{
    const auto* keys = getSectionElements(getCurrentSection());
    if (keys == nullptr || m_pModel == nullptr)
        return;
    std::set<std::string> names;
    for (const auto& [key, elements] : *keys)
        for (const auto& [name, element] : elements)
        {
            // A name is noted only after its element has passed every test, so a hidden element
            // under one key does not keep out a shown one of the same name under another.
            if (!element || names.count(name) != 0 || !element->isEnabled() || !isShownIn(*element, *this))
                continue;
            const std::string* ignore = element->getAttribute("ignoreWidget");
            if (ignore != nullptr && *ignore == "true")
                continue;
            names.insert(name);
            const GP::Point p = element->getTranslatedLocalToWindow(
                GP::Point{-element->getOrigin().x, -element->getOrigin().y});
            // The control shown without an assignment counts as selected too, so the keys can
            // start from it.
            const bool selected =
                m_pModel->isAssignmentSelected(name) || m_pModel->getUnassignedControl() == name;
            // Targets are handed to callers, so they must not keep an element alive; selecting one
            // that is gone does nothing.
            const std::weak_ptr<AssignableWidgetBase> weak = element;
            targets.push_back(tKeyTarget{
                name, GP::Rect{p.x, p.y, p.x + element->getSize().x, p.y + element->getSize().y}, selected,
                [weak]
                {
                    if (const std::shared_ptr<AssignableWidgetBase> pressed = weak.lock())
                        pressed->select(IAssignmentSupport::eSelectReplace);
                }});
        }
}

std::optional<ControllerWidget::tKeyTarget> ControllerWidget::selectByKey(eKeyMove move, const GP::Rect& view)
{
    // Targets are collected anew for each key press, so changes to the section, visibility or
    // selection count at once. Without any target there is no result and nothing changes.
    std::vector<tKeyTarget> targets;
    collectKeyTargets(targets);
    if (targets.empty())
        return std::nullopt;
    std::vector<GP::Rect> rects;
    rects.reserve(targets.size());
    for (const tKeyTarget& target : targets)
        rects.push_back(target.m_aRect);
    // The order holds indices into targets and rects, which run in parallel.
    const std::vector<std::size_t> order = DETAIL::readingOrder(rects);

    // Where the keys are: the element they chose last while it is selected, else the model's current one,
    // else the first selected one.
    const auto selectedNamed = [&targets](const std::string& name)
    {
        // A remembered name counts only while its element is still selected, so a selection made
        // by other means moves the starting point.
        for (std::size_t index = 0; index < targets.size(); ++index)
            if (targets[index].m_bSelected && !name.empty() && targets[index].m_strName == name)
                return index;
        return DETAIL::s_nNoKeyTarget;
    };
    std::size_t from = selectedNamed(m_strKeyTarget);
    if (from == DETAIL::s_nNoKeyTarget && m_pModel != nullptr)
        from = selectedNamed(currentControl(*m_pModel));
    // The loop is skipped when a start is already known, and otherwise ends at the first selected
    // element in reading order.
    for (std::size_t position = 0; from == DETAIL::s_nNoKeyTarget && position < order.size(); ++position)
        if (targets[order[position]].m_bSelected)
            from = order[position];

    std::size_t to = DETAIL::s_nNoKeyTarget;
    if (move == eKeyMove::eFirst)
        to = order.front();
    else if (move == eKeyMove::eLast)
        to = order.back();
    else if (from == DETAIL::s_nNoKeyTarget)
    {
        // With nothing selected, a direction key picks the first element in reading order that
        // touches the view, so the selection does not jump out of sight. If none does, the first
        // of all is taken.
        const auto inView =
            std::find_if(order.begin(), order.end(),
                         [&rects, &view](std::size_t index) { return rects[index].intersects(view); });
        to = inView != order.end() ? *inView : order.front();
    }
    else
    {
        to = DETAIL::nearestInDirection(rects, from, move);
        // Nothing lies that way: the current element is returned without being selected again, so
        // a multiple selection stays as it is.
        if (to == DETAIL::s_nNoKeyTarget)
            return targets[from];
    }
    m_strKeyTarget = targets[to].m_strName;
    if (targets[to].m_fnSelect)
        targets[to].m_fnSelect();
    // The targets were read before the selection changed, so the returned copy is brought up to
    // date by hand.
    targets[to].m_bSelected = true;
    return targets[to];
}

void ControllerWidget::showMessageOverlay(const std::shared_ptr<IModalOverlay>& overlay)
{
    if (!overlay)
        return;
    // Only one overlay is shown at a time; a new one replaces the old.
    closeMessageOverlay();
    if (m_aOverlayHost.show)
    {
        // Stored and connected before the host shows it, so a close request made during show()
        // already works. m_pOverlayBar stays null, which is how the other methods recognise an
        // overlay shown by the host.
        m_pOverlay = overlay;
        m_aOverlayClose = overlay->sigCloseRequested.connect([this] { closeMessageOverlay(); });
        m_aOverlayHost.show(overlay);
        return;
    }
    m_pOverlayBackground = std::make_shared<TWL::Bar>();
    insertChild(m_pOverlayBackground, "ControllerWidgetOverlayBackground")
        .style(TWL::eAlignTopToBottom, nullptr);
    m_pOverlayBar = std::make_shared<TWL::Bar>();
    insertChild(m_pOverlayBar, "ControllerWidgetOverlayBar").style(TWL::eAlignTopToBottom, nullptr);
    for (const std::shared_ptr<TWL::Bar>& bar : {m_pOverlayBackground, m_pOverlayBar})
    {
        // The bars are left out of the normal alignment, since realignMessageOverlay() sets their
        // place and size.
        bar->setNoAlign(true);
        bar->setMinSize(GP::Point{});
    }
    m_pOverlay = overlay;
    m_pOverlayBar->insertChild(overlay, "ControllerWidgetOverlay");
    // The connection goes with the picture.
    m_aOverlayClose = overlay->sigCloseRequested.connect([this] { closeMessageOverlay(); });
    realignMessageOverlay();
}

void ControllerWidget::closeMessageOverlay()
{
    if (!m_pOverlay)
        return;
    m_aOverlayClose.disconnect();
    if (!m_pOverlayBar)
    {
        // Shown by the host; the overlay keeps itself alive while the button asking to close runs.
        const std::shared_ptr<IModalOverlay> overlay = std::move(m_pOverlay);
        // m_pOverlay is already empty here, so a closeMessageOverlay() call made from within the
        // host's callback returns at once.
        if (m_aOverlayHost.close)
            m_aOverlayHost.close(overlay);
        return;
    }
    // The overlay keeps itself alive while the button asking to close runs.
    m_pOverlayBar->eraseChild(m_pOverlay);
    eraseChild(m_pOverlayBar);
    eraseChild(m_pOverlayBackground);
    m_pOverlay.reset();
    m_pOverlayBar.reset();
    m_pOverlayBackground.reset();
    setAlign();
    setInvalid();
}

bool ControllerWidget::isMessageOverlayShowing() const
{
    // A host that gives no isShowing callback makes this answer false.
    if (m_pOverlay && !m_pOverlayBar)
        return m_aOverlayHost.isShowing && m_aOverlayHost.isShowing(m_pOverlay);
    return m_pOverlay && m_pOverlay->isActive();
}

void ControllerWidget::realignMessageOverlay()
{
    if (!m_pOverlay || !m_pOverlayBar)
        return;
    // The bars cover the whole picture, its margins too.
    const TWL::Margin& margin = getMargin();
    for (const std::shared_ptr<TWL::Bar>& bar : {m_pOverlayBackground, m_pOverlayBar})
    {
        // Positions count from inside the margins, so with margins of 10 the bars start at (-10,
        // -10) to reach the picture's corner.
        bar->setPos(GP::Point{-margin.left, -margin.top});
        bar->setSize(getSize());
    }
    const TWL::Margin& inner = m_pOverlayBar->getMargin();
    const GP::Point room{getSize().x - inner.left - inner.right, getSize().y - inner.top - inner.bottom};
    const GP::Point size = m_pOverlay->getSize();
    // Centred in the bar's inner area: 400 wide with inner margins of 20 leaves 360, so an overlay
    // 200 wide sits at 80. One that is wider than the room gets a negative position and sticks out
    // evenly on both sides.
    m_pOverlay->setPos(GP::Point{(room.x - size.x) / 2, (room.y - size.y) / 2});
}

void ControllerWidget::onChildsAligned()
{
    TWL::Bar::onChildsAligned();
    if (m_fnMainGuiNotification)
        m_fnMainGuiNotification();
    // Comes after the base class has aligned the children, so the overlay follows each change of
    // the picture's size.
    realignMessageOverlay();
}

} // namespace VX
