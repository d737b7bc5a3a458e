#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinP4Map.h"
#include "vx/hwl2/models/Deckora/TrelkinP4.h"
#include "vx/mapwright/DeckoraAddOnModel.h"
#include "vx/mapwright/IMultiControllerMaster.h"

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

class DeckoraTrelkinP4InstanceModel
    : public IMultiControllerInstance<DeckoraTrelkinP4ModelBase, HWL2::Deckora::TrelkinP4::Controller,
                                      HWL2::Deckora::TrelkinP4::MapHandler>
{
public:
    using IMultiControllerInstance::IMultiControllerInstance;

protected:
    ~DeckoraTrelkinP4InstanceModel() override;
};

class DeckoraTrelkinP4Model
    : public IMultiControllerMaster<
          DeckoraTrelkinP4Model, DeckoraTrelkinP4ModelBase, DeckoraTrelkinP4InstanceModel, HWL2::Subscription,
          HWL2::Deckora::TrelkinP4::Controller, HWL2::Deckora::TrelkinP4::MapHandler>
{
protected:
    ~DeckoraTrelkinP4Model() override;
};

} // namespace VX
