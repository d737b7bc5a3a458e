#pragma once

#include "vx/hwl2/maps/Deckora/TrelkinM3Map.h"
#include "vx/hwl2/models/Deckora/TrelkinM3.h"
#include "vx/mapwright/DeckoraDeckFamilyModel.h"

#include <cstdint>

namespace VX
{

namespace DETAIL
{
/// "Deckora Trelkin M3": one unit, "PotiGain1" (the gain knob of channel 1) first, no special actions.
extern const tDeckoraUnitModelRow s_aM3ModelRow;
} // namespace DETAIL

/// The editing model of the Deckora Trelkin M3, a two-channel mixer edited as one unit with one device
/// section. Its three device settings are properties: the LED brightness of the unlit ('LED0') and lit
/// ('LED1') state and whether the unit starts in MIDI mode ('StMM').
///
/// Values reach the client controller unchanged: bounding them is the service's business.
class DeckoraTrelkinM3ModelBase
    : public DeckoraDeckFamilyModel<IModelWithControllerAndMap<Model, HWL2::Deckora::TrelkinM3::Controller,
                                                               HWL2::Deckora::TrelkinM3::MapHandler, 1>,
                                    DETAIL::s_aM3ModelRow>
{
public:
    using DeckoraDeckFamilyModel::DeckoraDeckFamilyModel;

    /// False: the user cannot switch the M3 off.
    bool canBeDisabled() const { return false; }

    /// 'LED0' and 'LED1' go to the unit as controller properties, 'StMM' as its start-up mode (MIDI for
    /// any value but 0); other ids do nothing.
    void setModelProperty(const HWL2::MapProperty& property) override;
    /// True for the three ids, whatever the unit answered: an integer record gets the unit's value (0 when
    /// it does not answer), any other record keeps its value. False, the record untouched, for other ids.
    bool getModelProperty(HWL2::MapProperty& property) const override;
    /// True exactly for 'LED0', 'LED1' and 'StMM'.
    bool queryModelPropertySupport(std::uint32_t id) const override;

protected:
    ~DeckoraTrelkinM3ModelBase() override;

private:
    HWL2::Deckora::TrelkinM3::Controller* getTypedController() const;
};

using DeckoraTrelkinM3InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinM3ModelBase>;
using DeckoraTrelkinM3MasterModel = tSingleMasterModelOf<DeckoraTrelkinM3ModelBase>;

} // namespace VX
