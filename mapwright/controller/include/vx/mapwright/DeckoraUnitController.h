#pragma once

#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

class PreferencePanel;

/// The editor controller of one unit slot of a Deckora model (`TSelf`, the final class): its name is the
/// model's (`TSelf::s_szName`), its device page a new `TPanel` for this controller and the slot's instance
/// model at each call. The page knows the controller, so the page's factory is compiled with the model's
/// controller (`DeckoraUnitControllerPanel.h` and an explicit instantiation there).
template <class TSelf, class TMaster, class TInstance, class TWidget, class TPanel>
class DeckoraUnitController : public IControllerWithMCSModelsAndWidget<TMaster, TInstance, TWidget>
{
public:
    using IControllerWithMCSModelsAndWidget<TMaster, TInstance, TWidget>::IControllerWithMCSModelsAndWidget;

    /// The model's name ("Deckora Trelkin K2").
    std::string getName() const override { return TSelf::s_szName; }
    /// A new device page for the unit the controller edits.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
