#pragma once

#include "vx/mapwright/DeckoraTrelkinK2Model.h"
#include "vx/mapwright/DeckoraTrelkinK2Widget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of one Deckora Trelkin K2 unit slot.
class DeckoraTrelkinK2Controller
    : public IControllerWithMCSModelsAndWidget<DeckoraTrelkinK2Model, DeckoraTrelkinK2InstanceModel,
                                               DeckoraTrelkinK2Widget>
{
public:
    explicit DeckoraTrelkinK2Controller(unsigned instanceId);
    ~DeckoraTrelkinK2Controller() override;
    /// The wizard of all knobs; nothing without the unit.
    void recalibrate() const;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;

    /// "Deckora Trelkin K2".
    std::string getName() const override;
    /// None until the model has a preference panel.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
