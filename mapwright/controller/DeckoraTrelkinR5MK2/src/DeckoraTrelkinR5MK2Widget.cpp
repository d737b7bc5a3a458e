#include "vx/mapwright/DeckoraTrelkinR5MK2Widget.h"

namespace VX
{

DeckoraTrelkinR5MK2Widget::DeckoraTrelkinR5MK2Widget(Model* model) : IGuiMultipleSectionSupport(model) {}

DeckoraTrelkinR5MK2Widget::~DeckoraTrelkinR5MK2Widget() = default;

} // namespace VX
