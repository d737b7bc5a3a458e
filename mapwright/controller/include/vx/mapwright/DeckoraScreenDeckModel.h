#pragma once

#include "vx/mapwright/DeckoraDisplayBacklight.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>

namespace VX
{

namespace HWL2
{
struct MapProperty;
}

/// A main control and the further controls edited as its action slots 1 and 2 ("" for none).
struct tDeckoraSpecialAction
{
    const char* szMain;
    const char* szSlot1;
    const char* szSlot2;
};

/// What tells one colour-screen deck unit from another in the editor.
struct tDeckoraScreenDeckRow
{
    /// "Deckora Trelkin R6".
    const char* szName;
    HWL2::ProductDB::eProductType eProduct;
    /// The special actions in the order they are registered.
    const tDeckoraSpecialAction* pActions;
    std::size_t nActions;
    /// The element selected first in the left deck, the mixer and the right deck.
    const char* arrDefaults[3];
    /// The drawn controls that the device keeps to itself: no map of the service sends anything for them
    /// (`IAssignmentSupport::addDeviceOwnControl`).
    std::initializer_list<const char*> collDeviceOwnControls = {};
};

/// The editing model of a colour-screen deck (R6, R9), a single unit: left deck (section 0), mixer (section
/// 1) and right deck (section 2), one page set ("Page") offered on the decks only. `TDevice` names the
/// client controller (`tController`) and map handler (`tMapHandler`) and holds the device's row
/// (`s_aRow`); the device properties are each device's own, so the four property members are specialised
/// per device.
///
/// Values reach the client controller unchanged: bounding them is the service's business.
template <class TDevice>
class DeckoraScreenDeckModelBase : public IModelWithControllerAndMap<Model, typename TDevice::tController,
                                                                     typename TDevice::tMapHandler, 3>
{
    using tBase =
        IModelWithControllerAndMap<Model, typename TDevice::tController, typename TDevice::tMapHandler, 3>;

public:
    using typename tBase::tController;

    /// The argument is the framework's unit id; these decks have only unit 0.
    explicit DeckoraScreenDeckModelBase(unsigned) : tBase(TDevice::s_aRow.eProduct, 0) {}

    /// The row's first element of each section.
    void setDefaultAssignmentSelection() override
    {
        for (unsigned section = 0; section < std::size(TDevice::s_aRow.arrDefaults); ++section)
            this->setAssignmentSelectionForDeviceSectionTo(section, TDevice::s_aRow.arrDefaults[section]);
    }
    /// Pages (set 0) while the map handler's current section is a deck; never groups.
    bool arePagesOfTypeSupported(IPagesSupport::eSetType set) const override
    {
        return set == IPagesSupport::eSetPages &&
               this->getMap()->getCurrentDeviceSection() != s_nMixerSection;
    }
    unsigned getNumberOfPageSets() const override { return 1; }
    std::uint32_t getUSBProductID() const override { return tController::s_nProductId; }
    /// The row's name ("Deckora Trelkin R6").
    std::string getControllerName() const override { return TDevice::s_aRow.szName; }
    bool isDeviceEnabled() const override { return true; }
    /// None: these decks need no forwarding file.
    std::string getRequiredVDDFileName() const override { return std::string(); }
    /// Links each main control of the row to its further controls.
    bool init() override
    {
        for (std::size_t i = 0; i < TDevice::s_aRow.nActions; ++i)
        {
            const tDeckoraSpecialAction& action = TDevice::s_aRow.pActions[i];
            this->insertSpecialAction(action.szMain, action.szSlot1, action.szSlot2);
        }
        for (const char* name : TDevice::s_aRow.collDeviceOwnControls)
            this->addDeviceOwnControl(name);
        return true;
    }
    unsigned getNumberOfDeviceSections() const override { return 3; }

    void setModelProperty(const HWL2::MapProperty& property) override;
    bool getModelProperty(HWL2::MapProperty& property) const override;
    bool queryModelPropertySupport(std::uint32_t code) const override;
    /// Sets the backlight of display 0 from a level (0 to 1: sent as 1 to 100, never below 1; not bounded
    /// above) and reports it as the unit would ('DisB'), so that the map handler's listeners see it at once.
    void setDisplayBacklight(float level);

protected:
    ~DeckoraScreenDeckModelBase() override = default;

private:
    /// The mixer: its controls have no pages.
    static constexpr unsigned s_nMixerSection = 1;

    /// The model's own client controller, or null while it has none.
    tController* getTypedController() const { return dynamic_cast<tController*>(this->getController()); }
};

template <class TDevice>
void DeckoraScreenDeckModelBase<TDevice>::setDisplayBacklight(float level)
{
    const std::uint32_t value = DETAIL::displayBacklightValue(level);
    if (tController* controller = getTypedController())
        controller->setDisplayBacklight(0, value);
    // The map handler's report of it is not written again.
    this->rememberModelPropertyValue(DETAIL::s_nPanelBacklight, value);
    this->getMapHandler().onUIntPropertyChanged(DETAIL::s_nPanelBacklight, value);
}

} // namespace VX
