#pragma once

#include "vx/mapwright/DeckoraTrelkinR5Model.h"
#include "vx/mapwright/DeckoraTrelkinR5Widget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of the Deckora Trelkin R5 (one unit).
class DeckoraTrelkinR5Controller
    : public IControllerWithMCSModelsAndWidget<DeckoraTrelkinR5MasterModel, DeckoraTrelkinR5InstanceModel,
                                               DeckoraTrelkinR5Widget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    ~DeckoraTrelkinR5Controller() override;

    /// "Deckora Trelkin R5".
    std::string getName() const override;
    /// None until the model has a preference panel.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
