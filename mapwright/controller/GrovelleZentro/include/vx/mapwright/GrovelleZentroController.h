#pragma once

#include "vx/mapwright/GrovelleZentroModel.h"
#include "vx/mapwright/GrovelleZentroWidget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of one Grovelle Zentro unit slot (ids 0 to 3, shown "Grovelle Zentro - 1" to "- 4").
class GrovelleZentroController
    : public IControllerWithMCSModelsAndWidget<GrovelleZentroMasterModel, GrovelleZentroInstanceModel,
                                               GrovelleZentroWidget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    ~GrovelleZentroController() override;

    /// "Grovelle Zentro".
    std::string getName() const override;
    /// A new panel on every call.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
