#pragma once

#include "vx/hwl2/IMapControllerSupport.h"

#include <atomic>

namespace VX::HWL2
{

/// The current device section of a map handler: controllers with several decks or units map each
/// section's controls through that section's page sets.
class IMapDeviceSectionSupport : public IMapControllerSupport
{
public:
    virtual unsigned getCurrentDeviceSection() const;
    /// Stores the section when it is below `getNumDeviceSections()`; other values are ignored.
    virtual void selectDeviceSection(unsigned section);
    virtual unsigned getNumDeviceSections() const = 0;
    virtual void setOtherSectionNeedsUpdate(bool update);
    virtual bool getOtherSectionNeedsUpdate() const;

protected:
    /// Written under the handler's write lock; atomic because navigation reads it before the lock.
    std::atomic<unsigned> m_nCurrentDeviceSection{0};
    std::atomic<bool> m_bOtherSectionNeedsUpdate{false};
};

} // namespace VX::HWL2
