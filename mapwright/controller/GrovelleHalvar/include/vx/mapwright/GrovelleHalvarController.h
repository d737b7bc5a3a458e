#pragma once

#include "vx/mapwright/GrovelleHalvarModel.h"
#include "vx/mapwright/GrovelleHalvarWidget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of the Grovelle Halvar (one unit).
class GrovelleHalvarController
    : public IControllerWithMCSModelsAndWidget<GrovelleHalvarMasterModel, GrovelleHalvarInstanceModel,
                                               GrovelleHalvarWidget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    ~GrovelleHalvarController() override;

    /// "Grovelle Halvar".
    std::string getName() const override;
    /// A new panel over this controller's instance model at every call.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
