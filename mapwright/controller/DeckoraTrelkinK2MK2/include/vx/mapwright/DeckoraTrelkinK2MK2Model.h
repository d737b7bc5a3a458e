#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2MK2Map.h"
#include "vx/hwl2/models/Deckora/TrelkinK2MK2.h"
#include "vx/mapwright/DeckoraAddOnModel.h"
#include "vx/mapwright/IMultiControllerMaster.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of one Deckora Trelkin K2 MK2 unit (four can be edited at once), with the common add-on
/// device properties.
class DeckoraTrelkinK2MK2Model : public DeckoraAddOnModel<HWL2::Deckora::TrelkinK2MK2::Controller,
                                                          HWL2::Deckora::TrelkinK2MK2::MapHandler>
{
public:
    explicit DeckoraTrelkinK2MK2Model(unsigned deviceId);

    bool init() override;
    /// "ButtonFxonLeft".
    void setDefaultAssignmentSelection() override;
    std::uint32_t getUSBProductID() const override;
    /// "Deckora Trelkin K2 MK2".
    std::string getControllerName() const override;
    /// 4.
    unsigned getSupportedControllerDevices() const override;

protected:
    ~DeckoraTrelkinK2MK2Model() override;
};

using DeckoraTrelkinK2MK2InstanceModel = tMultiInstanceModelOf<DeckoraTrelkinK2MK2Model>;

using DeckoraTrelkinK2MK2MasterModel = MultiUnitMasterModel<DeckoraTrelkinK2MK2Model>;

} // namespace VX
