#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinP4Map.h"
#include "vx/hwl2/models/Deckora/TrelkinP4.h"
#include "vx/mapwright/DeckoraAddOnModel.h"
#include "vx/mapwright/IMultiControllerMaster.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of one Deckora Trelkin P4 unit (four can be edited at once), with the common add-on
/// device properties.
class DeckoraTrelkinP4ModelBase
    : public DeckoraAddOnModel<HWL2::Deckora::TrelkinP4::Controller, HWL2::Deckora::TrelkinP4::MapHandler>
{
public:
    explicit DeckoraTrelkinP4ModelBase(unsigned deviceId);

    bool init() override;
    /// "Filter1".
    void setDefaultAssignmentSelection() override;
    std::uint32_t getUSBProductID() const override;
    /// "Deckora Trelkin P4".
    std::string getControllerName() const override;
    /// 4.
    unsigned getSupportedControllerDevices() const override;

protected:
    ~DeckoraTrelkinP4ModelBase() override;
};

using DeckoraTrelkinP4InstanceModel = tMultiInstanceModelOf<DeckoraTrelkinP4ModelBase>;

using DeckoraTrelkinP4Model = MultiUnitMasterModel<DeckoraTrelkinP4ModelBase>;

} // namespace VX
