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
    m_aOverlayClose.disconnect();
    m_fnMainGuiNotification = nullptr;
}

std::shared_ptr<TWL::Widget> ControllerWidget::getSelectionWidgetLayerForId(const std::string&)
{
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
    return false;
}

void ControllerWidget::selectAssignment(const std::string&) {}

void ControllerWidget::deselectAssignment() {}

void ControllerWidget::setLabelVisibility(bool) {}

GP::Rect ControllerWidget::getGuiElementRectForAssignment(const std::string& name) const
{
    if (const auto* keys = getSectionElements(getCurrentSection()))
        for (const auto& [key, elements] : *keys)
        {
            const auto it = elements.find(name);
            if (it != elements.end() && it->second)
            {
                const TWL::Widget& element = *it->second;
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
    const std::weak_ptr<TWL::BoxDragger> weakDragger = dragger;
    // The picture is found through the dragger's ancestors when the box moves: the dragger holds no
    // reference to it, and the picture may not have been owned by a shared pointer yet.
    auto slot = [weakDragger](bool tracking)
    {
        return [weakDragger, tracking](const GP::Rect& rect)
        {
            std::shared_ptr<TWL::Widget> widget = weakDragger.lock();
            while (widget && dynamic_cast<ControllerWidget*>(widget.get()) == nullptr)
                widget = widget->getParent();
            if (widget)
                static_cast<ControllerWidget&>(*widget).selectBoxedWidgetsLocal(weakDragger, rect, tracking);
        };
    };
    dragger->connect<1>(slot(true));
    dragger->connect<0>(slot(false));
}

void ControllerWidget::selectBoxedWidgetsLocal(const std::weak_ptr<TWL::BoxDragger>& dragger,
                                               const GP::Rect& rect, bool tracking)
{
    const std::shared_ptr<TWL::BoxDragger> box = dragger.lock();
    if (!box)
        return;
    if (const auto* custom = dynamic_cast<const CustomBoxDragger*>(box.get()))
        m_nBoxModifiers = custom->getModifiers();
    const GP::Point origin = box->getOrigin();
    const GP::Point p = box->getTranslatedLocalToWindow(GP::Point{rect.x1 - origin.x, rect.y1 - origin.y});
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
        m_pModel->testAddAssignmentSelections(names);
        sigBoxSelectionIds.emit(names);
        return;
    }
    if (names.size() == 1 && supportsLabelVisibility(names.front()))
    {
        m_pModel->setOrAddAssignmentSelection(names.front(),
                                              AssignableWidgetBase::selectModeForModifiers(m_nBoxModifiers));
        return;
    }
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
            if (!element->isVisible() || !element->isEnabled())
                continue;
            const std::string* ignore = element->getAttribute("ignoreWidget");
            if (ignore != nullptr && *ignore == "true")
                continue;
            if (!element->getSelectableRect().intersects(rect))
                continue;
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    std::sort(names.begin(), names.end());
}

void ControllerWidget::showMessageOverlay(const std::shared_ptr<IModalOverlay>& overlay)
{
    if (!overlay)
        return;
    closeMessageOverlay();
    if (m_aOverlayHost.show)
    {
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
        bar->setPos(GP::Point{-margin.left, -margin.top});
        bar->setSize(getSize());
    }
    const TWL::Margin& inner = m_pOverlayBar->getMargin();
    const GP::Point room{getSize().x - inner.left - inner.right, getSize().y - inner.top - inner.bottom};
    const GP::Point size = m_pOverlay->getSize();
    m_pOverlay->setPos(GP::Point{(room.x - size.x) / 2, (room.y - size.y) / 2});
}

void ControllerWidget::onChildsAligned()
{
    TWL::Bar::onChildsAligned();
    if (m_fnMainGuiNotification)
        m_fnMainGuiNotification();
    realignMessageOverlay();
}

} // namespace VX
