#pragma once

#include "vx/mapwright/IWidgetCreator.h"
#include "vx/twl/Bar.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace VX
{

namespace HWL2
{
struct MapProperty;
}

class IController;
class Model;

/// The base of the device preference panels shown in the preferences window: a vertical bar that the
/// section factory (`PreferencePanelWidgetFactory`) fills, with the device events the window passes on.
/// It keeps the section controls alive (`sectionWidgets`, in creation order) and knows which control
/// shows which device property (`propertyWidgets`, not owning). User-interface thread only.
class PreferencePanel : public TWL::Bar, public IWidgetCreator
{
public:
    using tSectionWidgets = std::vector<std::shared_ptr<TWL::Widget>>;
    using tPropertyWidgets = std::map<std::uint32_t, std::weak_ptr<TWL::Widget>>;

    PreferencePanel();
    ~PreferencePanel() override;

    /// The device's availability or focus changed: the panel refreshes itself from the device.
    virtual void onDeviceChange() = 0;
    /// The device reported a property; nothing here.
    virtual void onDevicePropertyChange(const HWL2::MapProperty& property);
    /// The preferences dialog closed; nothing here.
    virtual void onPreferenceDialogClosed();
    /// A touch-sensitive control was touched or released; nothing here.
    virtual void onAnyCapacitiveTouchChange(bool touched);
    /// Null here.
    virtual const IController* getIController() const;
    /// Null here.
    virtual Model* getIModel() const;
    /// Called once by every panel's construction with 0; nothing here.
    virtual void setupPreferencePanel(unsigned int stage);

    /// Captions the device-name menu ('InID') "<controller name> - <instance id + 1>"; nothing without
    /// that menu.
    void updateMCSDeviceIdDropdown();

    /// The section controls, in creation order.
    tSectionWidgets& sectionWidgets() { return m_collSectionWidgets; }
    const tSectionWidgets& sectionWidgets() const { return m_collSectionWidgets; }
    /// The control of each device-property code.
    tPropertyWidgets& propertyWidgets() { return m_mapPropertyWidgets; }
    const tPropertyWidgets& propertyWidgets() const { return m_mapPropertyWidgets; }
    /// The control of the code when it is a `Control`; null when there is none, it is gone or of
    /// another kind.
    template <class Control>
    std::shared_ptr<Control> propertyWidget(std::uint32_t code) const
    {
        const auto found = m_mapPropertyWidgets.find(code);
        return found == m_mapPropertyWidgets.end() ? nullptr
                                                   : std::dynamic_pointer_cast<Control>(found->second.lock());
    }

private:
    tSectionWidgets m_collSectionWidgets;
    tPropertyWidgets m_mapPropertyWidgets;
};

} // namespace VX
