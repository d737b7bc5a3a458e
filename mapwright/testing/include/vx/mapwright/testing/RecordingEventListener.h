#pragma once

#include "vx/mapwright/AsyncModelEvent.h"

#include <memory>
#include <mutex>
#include <vector>

namespace VX::TESTING
{

/// A listener that keeps every posted model event, in order, for the test to take.
class RecordingEventListener : public IAsynchronousEventListener
{
public:
    void pushHWEvent(IAsyncModelEvent* event) override;
    /// The events posted since the last call.
    std::vector<std::unique_ptr<IAsyncModelEvent>> take();

private:
    std::mutex m_mtxEvents;
    std::vector<std::unique_ptr<IAsyncModelEvent>> m_vecEvents;
};

} // namespace VX::TESTING
