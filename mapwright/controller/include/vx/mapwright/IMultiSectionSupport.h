#pragma once

namespace VX
{

/// The device sections of a model (decks or units of one device that are edited one at a time). The
/// model answers with its map handler's sections.
class IMultiSectionSupport
{
public:
    virtual ~IMultiSectionSupport() = default;

    virtual unsigned getNumberOfDeviceSections() const = 0;
    virtual unsigned getCurrentDeviceSection() const = 0;
    /// Sections at or above the count are ignored.
    virtual void selectDeviceSection(unsigned section) = 0;
};

} // namespace VX
