/*
 * Ties a test model to one fixed product type, leaving the device id to the caller.
 */
#include "vx/mapwright/testing/TestM3Model.h"

namespace VX::TESTING
{

TestM3ModelBase::TestM3ModelBase(unsigned deviceId)
    : IModelWithControllerAndMap(HWL2::ProductDB::eProductDeckoraTrelkinM3, deviceId)
{
}

TestM3ModelBase::~TestM3ModelBase() = default;

} // namespace VX::TESTING
