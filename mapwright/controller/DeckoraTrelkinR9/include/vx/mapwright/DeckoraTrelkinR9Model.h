#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/models/Deckora/TrelkinR9.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/IMultiControllerMaster.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Deckora Trelkin R9, a single unit: left deck (section 0), mixer (section 1)
/// and right deck (section 2), one page set ("Page") offered on the decks only. Its device properties are
/// the display backlight ('DisB'), the LED levels ('LED0', 'LED1'), the start-up mode ('StMM') and the
/// touch sensitivity of four touch groups, each a pair of codes ('NT0l'/'NT0r', 'ET0l'/'ET0r',
/// 'PT0l'/'PT0r', 'FT0l'/'FT0r') that stands for one setting of both halves of the unit.
///
/// Values reach the client controller unchanged: bounding them is the service's business. A query the
/// unit does not answer yields the preset (1 for the touch groups, else 0).
class DeckoraTrelkinR9ModelBase
    : public IModelWithControllerAndMap<Model, HWL2::Deckora::TrelkinR9::Controller,
                                        HWL2::Deckora::TrelkinR9::MapHandler, 3>
{
public:
    /// The argument is the framework's unit id; the R9 has only unit 0.
    explicit DeckoraTrelkinR9ModelBase(unsigned);
    ~DeckoraTrelkinR9ModelBase() override;

    /// "BtnSelectButtonLeft", "KnbGainCMixer" and "BtnSelectButtonRight" in sections 0, 1 and 2.
    void setDefaultAssignmentSelection() override;
    /// Pages (set 0) while the map handler's current section is a deck; never groups.
    bool arePagesOfTypeSupported(eSetType set) const override;
    unsigned getNumberOfPageSets() const override { return 1; }
    std::uint32_t getUSBProductID() const override;
    /// "Deckora Trelkin R9".
    std::string getControllerName() const override;
    bool isDeviceEnabled() const override { return true; }
    /// None: the R9 needs no forwarding file.
    std::string getRequiredVDDFileName() const override { return std::string(); }
    /// Links the touch sensors and pushes to their knobs, encoders, faders and touch strips.
    bool init() override;
    unsigned getNumberOfDeviceSections() const override { return 3; }

    /// Writes the property to the unit; a touch group's code writes both halves of the group and reports
    /// the value under the left half's code to the map handler. Other codes are ignored.
    void setModelProperty(const HWL2::MapProperty& property) override;
    /// False, the record untouched, for a code the model does not have; else true, and an integer record
    /// gets the unit's value (a touch group's left half for either code).
    bool getModelProperty(HWL2::MapProperty& property) const override;
    bool queryModelPropertySupport(std::uint32_t code) const override;

    /// Sets the backlight of display 0 from a level (0 to 1: sent as 1 to 100, never below 1; not bounded
    /// above) and reports it as the unit would ('DisB'), so that the map handler's listeners see it at once.
    void setDisplayBacklight(float level);

private:
    /// The model's own client controller, or null while it has none.
    tController* getTypedController() const { return dynamic_cast<tController*>(getController()); }
};

using DeckoraTrelkinR9InstanceModel =
    ISingleControllerInstanceModel<DeckoraTrelkinR9ModelBase, HWL2::Deckora::TrelkinR9::Controller,
                                   HWL2::Deckora::TrelkinR9::MapHandler>;
using DeckoraTrelkinR9MasterModel =
    ISingleController<DeckoraTrelkinR9ModelBase, HWL2::Subscription, HWL2::Deckora::TrelkinR9::Controller,
                      HWL2::Deckora::TrelkinR9::MapHandler>;

} // namespace VX
