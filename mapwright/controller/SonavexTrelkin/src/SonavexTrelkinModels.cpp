#include "vx/mapwright/SonavexTrelkinModels.h"

namespace VX
{

SonavexTrelkinInstanceModel::SonavexTrelkinInstanceModel(unsigned instanceId)
    : IMultiControllerInstance(instanceId)
{
}

SonavexTrelkinInstanceModel::~SonavexTrelkinInstanceModel()
{
    // The worker calls this object's virtual functions: it ends before any part of it goes.
    stopDeviceUpdateThread();
}

SonavexTrelkinMasterModel::SonavexTrelkinMasterModel() = default;

SonavexTrelkinMasterModel::~SonavexTrelkinMasterModel()
{
    stopDeviceUpdateThread();
}

} // namespace VX
