#include "vx/mapwright/SonavexTrelkinModels.h"

namespace VX
{

SonavexTrelkinInstanceModel::SonavexTrelkinInstanceModel(unsigned instanceId)
    : IMultiControllerInstance(instanceId)
{
}

SonavexTrelkinInstanceModel::~SonavexTrelkinInstanceModel()
{
    // The worker and the device's reports call this object's virtual functions: they end before any
    // part of it goes.
    stopDeviceUpdateThread();
    endDeviceTraffic();
}

SonavexTrelkinMasterModel::SonavexTrelkinMasterModel() = default;

SonavexTrelkinMasterModel::~SonavexTrelkinMasterModel()
{
    stopDeviceUpdateThread();
}

} // namespace VX
