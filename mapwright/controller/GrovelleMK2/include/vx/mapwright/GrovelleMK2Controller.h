#pragma once

#include "vx/mapwright/GrovelleMK2Widget.h"
#include "vx/mapwright/GrovelleModel.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of the Grovelle controller MK2 (one unit).
class GrovelleMK2Controller
    : public IControllerWithMCSModelsAndWidget<GrovelleMK2MasterModel, GrovelleMK2InstanceModel,
                                               GrovelleMK2Widget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    ~GrovelleMK2Controller() override;

    /// "Grovelle Controller MK2".
    std::string getName() const override;
    /// A new panel over this controller's instance model at every call.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
