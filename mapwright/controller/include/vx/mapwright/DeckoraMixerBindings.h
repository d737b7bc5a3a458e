#pragma once

#include <memory>

namespace VX
{

class IController;

/// The factories of the DJ mixers' controllers, one unit slot each.
std::unique_ptr<IController> makeDeckoraTrelkinM3Controller(unsigned instanceId);
std::unique_ptr<IController> makeDeckoraTrelkinM4Controller(unsigned instanceId);

} // namespace VX
