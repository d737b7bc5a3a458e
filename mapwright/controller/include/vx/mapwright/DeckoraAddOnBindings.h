#pragma once

#include <memory>

namespace VX
{

class IController;

/// The factories of the DJ editors' controllers (add-ons and decks), one unit slot each.
std::unique_ptr<IController> makeDeckoraTrelkinV3Controller(unsigned instanceId);
std::unique_ptr<IController> makeDeckoraTrelkinP4Controller(unsigned instanceId);
std::unique_ptr<IController> makeDeckoraTrelkinK2Controller(unsigned instanceId);
std::unique_ptr<IController> makeDeckoraTrelkinK2MK2Controller(unsigned instanceId);
std::unique_ptr<IController> makeDeckoraTrelkinR3Controller(unsigned instanceId);
std::unique_ptr<IController> makeDeckoraTrelkinR5Controller(unsigned instanceId);
std::unique_ptr<IController> makeDeckoraTrelkinR3MK2Controller(unsigned instanceId);
std::unique_ptr<IController> makeDeckoraTrelkinR5MK2Controller(unsigned instanceId);

} // namespace VX
