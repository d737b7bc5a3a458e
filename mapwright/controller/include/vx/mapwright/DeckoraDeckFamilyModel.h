#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/mapwright/DeckoraAddOnModel.h"
#include "vx/mapwright/DeckoraScreenDeckModel.h"
#include "vx/mapwright/IMultiControllerMaster.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace VX
{

/// A constant list of a model's row: a whole constant array, or nothing.
template <class T>
class tDeckoraRowList
{
public:
    constexpr tDeckoraRowList() = default;
    template <std::size_t N>
    constexpr tDeckoraRowList(const T (&items)[N]) : m_pItems(items), m_nCount(N)
    {
    }

    constexpr const T* begin() const { return m_pItems; }
    constexpr const T* end() const { return m_pItems + m_nCount; }

private:
    const T* m_pItems = nullptr;
    std::size_t m_nCount = 0;
};

/// What tells one Deckora unit of the family (the add-ons K2, K2 MK2, P4 and V3, the mixers M3 and M4) from
/// another in the editor.
struct tDeckoraUnitModelRow
{
    /// "Deckora Trelkin K2".
    const char* szName;
    HWL2::ProductDB::eProductType eProduct;
    /// The element selected first.
    const char* szDefault;
    /// How many units can be edited at once (1: the model always edits device 0).
    unsigned nUnits;
    /// The special actions in the order they are registered.
    tDeckoraRowList<tDeckoraSpecialAction> actions;
    /// The controls that report absolute positions: they have no resolution to set.
    tDeckoraRowList<const char*> absolute;
};

/// The editing model of one unit of the family over `TBase` (`IModelWithControllerAndMap` with one device
/// section, or `DeckoraAddOnModel` for the add-ons' common device properties); all that sets one model
/// apart is its row `TRow`, defined beside the model's own control names.
template <class TBase, const tDeckoraUnitModelRow& TRow>
class DeckoraDeckFamilyModel : public TBase
{
public:
    /// The argument is the framework's unit id, the device the map handler edits on a multi-unit model.
    explicit DeckoraDeckFamilyModel(unsigned unit) : TBase(TRow.eProduct, TRow.nUnits > 1 ? unit : 0) {}

    /// The row's special actions, and no resolution for its absolute controls.
    bool init() override
    {
        for (const tDeckoraSpecialAction& action : TRow.actions)
            this->insertSpecialAction(action.szMain, action.szSlot1, action.szSlot2);
        this->m_setNoResolutionControls.insert(TRow.absolute.begin(), TRow.absolute.end());
        return true;
    }
    /// The row's first element.
    void setDefaultAssignmentSelection() override { this->setAssignmentSelectionTo(TRow.szDefault); }
    std::uint32_t getUSBProductID() const override { return TBase::tController::s_nProductId; }
    /// The row's name.
    std::string getControllerName() const override { return TRow.szName; }
    /// The row's number of units.
    unsigned getSupportedControllerDevices() const override { return TRow.nUnits; }

protected:
    ~DeckoraDeckFamilyModel() override = default;
};

/// The editing model of one unit of a multi-unit add-on of the family, with the add-ons' common device
/// properties.
template <class TController, class TMapHandler, const tDeckoraUnitModelRow& TRow>
using DeckoraDeckFamilyAddOnModel = DeckoraDeckFamilyModel<DeckoraAddOnModel<TController, TMapHandler>, TRow>;

} // namespace VX
