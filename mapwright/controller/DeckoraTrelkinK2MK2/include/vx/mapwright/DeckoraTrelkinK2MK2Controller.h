#pragma once

#include "vx/mapwright/DeckoraTrelkinK2MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Widget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of one Deckora Trelkin K2 MK2 unit slot.
class DeckoraTrelkinK2MK2Controller
    : public IControllerWithMCSModelsAndWidget<DeckoraTrelkinK2MK2MasterModel,
                                               DeckoraTrelkinK2MK2InstanceModel, DeckoraTrelkinK2MK2Widget>
{
public:
    explicit DeckoraTrelkinK2MK2Controller(unsigned instanceId);
    ~DeckoraTrelkinK2MK2Controller() override;
    /// The wizard of all knobs, whatever the group; nothing without the unit.
    void recalibratePotiGroup(unsigned int group) const override;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;

    /// "Deckora Trelkin K2 MK2".
    std::string getName() const override;
    /// A new device page for the unit the controller edits.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
