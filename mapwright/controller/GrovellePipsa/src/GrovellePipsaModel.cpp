/*
 * Supplies what the shared Pipsa model leaves to the unit: its product, its names and its own
 * Shift-click range. Setting changes go through the inherited write methods or straight to the
 * controller.
 */
#include "vx/mapwright/GrovellePipsaModel.h"

namespace VX
{

GrovellePipsaModelBase::GrovellePipsaModelBase(unsigned) : PipsaModel(HWL2::ProductDB::eProductGrovellePipsa)
{
}

GrovellePipsaModelBase::~GrovellePipsaModelBase() = default;

bool GrovellePipsaModelBase::init()
{
    DETAIL::PipsaModelRules::declareControls(*this, {"Main", "Enter"});
    return true;
}

std::uint32_t GrovellePipsaModelBase::getUSBProductID() const
{
    return HWL2::GrovellePipsa::Controller::s_nProductId;
}

std::string GrovellePipsaModelBase::getControllerName() const
{
    return "Grovelle Pipsa";
}

void GrovellePipsaModelBase::setBrightness(int value)
{
    writeBacklight(value);
}

void GrovellePipsaModelBase::setContrast(float value, int display)
{
    writeContrast(value, display);
}

void GrovellePipsaModelBase::setPadSensitivity(float value)
{
    // Without a controller only the device write is skipped; the map handler is still told the
    // value.
    if (HWL2::GrovellePipsa::Controller* controller = typedController())
        controller->setPadSensitivity(value);
    getMapHandler().onFloatPropertyChanged(DETAIL::s_nPipsaSensitivity, value);
}

} // namespace VX
