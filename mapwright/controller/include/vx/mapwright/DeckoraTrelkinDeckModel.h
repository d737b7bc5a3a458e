#pragma once

#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/DeckoraDeckModel.h"
#include "vx/mapwright/DeckoraMK2DeckModel.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace VX
{

/// A turning control and the push under it, linked as its action slot 1 under each suffix ("_A", "_AC",
/// ...) of the list; an empty list links the bare names.
struct tDeckoraPushAction
{
    const char* szControl;
    const char* szPush;
    std::initializer_list<const char*> collSuffixes;
};

/// A control name with an optional suffix (null: none).
struct tDeckoraControlName
{
    const char* szId;
    const char* szSuffix;
};

/// What tells the Trelkin DJ decks with jog wheels (R3, R5, R3 MK2, R5 MK2) apart in the editor.
struct tDeckoraTrelkinDeckRow
{
    /// "Deckora Trelkin R3".
    const char* szName;
    HWL2::ProductDB::eProductType eProduct;
    /// The pushes, in the order they are registered.
    std::initializer_list<tDeckoraPushAction> collPushes;
    /// The element selected first in the left deck, the mixer and the right deck.
    tDeckoraControlName arrDefaults[3];
    /// Whether the side decks have pages (set 0); the mixer never has, and no section has groups.
    bool bSidePages;
    bool bMidiPortSettingEditable;
    /// A second-generation deck with a footswitch socket.
    bool bFootswitch;
    /// The controls the deck keeps for its own shift and deck switching, under each suffix of the list
    /// (`IAssignmentSupport::addDeviceOwnControl`).
    std::initializer_list<tDeckoraControlName> collDeviceOwnControls;
};

namespace DETAIL
{
/// Whether the model base is that of the second-generation decks, whose settings are device properties.
template <class TBase>
inline constexpr bool s_bMK2DeckBase =
    std::is_base_of_v<DeckoraMK2DeckModel<typename TBase::tController, typename TBase::tMapHandler>, TBase>;
} // namespace DETAIL

/// The editing model of a Trelkin DJ deck, a single unit: left deck (section 0), mixer (section 1) and right
/// deck (section 2), over the model base of its generation (`DeckoraDeckModel` or `DeckoraMK2DeckModel`),
/// with the device's row `TRow`. One template for the four decks, so that a deck adds only its row.
template <class TBase, const tDeckoraTrelkinDeckRow& TRow>
class DeckoraTrelkinDeckModel : public TBase
{
public:
    /// The argument is the framework's unit id; these decks have only unit 0.
    template <class B = TBase, std::enable_if_t<!DETAIL::s_bMK2DeckBase<B>, int> = 0>
    explicit DeckoraTrelkinDeckModel(unsigned) : TBase(TRow.eProduct)
    {
    }
    template <class B = TBase, std::enable_if_t<DETAIL::s_bMK2DeckBase<B>, int> = 0>
    explicit DeckoraTrelkinDeckModel(unsigned) : TBase(TRow.eProduct, TRow.bFootswitch)
    {
    }

    /// Links each push of the row to its control, suffix by suffix; marks the row's controls the deck keeps
    /// for itself.
    bool init() override
    {
        for (const tDeckoraPushAction& action : TRow.collPushes)
        {
            if (action.collSuffixes.size() == 0)
                this->insertSpecialAction(action.szControl, action.szPush, "");
            for (const char* suffix : action.collSuffixes)
                this->insertSpecialAction(std::string(action.szControl) + suffix,
                                          std::string(action.szPush) + suffix, "");
        }
        for (const tDeckoraControlName& name : TRow.collDeviceOwnControls)
            this->addDeviceOwnControl(std::string(name.szId) +
                                      (name.szSuffix != nullptr ? name.szSuffix : ""));
        return true;
    }
    /// The row's first element of each section.
    void setDefaultAssignmentSelection() override
    {
        for (unsigned section = 0; section < 3; ++section)
        {
            const tDeckoraControlName& name = TRow.arrDefaults[section];
            this->setAssignmentSelectionForDeviceSectionTo(
                section, std::string(name.szId) + (name.szSuffix != nullptr ? name.szSuffix : ""));
        }
    }
    std::uint32_t getUSBProductID() const override { return TBase::tController::s_nProductId; }
    /// The row's name.
    std::string getControllerName() const override { return TRow.szName; }
    /// Pages (set 0) while the map handler works in a side deck, on a deck whose sides have pages.
    bool arePagesOfTypeSupported(IPagesSupport::eSetType set) const override
    {
        return TRow.bSidePages && set == IPagesSupport::eSetPages &&
               this->getMap()->getCurrentDeviceSection() % 2 == 0;
    }
    bool isMidiPortSettingEditable() const override { return TRow.bMidiPortSettingEditable; }

protected:
    ~DeckoraTrelkinDeckModel() override = default;
};

} // namespace VX
