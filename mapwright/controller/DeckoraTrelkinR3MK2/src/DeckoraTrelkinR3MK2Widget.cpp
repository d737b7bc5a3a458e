#include "vx/mapwright/DeckoraTrelkinR3MK2Widget.h"

namespace VX
{

DeckoraTrelkinR3MK2Widget::DeckoraTrelkinR3MK2Widget(Model* model) : IGuiMultipleSectionSupport(model) {}

DeckoraTrelkinR3MK2Widget::~DeckoraTrelkinR3MK2Widget() = default;

} // namespace VX
