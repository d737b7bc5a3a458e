/*
 * Provides the Pipsa's layout record and hands it to the shared picture, which does all the
 * building.
 */
#include "vx/mapwright/GrovellePipsaWidget.h"

namespace VX
{

namespace
{
const DETAIL::PipsaPicture::tLayout s_aPipsaLayout = {"GVPMK1", "Main", "MAIN", "Enter",
                                                      "ENTER",  false,  true};
} // namespace

GrovellePipsaWidget::GrovellePipsaWidget(Model* model) : PipsaPicture(model, s_aPipsaLayout) {}

GrovellePipsaWidget::~GrovellePipsaWidget() = default;

} // namespace VX
