/*
 * Keeps a panel of transport buttons and switches their look when the template changes. Buttons
 * are registered weakly through addTransportWidget; a name found among them makes the selection
 * layer the panel, and other names go to the base class. On a template change, the map's transport
 * property is written as an attribute to the live buttons and the panel, which the styles can then
 * act on.
 */
#include "vx/mapwright/IGuiTransportSupport.h"

#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/Model.h"

namespace VX
{

template <class Base>
IGuiTransportSupport<Base>::~IGuiTransportSupport()
{
    m_collTransportWidgets.clear();
    m_pTransportPanel.reset();
}

// Made on the first call; later calls return the same panel.
template <class Base>
std::shared_ptr<TWL::Bar> IGuiTransportSupport<Base>::createTransportPanel()
{
    if (!m_pTransportPanel)
        m_pTransportPanel = std::make_shared<TWL::Bar>();
    return m_pTransportPanel;
}

// The list does not keep a button alive. Entries whose button has gone stay in it and are skipped
// by the loops.
template <class Base>
void IGuiTransportSupport<Base>::addTransportWidget(std::weak_ptr<AssignableWidgetBase> widget,
                                                    bool isTransport)
{
    // Locked before the push below, because the move leaves the parameter empty.
    if (const std::shared_ptr<AssignableWidgetBase> button = widget.lock())
        button->setAttribute("asTransport", isTransport ? "true" : "false");
    m_collTransportWidgets.push_back(std::move(widget));
}

template <class Base>
bool IGuiTransportSupport<Base>::findTransportEntry(const std::string& name) const
{
    for (const std::weak_ptr<AssignableWidgetBase>& entry : m_collTransportWidgets)
    {
        const std::shared_ptr<AssignableWidgetBase> button = entry.lock();
        if (button && button->getAssignmentName() == name)
            return true;
    }
    return false;
}

// Null if the name is registered but createTransportPanel has not been called yet.
template <class Base>
std::shared_ptr<TWL::Widget> IGuiTransportSupport<Base>::getSelectionWidgetLayerForId(const std::string& name)
{
    if (findTransportEntry(name))
        return m_pTransportPanel;
    return Base::getSelectionWidgetLayerForId(name);
}

template <class Base>
std::shared_ptr<const TWL::Widget>
IGuiTransportSupport<Base>::getSelectionWidgetLayerForId(const std::string& name) const
{
    if (findTransportEntry(name))
        return m_pTransportPanel;
    return Base::getSelectionWidgetLayerForId(name);
}

template <class Base>
void IGuiTransportSupport<Base>::onTemplateChanged()
{
    // The version word the manager got at start-up; a picture never makes the manager (no manager: no
    // service answer, as 0).
    const ControllerManager* manager = ControllerManager::getExistingInstance();
    // Returns before anything is written, so the buttons keep the state given to them in
    // addTransportWidget.
    if (manager == nullptr || manager->getServiceVersion() < s_nTransportServiceVersion)
        return;

    Model* model = this->getModel();
    const HWL2::MapHandler* map = model != nullptr ? model->getMap() : nullptr;
    // The order matters: the map must exist and support the property before its value is read. Any
    // value other than 0 counts as transport; a missing map or support gives "false".
    const bool transport =
        map != nullptr && map->queryTemplatePropertySupport(HWL2::kMapPropHandleTransport, true) &&
        map->getTemplateIntegerProperty(HWL2::kMapPropHandleTransport, HWL2::MapProperty::kFlagLock) != 0;
    const std::string state = transport ? "true" : "false";

    // Goes by index and a fixed count: an entry added during these calls could invalidate an
    // iterator, and would wait for the next change.
    const std::size_t count = m_collTransportWidgets.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (const std::shared_ptr<AssignableWidgetBase> button = m_collTransportWidgets[i].lock())
        {
            button->setAttribute("asTransport", state);
            button->setAlign();
        }
    }
    if (m_pTransportPanel)
    {
        m_pTransportPanel->setAttribute("isTransport", state);
        // The parent is laid out again, not just the panel, as the panel's new state may alter the
        // room its neighbours get.
        if (const std::shared_ptr<TWL::Widget> parent = m_pTransportPanel->getParent())
            parent->setAlign();
    }
}

// The member bodies are in this source file, so another Base needs its own line here or its users
// will not link.
template class IGuiTransportSupport<ControllerWidget>;

} // namespace VX
