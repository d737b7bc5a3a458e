#pragma once

#include "vx/mapwright/DeckoraTrelkinV3Model.h"
#include "vx/mapwright/DeckoraTrelkinV3Widget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of one Deckora Trelkin V3 unit slot.
class DeckoraTrelkinV3Controller
    : public IControllerWithMCSModelsAndWidget<DeckoraTrelkinV3MasterModel, DeckoraTrelkinV3InstanceModel,
                                               DeckoraTrelkinV3Widget>
{
public:
    explicit DeckoraTrelkinV3Controller(unsigned instanceId);
    ~DeckoraTrelkinV3Controller() override;

    /// "Deckora Trelkin V3".
    std::string getName() const override;
    /// None until the model has a preference panel.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
