#pragma once

#include "vx/hwl2/ControllerUpdateThread.h"

namespace VX::HWL2::TESTING
{

/// Runs the update threads of controllers and map handlers without their worker: for every
/// `ControllerUpdateThread` started while the scope lives, `onThreadStarted` runs at once on the thread
/// that starts it and each `performPendingUpdates` runs its pass at once on the calling thread, so a test
/// sees the LEDs pushed and the displays drawn when the call returns. A thread started inside the scope
/// stays synchronous until it is stopped; one started before it keeps its worker. Scopes nest.
class ScopedSynchronousUpdates
{
public:
    ScopedSynchronousUpdates() { ControllerUpdateThread::beginSynchronousUpdates(); }
    ~ScopedSynchronousUpdates() { ControllerUpdateThread::endSynchronousUpdates(); }
    ScopedSynchronousUpdates(const ScopedSynchronousUpdates&) = delete;
    ScopedSynchronousUpdates& operator=(const ScopedSynchronousUpdates&) = delete;
};

} // namespace VX::HWL2::TESTING
