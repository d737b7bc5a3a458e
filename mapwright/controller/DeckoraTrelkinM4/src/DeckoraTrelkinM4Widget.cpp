#include "vx/mapwright/DeckoraTrelkinM4Widget.h"

#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

DeckoraTrelkinM4Widget::DeckoraTrelkinM4Widget(Model* model)
    : ControllerWidget(model), IGuiSinglePageSupport(model), m_pModel(model)
{
}

DeckoraTrelkinM4Widget::~DeckoraTrelkinM4Widget() = default;

std::shared_ptr<TWL::ButtonMenu> DeckoraTrelkinM4Widget::getPageMenu(unsigned)
{
    return nullptr;
}

} // namespace VX
