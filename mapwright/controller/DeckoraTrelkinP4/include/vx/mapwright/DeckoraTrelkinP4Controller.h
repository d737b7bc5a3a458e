#pragma once

#include "vx/mapwright/DeckoraTrelkinP4Model.h"
#include "vx/mapwright/DeckoraTrelkinP4Widget.h"
#include "vx/mapwright/DeckoraUnitController.h"

#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinP4PreferencePanel;

/// The editor controller of one Deckora Trelkin P4 unit slot.
class DeckoraTrelkinP4Controller final
    : public DeckoraUnitController<DeckoraTrelkinP4Controller, DeckoraTrelkinP4Model,
                                   DeckoraTrelkinP4InstanceModel, DeckoraTrelkinP4Widget,
                                   DeckoraTrelkinP4PreferencePanel>
{
public:
    using DeckoraUnitController::DeckoraUnitController;
    /// The model row's name.
    static inline const char* const s_szName = DETAIL::s_aP4ModelRow.szName;
    ~DeckoraTrelkinP4Controller() override;
    /// The knob wizard (`faders` false) or the fader wizard; nothing without the unit.
    void recalibrate(bool faders) const;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
