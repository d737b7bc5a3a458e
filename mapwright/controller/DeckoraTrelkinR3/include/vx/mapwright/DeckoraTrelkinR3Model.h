#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3Map.h"
#include "vx/hwl2/models/Deckora/TrelkinR3.h"
#include "vx/mapwright/DeckoraDeckModel.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Deckora Trelkin R3, a single unit: left deck (section 0, per-deck controls
/// with "_A"), the two-channel mixer (section 1, "_A" and "_B") and the right deck (section 2, "_B").
/// It has no pages of its own to edit.
class DeckoraTrelkinR3ModelBase
    : public DeckoraDeckModel<HWL2::Deckora::TrelkinR3::Controller, HWL2::Deckora::TrelkinR3::MapHandler>
{
public:
    /// The argument is the framework's unit id; the R3 has only unit 0.
    explicit DeckoraTrelkinR3ModelBase(unsigned);

    /// The browse push under "BrowseT", the gain pushes under the gain encoders, the jog-wheel pushes
    /// under the jog wheels and the loop pushes under the loop encoders.
    bool init() override;
    /// "FX1D/W", GainT_A and "FX2D/W" in sections 0, 1 and 2.
    void setDefaultAssignmentSelection() override;
    std::uint32_t getUSBProductID() const override;
    /// "Deckora Trelkin R3".
    std::string getControllerName() const override;
    /// 1.
    unsigned getSupportedControllerDevices() const override;
    /// False for every set: the R3's pages are not edited.
    bool arePagesOfTypeSupported(eSetType set) const override;

protected:
    ~DeckoraTrelkinR3ModelBase() override;
};

using DeckoraTrelkinR3InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinR3ModelBase>;
using DeckoraTrelkinR3MasterModel = tSingleMasterModelOf<DeckoraTrelkinR3ModelBase>;

} // namespace VX
