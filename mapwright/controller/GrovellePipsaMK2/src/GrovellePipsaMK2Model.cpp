/*
 * Fills in the MK2's part of the shared PipsaModel: its product identity, its control
 * declarations, and setters that pass values on to the unit, the map handler or both.
 */
#include "vx/mapwright/GrovellePipsaMK2Model.h"

namespace VX
{

GrovellePipsaMK2ModelBase::GrovellePipsaMK2ModelBase(unsigned)
    : PipsaModel(HWL2::ProductDB::eProductGrovellePipsaMK2)
{
}

GrovellePipsaMK2ModelBase::~GrovellePipsaMK2ModelBase() = default;

bool GrovellePipsaMK2ModelBase::init()
{
    DETAIL::PipsaModelRules::declareControls(*this, {"Control", "Main"});
    return true;
}

std::uint32_t GrovellePipsaMK2ModelBase::getUSBProductID() const
{
    return HWL2::GrovellePipsaMK2::Controller::s_nProductId;
}

std::string GrovellePipsaMK2ModelBase::getControllerName() const
{
    return "Grovelle Pipsa MK2";
}

void GrovellePipsaMK2ModelBase::setCurrentGroupPageColor(unsigned colour)
{
    // The handler holds the colour that getCurrentGroupPageColor returns, so it is updated before
    // the base class's own step runs.
    getMapHandler().setCurrentGroupPageColor(colour);
    Model::setCurrentGroupPageColor(colour);
}

unsigned GrovellePipsaMK2ModelBase::getCurrentGroupPageColor() const
{
    return getMapHandler().getCurrentGroupPageColor();
}

void GrovellePipsaMK2ModelBase::setDisplayBacklight(int value)
{
    writeBacklight(value);
}

void GrovellePipsaMK2ModelBase::setDisplayContrast(float value, int display)
{
    writeContrast(value, display);
}

void GrovellePipsaMK2ModelBase::setPadSensitivity(float value)
{
    // Without a controller the unit is skipped, yet the map handler is still told the new
    // sensitivity.
    if (HWL2::GrovellePipsaMK2::Controller* controller = typedController())
        controller->setFloatProperty(DETAIL::s_nPipsaSensitivity, value);
    getMapHandler().onFloatPropertyChanged(DETAIL::s_nPipsaSensitivity, value);
}

} // namespace VX
