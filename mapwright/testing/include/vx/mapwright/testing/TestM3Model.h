#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinM3Map.h"
#include "vx/hwl2/models/Deckora/TrelkinM3.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/IMultiControllerMaster.h"

#include <string>

namespace VX::TESTING
{

/// A model base of the M3 built as the device editors build theirs, over the M3's own client classes:
/// its controller and its map handler (template and mapping engine) for the device id, one device
/// section, one unit. It edits nothing else: the end-to-end tests drive it through the real service.
class TestM3ModelBase : public IModelWithControllerAndMap<Model, HWL2::Deckora::TrelkinM3::Controller,
                                                          HWL2::Deckora::TrelkinM3::MapHandler, 1>
{
public:
    explicit TestM3ModelBase(unsigned deviceId);
    bool init() override { return true; }
    std::uint32_t getUSBProductID() const override
    {
        return HWL2::Deckora::TrelkinM3::Controller::s_nProductId;
    }
    std::string getControllerName() const override { return "Deckora Trelkin M3"; }
    unsigned getSupportedControllerDevices() const override { return 1; }
    void setDefaultAssignmentSelection() override {}

protected:
    ~TestM3ModelBase() override;
};

/// The M3's master: a single-unit model, its one unit joins instance 0.
using TestM3Master =
    ISingleController<TestM3ModelBase, HWL2::Subscription, HWL2::Deckora::TrelkinM3::Controller,
                      HWL2::Deckora::TrelkinM3::MapHandler>;

} // namespace VX::TESTING
