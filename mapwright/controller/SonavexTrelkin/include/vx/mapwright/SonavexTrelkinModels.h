#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/mapwright/IMultiControllerMaster.h"
#include "vx/mapwright/SonavexTrelkinModelBase.h"

namespace VX
{

/// The model of one attached keyboard (device instance ids 0 to 3). It adds nothing to the model base but
/// stops the update thread before anything of it goes.
class SonavexTrelkinInstanceModel
    : public IMultiControllerInstance<SonavexTrelkinModelBase, HWL2::SonavexTrelkin::Controller,
                                      HWL2::Sonavex::Trelkin::MapHandler>
{
public:
    explicit SonavexTrelkinInstanceModel(unsigned instanceId);

protected:
    ~SonavexTrelkinInstanceModel() override;
};

/// The master of the keyboards: hands each arriving keyboard to the instance model of its device id.
class SonavexTrelkinMasterModel
    : public IMultiControllerMaster<SonavexTrelkinMasterModel, SonavexTrelkinModelBase,
                                    SonavexTrelkinInstanceModel, HWL2::Subscription,
                                    HWL2::SonavexTrelkin::Controller, HWL2::Sonavex::Trelkin::MapHandler>
{
public:
    SonavexTrelkinMasterModel();

protected:
    ~SonavexTrelkinMasterModel() override;
};

} // namespace VX
