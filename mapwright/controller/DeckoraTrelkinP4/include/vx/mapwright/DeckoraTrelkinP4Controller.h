#pragma once

#include "vx/mapwright/DeckoraTrelkinP4Model.h"
#include "vx/mapwright/DeckoraTrelkinP4Widget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of one Deckora Trelkin P4 unit slot.
class DeckoraTrelkinP4Controller
    : public IControllerWithMCSModelsAndWidget<DeckoraTrelkinP4Model, DeckoraTrelkinP4InstanceModel,
                                               DeckoraTrelkinP4Widget>
{
public:
    explicit DeckoraTrelkinP4Controller(unsigned instanceId);
    ~DeckoraTrelkinP4Controller() override;
    /// The knob wizard (`faders` false) or the fader wizard; nothing without the unit.
    void recalibrate(bool faders) const;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;

    /// "Deckora Trelkin P4".
    std::string getName() const override;
    /// A new device page for the unit the controller edits.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
