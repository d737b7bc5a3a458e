#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5MK2Map.h"
#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"
#include "vx/mapwright/DeckoraMK2DeckModel.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Deckora Trelkin R5 MK2, a single unit: left deck (section 0, decks A and C),
/// mixer (section 1) and right deck (section 2, decks B and D). Its settings: LED brightness, the
/// start-up mode and the footswitch contact.
class DeckoraTrelkinR5MK2ModelBase : public DeckoraMK2DeckModel<HWL2::Deckora::TrelkinR5MK2::Controller,
                                                                HWL2::Deckora::TrelkinR5MK2::MapHandler>
{
public:
    /// The argument is the framework's unit id; the R5 MK2 has only unit 0.
    explicit DeckoraTrelkinR5MK2ModelBase(unsigned);

    /// The pushes under the loop, gain and tempo encoders and under the jog wheels.
    bool init() override;
    /// "PotiFx1dw", "ButtonMbrowse" and "PotiFx2dw" in sections 0, 1 and 2.
    void setDefaultAssignmentSelection() override;
    std::uint32_t getUSBProductID() const override;
    /// "Deckora Trelkin R5 MK2".
    std::string getControllerName() const override;
    /// False: the unit has one MIDI port.
    bool isMidiPortSettingEditable() const override;

protected:
    ~DeckoraTrelkinR5MK2ModelBase() override;
};

using DeckoraTrelkinR5MK2InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinR5MK2ModelBase>;
using DeckoraTrelkinR5MK2MasterModel = tSingleMasterModelOf<DeckoraTrelkinR5MK2ModelBase>;

} // namespace VX
