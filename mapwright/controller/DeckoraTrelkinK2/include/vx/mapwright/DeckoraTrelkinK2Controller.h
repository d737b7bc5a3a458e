#pragma once

#include "vx/mapwright/DeckoraTrelkinK2Model.h"
#include "vx/mapwright/DeckoraTrelkinK2Widget.h"
#include "vx/mapwright/DeckoraUnitController.h"

#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinK2PreferencePanel;

/// The editor controller of one Deckora Trelkin K2 unit slot.
class DeckoraTrelkinK2Controller final
    : public DeckoraUnitController<DeckoraTrelkinK2Controller, DeckoraTrelkinK2Model,
                                   DeckoraTrelkinK2InstanceModel, DeckoraTrelkinK2Widget,
                                   DeckoraTrelkinK2PreferencePanel>
{
public:
    using DeckoraUnitController::DeckoraUnitController;
    /// The model row's name.
    static inline const char* const s_szName = DETAIL::s_aK2ModelRow.szName;
    ~DeckoraTrelkinK2Controller() override;
    /// The wizard of all knobs; nothing without the unit.
    void recalibrate() const;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
