#pragma once

#include "vx/mapwright/GrovellePipsaModel.h"
#include "vx/mapwright/GrovellePipsaWidget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of the Grovelle Pipsa MK2 (one unit).
class GrovellePipsaMK2Controller
    : public IControllerWithMCSModelsAndWidget<GrovellePipsaMK2MasterModel, GrovellePipsaMK2InstanceModel,
                                               GrovellePipsaMK2Widget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    ~GrovellePipsaMK2Controller() override;

    /// "Grovelle Pipsa MK2".
    std::string getName() const override;
    /// A new panel on every call.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
