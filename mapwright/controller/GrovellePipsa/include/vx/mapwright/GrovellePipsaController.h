#pragma once

#include "vx/mapwright/GrovellePipsaModel.h"
#include "vx/mapwright/GrovellePipsaWidget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of the Grovelle Pipsa (one unit).
class GrovellePipsaController
    : public IControllerWithMCSModelsAndWidget<GrovellePipsaMasterModel, GrovellePipsaInstanceModel,
                                               GrovellePipsaWidget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    ~GrovellePipsaController() override;

    /// "Grovelle Pipsa".
    std::string getName() const override;
    /// A new panel on every call.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
