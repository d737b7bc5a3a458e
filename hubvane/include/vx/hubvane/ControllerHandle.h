#pragma once

#include "vx/hubvane/ControllerBase.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace VX::HWL2::SERVER
{

/// The deleter of every controller handle: `stop` on the complete object, then the delete. Only it can
/// reach the protected destructors.
struct ControllerDeleter
{
    void operator()(ControllerBase* controller) const
    {
        if (controller == nullptr)
            return;
        controller->stop();
        delete controller;
    }
};

/// Makes a controller of type `TController` in a handle whose copies share the one deleter.
template <class TController, class... TArgs>
std::shared_ptr<TController> makeController(TArgs&&... args)
{
    static_assert(std::is_base_of_v<ControllerBase, TController>, "makeController makes controllers only");
    return std::shared_ptr<TController>(new TController(std::forward<TArgs>(args)...), ControllerDeleter{});
}

} // namespace VX::HWL2::SERVER
