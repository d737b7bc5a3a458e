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
    /// A new device page for the unit the controller edits.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
