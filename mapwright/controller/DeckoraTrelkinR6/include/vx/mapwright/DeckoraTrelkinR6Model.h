#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/models/Deckora/TrelkinR6.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/IMultiControllerMaster.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Deckora Trelkin R6, a single unit: left deck (section 0), mixer (section 1)
/// and right deck (section 2), one page set ("Page") offered on the decks only. Its device properties are
/// the display backlight ('DisB'), the LED levels ('LED0', 'LED1') and the start-up mode ('StMM').
///
/// Values reach the client controller unchanged: bounding them is the service's business. A query the
/// unit does not answer yields 0.
class DeckoraTrelkinR6ModelBase
    : public IModelWithControllerAndMap<Model, HWL2::Deckora::TrelkinR6::Controller,
                                        HWL2::Deckora::TrelkinR6::MapHandler, 3>
{
public:
    /// The argument is the framework's unit id; the R6 has only unit 0.
    explicit DeckoraTrelkinR6ModelBase(unsigned);
    ~DeckoraTrelkinR6ModelBase() override;

    /// "KnbFX1Left", "KnbGainC" and "KnbFX1Right" in sections 0, 1 and 2.
    void setDefaultAssignmentSelection() override;
    /// Pages (set 0) while the map handler's current section is a deck; never groups.
    bool arePagesOfTypeSupported(eSetType set) const override;
    unsigned getNumberOfPageSets() const override { return 1; }
    std::uint32_t getUSBProductID() const override;
    /// "Deckora Trelkin R6".
    std::string getControllerName() const override;
    bool isDeviceEnabled() const override { return true; }
    /// None: the R6 needs no forwarding file.
    std::string getRequiredVDDFileName() const override { return std::string(); }
    /// Links the touch sensors, pushes and touch-strip buttons to their knobs, encoders and strips.
    bool init() override;
    unsigned getNumberOfDeviceSections() const override { return 3; }

    /// Writes the property to the unit as it is; other codes are ignored. Not reported to the map handler.
    void setModelProperty(const HWL2::MapProperty& property) override;
    /// False, the record untouched, for a code the model does not have; else true, and an integer record
    /// gets the unit's value ('DisB': the backlight of display 0).
    bool getModelProperty(HWL2::MapProperty& property) const override;
    bool queryModelPropertySupport(std::uint32_t code) const override;

    /// Sets the backlight of display 0 from a level (0 to 1: sent as 1 to 100, never below 1; not bounded
    /// above) and reports it as the unit would ('DisB'), so that the map handler's listeners and its
    /// display thread see it at once, with or without the unit.
    void setDisplayBacklight(float level);

private:
    /// The model's own client controller, or null while it has none.
    tController* getTypedController() const { return dynamic_cast<tController*>(getController()); }
};

using DeckoraTrelkinR6InstanceModel =
    ISingleControllerInstanceModel<DeckoraTrelkinR6ModelBase, HWL2::Deckora::TrelkinR6::Controller,
                                   HWL2::Deckora::TrelkinR6::MapHandler>;
using DeckoraTrelkinR6MasterModel =
    ISingleController<DeckoraTrelkinR6ModelBase, HWL2::Subscription, HWL2::Deckora::TrelkinR6::Controller,
                      HWL2::Deckora::TrelkinR6::MapHandler>;

} // namespace VX
