/*
 * Gives the multi-unit interface defaults that do nothing: the query leaves the caller's set as it
 * was, and the setters drop their arguments.
 */
#include "vx/mapwright/IMultiControllerSupport.h"

namespace VX
{

IMultiControllerSupport::~IMultiControllerSupport() = default;

void IMultiControllerSupport::getAvailableModelInstanceIDs(std::set<unsigned>&) const {}

void IMultiControllerSupport::setInstanceMasterModel(Model*) {}

void IMultiControllerSupport::setConflictResolvedCallback(std::function<void()>) {}

void IMultiControllerSupport::setDeviceDisconnectCallback(std::function<void(unsigned)>) {}

} // namespace VX
