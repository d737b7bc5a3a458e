#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2Map.h"
#include "vx/hwl2/models/Deckora/TrelkinK2.h"
#include "vx/mapwright/DeckoraAddOnModel.h"
#include "vx/mapwright/IMultiControllerMaster.h"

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

class DeckoraTrelkinK2InstanceModel
    : public IMultiControllerInstance<DeckoraTrelkinK2ModelBase, HWL2::Deckora::TrelkinK2::Controller,
                                      HWL2::Deckora::TrelkinK2::MapHandler>
{
public:
    using IMultiControllerInstance::IMultiControllerInstance;

protected:
    ~DeckoraTrelkinK2InstanceModel() override;
};

class DeckoraTrelkinK2Model
    : public IMultiControllerMaster<
          DeckoraTrelkinK2Model, DeckoraTrelkinK2ModelBase, DeckoraTrelkinK2InstanceModel, HWL2::Subscription,
          HWL2::Deckora::TrelkinK2::Controller, HWL2::Deckora::TrelkinK2::MapHandler>
{
protected:
    ~DeckoraTrelkinK2Model() override;
};

} // namespace VX
