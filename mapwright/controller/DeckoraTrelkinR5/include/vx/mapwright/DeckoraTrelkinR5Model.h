#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5Map.h"
#include "vx/hwl2/models/Deckora/TrelkinR5.h"
#include "vx/mapwright/DeckoraDeckModel.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Deckora Trelkin R5, a single unit: left deck (section 0, decks A and C,
/// per-deck controls with "_AC"), the four-channel mixer (section 1, "_A" to "_D") and the right deck
/// (section 2, decks B and D, "_BD"). The side decks have pages; the mixer has none.
class DeckoraTrelkinR5ModelBase
    : public DeckoraDeckModel<HWL2::Deckora::TrelkinR5::Controller, HWL2::Deckora::TrelkinR5::MapHandler>
{
public:
    /// The argument is the framework's unit id; the R5 has only unit 0.
    explicit DeckoraTrelkinR5ModelBase(unsigned);

    /// The tempo push under "TempoT", the gain pushes under the gain encoders, the jog-wheel pushes under
    /// the jog wheels and the loop pushes under the loop encoders.
    bool init() override;
    /// "FX1D/W", GainT_C and "FX2D/W" in sections 0, 1 and 2.
    void setDefaultAssignmentSelection() override;
    std::uint32_t getUSBProductID() const override;
    /// "Deckora Trelkin R5".
    std::string getControllerName() const override;
    /// 1.
    unsigned getSupportedControllerDevices() const override;
    /// Pages (set 0) while the map handler works in a side deck (section 0 or 2); never groups.
    bool arePagesOfTypeSupported(eSetType set) const override;
    /// True.
    bool isMidiPortSettingEditable() const override;

protected:
    ~DeckoraTrelkinR5ModelBase() override;
};

using DeckoraTrelkinR5InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinR5ModelBase>;
using DeckoraTrelkinR5MasterModel = tSingleMasterModelOf<DeckoraTrelkinR5ModelBase>;

} // namespace VX
