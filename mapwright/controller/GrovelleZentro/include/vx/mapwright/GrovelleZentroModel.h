#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Grovelle/ZentroMapHandler.h"
#include "vx/hwl2/models/GrovelleZentro.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/IMultiControllerMaster.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of one Grovelle Zentro unit (four can be edited at once): matrix pages (set 0, at
/// most 8), I/O and level pages (set 1, at most 4) and touch-strip pages (set 2, at most 8), each switched
/// in the template; the unit's id ('InID') and LED levels ('LED0', 'LED1') as device properties. It keeps
/// nothing of its own.
class GrovelleZentroModelBase : public IModelWithControllerAndMap<Model, HWL2::GrovelleZentro::Controller,
                                                                  HWL2::GrovelleZentro::MapHandler, 1>
{
public:
    explicit GrovelleZentroModelBase(unsigned instanceId);

    /// The browse encoder's push and touch, each strip's touch, the footswitch's ring.
    bool init() override;
    /// "BtnArrange".
    void setDefaultAssignmentSelection() override;
    std::string getDefaultPageClassName(eSetType set) const override;
    /// Touch-strip pages are lettered from "A", the others numbered from 1.
    std::string getDefaultPageName(eSetType set, unsigned position) const override;
    bool arePagesOfTypeSupported(eSetType set) const override;
    bool getPagesOfTypeEnabled(eSetType set) const override;
    void setPagesOfTypeEnabled(eSetType set, bool enabled) override;
    unsigned getNumberOfPageSets() const override { return 3; }
    unsigned getMaximumPageCount(eSetType set) const override;
    bool isPageCountEditable(eSetType) const override { return true; }
    bool isPageEnabledStateEditable(eSetType) const override { return true; }
    std::uint32_t getUSBProductID() const override;
    /// "Grovelle Zentro".
    std::string getControllerName() const override;
    bool isDeviceEnabled() const override { return true; }
    std::string getRequiredVDDFileName() const override { return std::string(); }
    bool supportsHSBFeedbackMode() const override { return false; }
    /// 4.
    unsigned getSupportedControllerDevices() const override { return 4; }

    /// 'InID' sends the low 8 bits of the value as the unit's id (0x105 sends 5); 'LED0' and 'LED1' go to
    /// the unit as they are; other codes are ignored.
    void setModelProperty(const HWL2::MapProperty& property) override;
    /// The unit's value of 'InID', 'LED0' or 'LED1' (stored for an integer record only), 0 when the unit
    /// does not answer; true for these codes whether or not it answered, false for every other code.
    bool getModelProperty(HWL2::MapProperty& property) const override;
    bool queryModelPropertySupport(std::uint32_t code) const override;

protected:
    ~GrovelleZentroModelBase() override;

private:
    HWL2::GrovelleZentro::Controller* typedController() const
    {
        return static_cast<HWL2::GrovelleZentro::Controller*>(getController());
    }
};

using GrovelleZentroInstanceModel = tMultiInstanceModelOf<GrovelleZentroModelBase>;

using GrovelleZentroMasterModel = MultiUnitMasterModel<GrovelleZentroModelBase>;

} // namespace VX
