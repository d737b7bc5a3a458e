#pragma once

#include "vx/hwl2/maps/Deckora/TrelkinM4Map.h"
#include "vx/hwl2/models/Deckora/TrelkinM4.h"
#include "vx/mapwright/DeckoraDeckFamilyModel.h"

#include <cstdint>

namespace VX
{

namespace DETAIL
{
/// "Deckora Trelkin M4": one unit, "Browse" (the browse dial) first, the pushes under "LoopAC", "Browse"
/// and "LoopBD" their dials' special actions.
extern const tDeckoraUnitModelRow s_aM4ModelRow;
} // namespace DETAIL

/// The editing model of the Deckora Trelkin M4, a two-channel mixer with effect, loop and pad controls on
/// each side, edited as one unit with one device section. The LED levels go to the unit through two plain
/// setters; the device-property hooks keep the framework's defaults (nothing supported).
///
/// Values reach the client controller unchanged: bounding them is the service's business.
class DeckoraTrelkinM4ModelBase
    : public DeckoraDeckFamilyModel<IModelWithControllerAndMap<Model, HWL2::Deckora::TrelkinM4::Controller,
                                                               HWL2::Deckora::TrelkinM4::MapHandler, 1>,
                                    DETAIL::s_aM4ModelRow>
{
public:
    using DeckoraDeckFamilyModel::DeckoraDeckFamilyModel;

    /// False: the user cannot switch the M4 off.
    bool canBeDisabled() const { return false; }

    /// Brightness of lit LEDs ('LED1').
    void setOnBrightness(int level);
    /// Brightness of unlit LEDs ('LED0').
    void setOffBrightness(int level);

protected:
    ~DeckoraTrelkinM4ModelBase() override;

private:
    void setLevel(std::uint32_t id, int level);
};

using DeckoraTrelkinM4InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinM4ModelBase>;
using DeckoraTrelkinM4MasterModel = tSingleMasterModelOf<DeckoraTrelkinM4ModelBase>;

} // namespace VX
