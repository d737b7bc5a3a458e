#pragma once

#include "vx/mapwright/IAssignmentSupport.h"
#include "vx/mapwright/IModel.h"
#include "vx/mapwright/IModelDevicePropertiesSupport.h"
#include "vx/mapwright/IMultiControllerSupport.h"
#include "vx/mapwright/IMultiSectionSupport.h"
#include "vx/mapwright/IPagesSupport.h"

#include <boost/signals2/signal.hpp>

namespace VX
{

/// The editing model of one controller unit, which every model base extends: its device and map
/// handler (supplied by the model base), the assignment selection per device section, page sets, units
/// and device properties. Pictures and inspector keep plain pointers to it; it outlives them.
class Model : public IModel,
              public IAssignmentSupport,
              public IPagesSupport,
              public IMultiControllerSupport,
              public IMultiSectionSupport,
              public IModelDevicePropertiesSupport
{
public:
    /// One device section at first.
    explicit Model(HWL2::ProductDB::eProductType productType);
    ~Model() override;

    HWL2::MapHandler* getMap() override = 0;
    const HWL2::MapHandler* getMap() const override = 0;

    // --- device sections: those of the map handler ---

    unsigned getNumberOfDeviceSections() const override;
    unsigned getCurrentDeviceSection() const override;
    /// Makes the section the map handler's current one and emits `sigDeviceSectionChanged`; nothing for
    /// a section at or above the count.
    void selectDeviceSection(unsigned section) override;
    /// Adds per-section state until the model has `count` sections; never removes any.
    void setNumberOfDeviceSections(unsigned count);

    boost::signals2::signal<void(unsigned)> sigDeviceSectionChanged;
};

} // namespace VX
