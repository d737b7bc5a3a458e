#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3MK2Map.h"
#include "vx/hwl2/models/Deckora/TrelkinR3MK2.h"
#include "vx/mapwright/DeckoraMK2DeckModel.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Deckora Trelkin R3 MK2, a single unit: left deck (section 0), mixer (section
/// 1) and right deck (section 2). Its settings: LED brightness and the start-up mode.
class DeckoraTrelkinR3MK2ModelBase : public DeckoraMK2DeckModel<HWL2::Deckora::TrelkinR3MK2::Controller,
                                                                HWL2::Deckora::TrelkinR3MK2::MapHandler>
{
public:
    /// The argument is the framework's unit id; the R3 MK2 has only unit 0.
    explicit DeckoraTrelkinR3MK2ModelBase(unsigned);

    /// The pushes under the jog wheels, the loop and gain encoders and the browse encoder.
    bool init() override;
    /// "PotiFx1Dw", "PotiVolume" and "PotiFx2Dw" in sections 0, 1 and 2.
    void setDefaultAssignmentSelection() override;
    std::uint32_t getUSBProductID() const override;
    /// "Deckora Trelkin R3 MK2".
    std::string getControllerName() const override;

protected:
    ~DeckoraTrelkinR3MK2ModelBase() override;
};

using DeckoraTrelkinR3MK2InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinR3MK2ModelBase>;
using DeckoraTrelkinR3MK2MasterModel = tSingleMasterModelOf<DeckoraTrelkinR3MK2ModelBase>;

} // namespace VX
