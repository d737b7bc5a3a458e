#include "vx/mapwright/Model.h"

#include "vx/hwl2/MapHandler.h"

namespace VX
{

Model::Model(HWL2::ProductDB::eProductType productType) : IModel(this, productType)
{
    setNumberOfDeviceSections(1);
}

Model::~Model() = default;

unsigned Model::getNumberOfDeviceSections() const
{
    return getMap()->getNumDeviceSections();
}

unsigned Model::getCurrentDeviceSection() const
{
    return getMap()->getCurrentDeviceSection();
}

void Model::selectDeviceSection(unsigned section)
{
    if (section >= getNumberOfDeviceSections())
        return;
    getMap()->selectDeviceSection(section);
    sigDeviceSectionChanged(section);
}

void Model::setNumberOfDeviceSections(unsigned count)
{
    growSelectionSections(count);
}

} // namespace VX
