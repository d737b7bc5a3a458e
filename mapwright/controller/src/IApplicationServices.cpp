/*
 * Holds the global services pointer; clearInstance resets it only while it still points to the
 * given object.
 */
#include "vx/mapwright/IApplicationServices.h"

namespace VX
{

std::atomic<IApplicationServices*> IApplicationServices::s_pInstance{nullptr};

IApplicationServices::~IApplicationServices() = default;

void IApplicationServices::clearInstance(IApplicationServices* services)
{
    s_pInstance.compare_exchange_strong(services, nullptr);
}

} // namespace VX
