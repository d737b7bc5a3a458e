#pragma once

#include <memory>

namespace VX::HWL2
{

class MapHandler;

/// The deleter of the owners' map handler handles: `stop()` on the complete handler, then the delete.
/// Declared apart from `MapHandler` so that headers can hold a handle to a handler they only declare.
struct MapHandlerStopAndDelete
{
    void operator()(MapHandler* handler) const;
};

/// How owners hold a map handler (made by `MapHandler::make`).
template <class T = MapHandler>
using tMapHandlerHandle = std::unique_ptr<T, MapHandlerStopAndDelete>;

} // namespace VX::HWL2
