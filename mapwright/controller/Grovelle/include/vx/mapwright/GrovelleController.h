#pragma once

#include "vx/mapwright/GrovelleModel.h"
#include "vx/mapwright/GrovelleWidget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of the Grovelle controller MK1 (one unit).
class GrovelleController
    : public IControllerWithMCSModelsAndWidget<GrovelleMasterModel, GrovelleInstanceModel, GrovelleWidget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    ~GrovelleController() override;

    /// "Grovelle Controller".
    std::string getName() const override;
    /// A new panel over this controller's instance model at every call.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
