/*
 * Defines the model constructors and destructors out of line; the instance model only hands its
 * unit's id to its base.
 */
#include "vx/mapwright/SonavexTrelkinModels.h"

namespace VX
{

SonavexTrelkinInstanceModel::SonavexTrelkinInstanceModel(unsigned instanceId)
    : IMultiControllerInstance(instanceId)
{
}

SonavexTrelkinInstanceModel::~SonavexTrelkinInstanceModel() = default;

SonavexTrelkinMasterModel::SonavexTrelkinMasterModel() = default;

SonavexTrelkinMasterModel::~SonavexTrelkinMasterModel() = default;

} // namespace VX
