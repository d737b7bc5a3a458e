#pragma once

#include "vx/mapwright/DeckoraTrelkinR3Model.h"
#include "vx/mapwright/DeckoraTrelkinR3Widget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of the Deckora Trelkin R3 (one unit).
class DeckoraTrelkinR3Controller
    : public IControllerWithMCSModelsAndWidget<DeckoraTrelkinR3MasterModel, DeckoraTrelkinR3InstanceModel,
                                               DeckoraTrelkinR3Widget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    ~DeckoraTrelkinR3Controller() override;

    /// "Deckora Trelkin R3".
    std::string getName() const override;
    /// None until the model has a preference panel.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
