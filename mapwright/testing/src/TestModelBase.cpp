/*
 * Base for test models that passes the product type and device id on and selects a default control
 * by name, leaving the selection alone while that name is empty.
 */
#include "vx/mapwright/testing/TestModelBase.h"

namespace VX::TESTING
{

TestModelBase::TestModelBase(unsigned deviceId, HWL2::ProductDB::eProductType productType)
    : IModelWithControllerAndMap(productType, deviceId)
{
}

TestModelBase::~TestModelBase() = default;

void TestModelBase::setDefaultAssignmentSelection()
{
    if (!m_strDefaultSelection.empty())
        setAssignmentSelectionTo(m_strDefaultSelection);
}

} // namespace VX::TESTING
