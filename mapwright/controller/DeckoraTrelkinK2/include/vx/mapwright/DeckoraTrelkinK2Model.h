#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2Map.h"
#include "vx/hwl2/models/Deckora/TrelkinK2.h"
#include "vx/mapwright/DeckoraAddOnModel.h"
#include "vx/mapwright/IMultiControllerMaster.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of one Deckora Trelkin K2 unit (four can be edited at once), with the common add-on
/// device properties.
class DeckoraTrelkinK2ModelBase
    : public DeckoraAddOnModel<HWL2::Deckora::TrelkinK2::Controller, HWL2::Deckora::TrelkinK2::MapHandler>
{
public:
    explicit DeckoraTrelkinK2ModelBase(unsigned deviceId);

    bool init() override;
    /// "Left On".
    void setDefaultAssignmentSelection() override;
    std::uint32_t getUSBProductID() const override;
    /// "Deckora Trelkin K2".
    std::string getControllerName() const override;
    /// 4.
    unsigned getSupportedControllerDevices() const override;

protected:
    ~DeckoraTrelkinK2ModelBase() override;
};

using DeckoraTrelkinK2InstanceModel = tMultiInstanceModelOf<DeckoraTrelkinK2ModelBase>;

using DeckoraTrelkinK2Model = MultiUnitMasterModel<DeckoraTrelkinK2ModelBase>;

} // namespace VX
