#pragma once

#include "vx/mapwright/ControllerWidget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX
{

class AssignableWidgetBase;

/// The transport buttons of a controller picture (play, record, restart and the like), which act as the
/// host's transport controls or as ordinary MIDI controls after the current template's 'MpTm'. The
/// picture keeps them in one panel ("TransportPanel"); the buttons carry the attribute "asTransport",
/// the panel "isTransport", "true" or "false" after 'MpTm', for the style sheet to show the state, and
/// the selection frame of a transport button is drawn on the panel.
///
/// `Base` is the picture's base, `ControllerWidget`. The picture builds the panel (`createTransportPanel`),
/// inserts it with its style class and the attributes "forController" and "isTransport" ("false"), then
/// registers each transport button it inserted into the panel (`addTransportWidget`). The picture's
/// widget tree owns the buttons and, once inserted, shares the panel. Main thread only.
template <class Base>
class IGuiTransportSupport : public Base
{
public:
    /// Services older than this leave the transport buttons ordinary controls.
    static constexpr std::uint32_t s_nTransportServiceVersion = 0x10500;

    using Base::Base;
    ~IGuiTransportSupport() override;

    /// The transport panel, a new empty bar on the first call; the same panel on every later call.
    std::shared_ptr<TWL::Bar> createTransportPanel();
    /// Marks the button ("asTransport" after the flag, when it still exists) and registers it, also a
    /// second time or when it is gone.
    void addTransportWidget(std::weak_ptr<AssignableWidgetBase> widget, bool isTransport);
    /// Whether a registered button that still exists has the assignment name (bytes, case matters).
    bool findTransportEntry(const std::string& name) const;

    /// The transport panel (empty when none was made) for a registered transport button, else the layer
    /// of the base (the picture).
    std::shared_ptr<TWL::Widget> getSelectionWidgetLayerForId(const std::string& name) override;
    std::shared_ptr<const TWL::Widget> getSelectionWidgetLayerForId(const std::string& name) const override;

    /// With a service of 0x10500 or later: every registered button's "asTransport" and the panel's
    /// "isTransport" become "true" when the current template has 'MpTm' and it is not 0, else "false";
    /// the buttons and the panel's parent are laid out again. Nothing with an older service or none.
    void onTemplateChanged() override;

private:
    /// In registration order; never shrinks while the picture lives.
    std::vector<std::weak_ptr<AssignableWidgetBase>> m_collTransportWidgets;
    std::shared_ptr<TWL::Bar> m_pTransportPanel;
};

extern template class IGuiTransportSupport<ControllerWidget>;

} // namespace VX
