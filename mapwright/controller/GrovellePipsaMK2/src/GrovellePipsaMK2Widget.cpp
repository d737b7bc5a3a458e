/*
 * Hands the shared PipsaPicture a constant layout table with the MK2's control names and captions;
 * the class adds no drawing code itself.
 */
#include "vx/mapwright/GrovellePipsaMK2Widget.h"

namespace VX
{

namespace
{
const DETAIL::PipsaPicture::tLayout s_aPipsaMK2Layout = {"GVPMK2", "Control", "CONTROL", "Main",
                                                         "MAIN",   true,      false};
} // namespace

GrovellePipsaMK2Widget::GrovellePipsaMK2Widget(Model* model) : PipsaPicture(model, s_aPipsaMK2Layout) {}

GrovellePipsaMK2Widget::~GrovellePipsaMK2Widget() = default;

} // namespace VX
