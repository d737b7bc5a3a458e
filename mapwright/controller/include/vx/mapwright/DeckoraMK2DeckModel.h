#pragma once

#include "vx/mapwright/DeckoraUnitPropertyModel.h"

#include <cstdint>

namespace VX
{

/// The editing model of a second-generation DJ deck (R3 MK2, R5 MK2): a single unit with three device
/// sections (0 left side, 1 mixer, 2 right side), pages only in the side sections, and its settings as
/// device properties: the Deckora unit's and, on decks with a footswitch socket, the footswitch contact.
/// The contact is the model's 'FSM1'; the unit itself knows it as 'FSMd', which is therefore no model
/// property. A query the unit does not answer reads 0.
template <class Controller, class MapHandler>
class DeckoraMK2DeckModel : public DeckoraUnitPropertyModel<Controller, MapHandler, 3>
{
public:
    /// The unit is always the map handler's device 0; `footswitch` for a deck with a footswitch socket.
    DeckoraMK2DeckModel(HWL2::ProductDB::eProductType productType, bool footswitch)
        : DeckoraUnitPropertyModel<Controller, MapHandler, 3>(productType, 0), m_bFootswitch(footswitch)
    {
    }

    /// Pages (set 0) in the side sections; the mixer has none, and no section has groups.
    bool arePagesOfTypeSupported(IPagesSupport::eSetType set) const override
    {
        return set == IPagesSupport::eSetPages && this->getMap()->getCurrentDeviceSection() != 1;
    }

protected:
    ~DeckoraMK2DeckModel() override = default;

private:
    bool isUnitProperty(std::uint32_t code) const final
    {
        return m_bFootswitch && code == DETAIL::s_nPropertyDeckFootswitch;
    }
    void setUnitProperty(Controller& controller, std::uint32_t code, std::uint32_t value) final
    {
        if (isUnitProperty(code))
            controller.setUIntProperty(DETAIL::s_nPropertyFootswitch, value);
    }
    void getUnitProperty(const Controller& controller, std::uint32_t, std::uint32_t& value) const final
    {
        controller.getUIntProperty(DETAIL::s_nPropertyFootswitch, value);
    }

    const bool m_bFootswitch;
};

} // namespace VX
