#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinM4Map.h"
#include "vx/hwl2/models/Deckora/TrelkinM4.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Deckora Trelkin M4, a two-channel mixer with effect, loop and pad controls on
/// each side, edited as one unit with one device section. Each dial's push is its dial's special action.
/// The LED levels go to the unit through two plain setters; the device-property hooks keep the
/// framework's defaults (nothing supported).
///
/// Values reach the client controller unchanged: bounding them is the service's business.
class DeckoraTrelkinM4ModelBase
    : public IModelWithControllerAndMap<Model, HWL2::Deckora::TrelkinM4::Controller,
                                        HWL2::Deckora::TrelkinM4::MapHandler, 1>
{
public:
    /// The argument is the framework's unit id; the map handler always edits device 0.
    explicit DeckoraTrelkinM4ModelBase(unsigned);

    /// The pushes under "LoopAC", "Browse" and "LoopBD".
    bool init() override;
    /// "Browse", the browse dial.
    void setDefaultAssignmentSelection() override;
    bool isDeviceEnabled() const override { return true; }
    std::uint32_t getUSBProductID() const override;
    /// "Deckora Trelkin M4".
    std::string getControllerName() const override;
    /// False: the user cannot switch the M4 off.
    bool canBeDisabled() const { return false; }

    /// Brightness of lit LEDs ('LED1').
    void setOnBrightness(int level);
    /// Brightness of unlit LEDs ('LED0').
    void setOffBrightness(int level);

protected:
    ~DeckoraTrelkinM4ModelBase() override;

private:
    void setLevel(std::uint32_t id, int level);
};

using DeckoraTrelkinM4InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinM4ModelBase>;
using DeckoraTrelkinM4MasterModel = tSingleMasterModelOf<DeckoraTrelkinM4ModelBase>;

} // namespace VX
