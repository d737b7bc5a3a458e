/*
 * Keeps the widget tree: parents own their children, children point back weakly, and the pane
 * pointer is passed down to the whole subtree. Inserting and erasing keep these links in step and
 * ask for a new alignment. Drawing order is a cached, sorted copy of the child list, which must be
 * cleared whenever children or their z-indexes change. Style caches hold widgets by address, so
 * they are dropped when a widget leaves its pane or is destroyed.
 */
#include "vx/twl/Widget.h"

#include "vx/twl/ManagerContainer.h"
#include "vx/twl/Pane.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/StyleSheetManager.h"

#include <algorithm>

namespace VX::TWL
{

Widget::Widget() = default;

Widget::~Widget()
{
    if (m_pPane != nullptr)
        m_pPane->onWidgetDestroyed(this);
    // The style sheets' candidate lists and the drawing caches are keyed by the widget's address, which a
    // new widget may reuse.
    removeFromCache();
    if (ManagerContainer* manager = ManagerContainer::get())
        manager->getStyleSheetManager()->removeDrawingCache(this);
    dropFromPropertyCaches();
    // A child owned elsewhere outlives this widget; it must not keep calling a pane it can no longer
    // reach through a parent (the pane may go before it does).
    m_vecZOrder.clear();
    // The cached order had to be cleared first: it holds a second reference to each child, which
    // would make use_count exceed 1 even for children owned only here.
    for (const auto& child : m_vecChildren)
        if (child.use_count() > 1)
            child->setPane(nullptr);
}

std::string Widget::getDebugInfo() const
{
    std::string text = getClass();
    text += '#';
    text += m_aId.str();
    text += "; pos:" + std::to_string(m_ptPos.x) + ',' + std::to_string(m_ptPos.y);
    text += "; z:" + std::to_string(m_nZIndex);
    text += "; size:" + std::to_string(m_ptSize.x) + ',' + std::to_string(m_ptSize.y);
    if (!m_aStyle.empty())
        text += "; style " + m_aStyle.str();
    return text;
}

void Widget::getDebugAttributesList(std::vector<std::string>& out) const
{
    for (const auto& [key, value] : m_mapAttributes)
        out.push_back(key + '=' + value);
}

void Widget::setAttribute(const std::string& key, const std::string& value)
{
    auto it = m_mapAttributes.find(key);
    // An unchanged value returns early, so repeated calls do not restyle the widget.
    if (it != m_mapAttributes.end() && it->second == value)
        return;
    m_mapAttributes[key] = value;
    setStyleSheetChanged();
}

// Null means the attribute is not set, which differs from one set to an empty text.
const std::string* Widget::getAttribute(const std::string& key) const
{
    auto it = m_mapAttributes.find(key);
    return it == m_mapAttributes.end() ? nullptr : &it->second;
}

void Widget::insertChildWidget(const std::shared_ptr<Widget>& child, const std::string& name)
{
    prepareInsertedWidget(child, name);
    m_vecChildren.push_back(child);
    m_vecZOrder.clear();
}

void Widget::prepareInsertedWidget(const std::shared_ptr<Widget>& child, const std::string& name)
{
    child->m_aId = Name(name);
    // Leaving the old parent comes before the new links are made, because eraseChild resets the
    // child's parent and pane.
    if (auto oldParent = child->m_pParent.lock())
        oldParent->eraseChild(*child);
    child->m_pParent = weak_from_this();
    child->adoptChildren();
    child->setPane(m_pPane);
    child->setStyleSheetChanged();
    // Rules about children (descendant selectors) may now apply differently to this widget.
    dropFromPropertyCaches();
    setAlign();
}

// Children inserted in a widget's constructor get an empty parent link, since weak_from_this has
// no owner to refer to yet. They are linked here, once the widget itself is inserted somewhere.
void Widget::adoptChildren()
{
    const std::weak_ptr<Widget> self = weak_from_this();
    for (const auto& child : m_vecChildren)
        if (child->m_pParent.expired())
            child->m_pParent = self;
}

bool Widget::eraseChild(tChildren::iterator position)
{
    if (position == m_vecChildren.end())
        return false;
    // Keeps the child alive after it leaves the list, which may have held its last reference.
    const std::shared_ptr<Widget> keep = *position;
    m_vecChildren.erase(position);
    m_vecZOrder.clear();
    keep->setPane(nullptr);
    keep->m_pParent.reset();
    setAlign();
    return true;
}

bool Widget::eraseChild(Widget& child)
{
    auto it = std::find_if(m_vecChildren.begin(), m_vecChildren.end(),
                           [&](const std::shared_ptr<Widget>& c) { return c.get() == &child; });
    return it != m_vecChildren.end() && eraseChild(it);
}

void Widget::clearChildren()
{
    // Goes by index and holds a copy of each child, so the loop stays valid if setPane leads to a
    // change of the list.
    for (std::size_t i = 0; i < m_vecChildren.size(); ++i)
    {
        const std::shared_ptr<Widget> child = m_vecChildren[i];
        child->setPane(nullptr);
        child->m_pParent.reset();
    }
    // The list is emptied before the children are released, so their destructors cannot meet a
    // half-destroyed list.
    tChildren released;
    released.swap(m_vecChildren);
    m_vecZOrder.clear();
    released.clear();
    setAlign();
}

// True at any depth, but not for the widget itself.
bool Widget::isChildOf(const Widget& ancestor) const
{
    for (auto parent = m_pParent.lock(); parent; parent = parent->m_pParent.lock())
        if (parent.get() == &ancestor)
            return true;
    return false;
}

void Widget::swap(const Widget& a, const Widget& b)
{
    auto find = [&](const Widget& w)
    {
        return std::find_if(m_vecChildren.begin(), m_vecChildren.end(),
                            [&](const std::shared_ptr<Widget>& c) { return c.get() == &w; });
    };
    auto ia = find(a);
    auto ib = find(b);
    if (ia == m_vecChildren.end() || ib == m_vecChildren.end())
        return;
    std::iter_swap(ia, ib);
    m_vecZOrder.clear();
}

void Widget::setZIndex(std::int32_t z)
{
    if (z == m_nZIndex)
        return;
    m_nZIndex = z;
    if (auto parent = m_pParent.lock())
    {
        setParentAlign();
        parent->m_vecZOrder.clear();
    }
}

void Widget::toFront()
{
    // Goes one above the highest sibling: with z-indexes 0, 3 and 5 it becomes 6. The widget
    // counts itself, so calling this again raises it further.
    if (auto parent = m_pParent.lock())
        setZIndex(parent->recreateChildrenByZIndexCollection().back()->m_nZIndex + 1);
}

void Widget::toBack()
{
    if (auto parent = m_pParent.lock())
        setZIndex(parent->recreateChildrenByZIndexCollection().front()->m_nZIndex - 1);
}

const Widget::tChildren& Widget::recreateChildrenByZIndexCollection() const
{
    // Equal sizes mean the cache is current. A swap or a new z-index leaves the size as it is,
    // which is why those methods clear the cache themselves.
    if (m_vecZOrder.size() == m_vecChildren.size())
        return m_vecZOrder;
    m_vecZOrder = m_vecChildren;
    // A stable sort keeps children with the same z-index in list order.
    std::stable_sort(m_vecZOrder.begin(), m_vecZOrder.end(),
                     [](const std::shared_ptr<Widget>& a, const std::shared_ptr<Widget>& b)
                     { return a->m_nZIndex < b->m_nZIndex; });
    return m_vecZOrder;
}

void Widget::setPane(Pane* pane)
{
    // Children go first and before the early return, so they are updated even if this widget
    // already has the right pane.
    for (std::size_t i = 0; i < m_vecChildren.size(); ++i)
    {
        const std::shared_ptr<Widget> child = m_vecChildren[i];
        child->setPane(pane);
    }
    if (pane == m_pPane)
        return;
    if (m_pPane != nullptr)
    {
        // The pane may hold the last reference (its root): keep this widget alive until it is done.
        const std::shared_ptr<Widget> self = weak_from_this().lock();
        // The old pane's sheet may be its own: its candidates for this widget must not outlive the link.
        if (StyleSheet* sheet = getStyleSheet())
            sheet->dropPropertyCache(this);
        // The old pane is still set during these calls, so onShow can reach it; the pointer
        // changes only afterwards.
        onShow(false);
        m_pPane->onWidgetRemoved(this);
        m_pPane = pane;
        m_nFlags &= ~std::uint64_t(eFlagShown);
        return;
    }
    m_pPane = pane;
    m_nFlags &= ~std::uint64_t(eFlagShown);
}

// Only drops the pointers down the tree. Unlike setPane it makes no calls to the pane, which is
// going away.
void Widget::paneDestroyed()
{
    m_pPane = nullptr;
    for (const auto& child : m_vecChildren)
        child->paneDestroyed();
}

} // namespace VX::TWL
