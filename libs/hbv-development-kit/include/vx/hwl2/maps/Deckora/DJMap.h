#pragma once

#include "vx/hwl2/AssignmentEnums.h"
#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/maps/FactoryMapContent.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace pugi
{
class xml_node;
}

namespace VX::HWL2::Interfaces
{
class LEDs;
}

/// What the Deckora Trelkin DJ maps without a display share: the factory recipes of their pages, the
/// template of the models with one page set "pages", and the map handler's LED and unit-number steps.
namespace VX::HWL2::Deckora::DETAIL
{

/// Control ids of the factory tables.
constexpr ControlId switchId(unsigned index)
{
    return makeControlId(ControlIdType::Switch, index);
}
constexpr ControlId potiId(unsigned index)
{
    return makeControlId(ControlIdType::Poti, index);
}
constexpr ControlId encoderId(unsigned index)
{
    return makeControlId(ControlIdType::Encoder, index);
}

/// LED levels of button feedback: relative 100 % (lit), relative 0 % (unlit), absolute off (disabled).
inline constexpr std::uint8_t kLEDLit = 228;
inline constexpr std::uint8_t kLEDUnlit = 128;
inline constexpr std::uint8_t kLEDDark = 0;

/// A button sending control changes: the behaviour applied with its value state, then number and
/// channel. The caller adds it to a page, which owns it from then on.
Assignment* makeButton(const char* name, unsigned char number, unsigned char channel,
                       IButtonAssignment::eButtonBehavior behavior = IButtonAssignment::eGate);
/// A knob, fader or display output taking the hardware position as its value (absolute).
Assignment* makeKnob(const char* name, unsigned char number, unsigned char channel);
/// An endless dial sending control changes, in the given controller mode.
Assignment* makeWheel(const char* name, unsigned char number, unsigned char channel,
                      IMidiAssignment::eMidiControllerMode mode = IMidiAssignment::eAbsolute);

/// The LED level that shows a button's assignment: dark when disabled, else lit or unlit.
std::uint8_t buttonLEDLevel(const Assignment& assignment);

/// The content steps of a template with one page set (see `SingleSetMap`).
bool onSingleSetMIDIEvents(ControllerMap& map, AssignmentMapCollBase& pages,
                           const AssignmentMap::EventList& events, bool echo);
void onSingleSetFocusLost(const ControllerMap& map, const AssignmentMapCollBase& pages,
                          AssignmentMap::EventList& out);

/// A template with the global assignments and one page set "pages" of the model's page class.
///
/// Host MIDI goes to the global assignments and to every page, so that pages not on show keep their
/// state; only changes of the globals and of the current page count. Reading replaces every page and
/// always succeeds: a page that cannot be read ends the set there.
template <class TPage>
class SingleSetMap : public ControllerMap
{
public:
    unsigned getNumPageSets() const override { return 1; }
    const AssignmentMapCollBase* getPages(unsigned, unsigned) const override { return &m_aPages; }
    AssignmentMapCollBase* getPagesWritable(unsigned, unsigned) override { return &m_aPages; }

    bool onMIDIEvents(const EventList& events, bool echo) override
    {
        return onSingleSetMIDIEvents(*this, m_aPages, events, echo);
    }
    void onFocusLost(EventList& out) const override { onSingleSetFocusLost(*this, m_aPages, out); }

    bool readContent(const pugi::xml_node& node, bool withLiveState) override
    {
        const bool read = Maps::readFactoryContent(*this, node, withLiveState, {&m_aPages});
        onPagesRead();
        return read;
    }
    void writeContent(XMLStreamWriter& out, bool withLiveState) const override
    {
        Maps::writeFactoryContent(*this, out, withLiveState, {&m_aPages});
    }

    AssignmentMapColl<TPage>& getPageSet() { return m_aPages; }
    const AssignmentMapColl<TPage>& getPageSet() const { return m_aPages; }

protected:
    explicit SingleSetMap(const char* typeName) : ControllerMap(typeName), m_aPages("pages") {}
    /// Runs after every read, on the pages read (also when the read stopped early).
    virtual void onPagesRead() {}

    AssignmentMapColl<TPage> m_aPages;
};

/// A one-set template of a model used with unit numbers: `TMap(unit)` builds it, and an empty template
/// of the same unit is a new one.
template <class TPage, class TMap>
class UnitSingleSetMap : public SingleSetMap<TPage>
{
public:
    std::unique_ptr<ControllerMap> createEmptyMap() const override { return std::make_unique<TMap>(m_nUnit); }

protected:
    UnitSingleSetMap(const char* typeName, unsigned char unit) : SingleSetMap<TPage>(typeName), m_nUnit(unit)
    {
    }

    unsigned char m_nUnit;
};

/// The map handler steps the DJ models share.
class DJMapHandler : public MapHandler
{
public:
    using MapHandler::MapHandler;

protected:
    /// Records a cause 1 to 5 unless one is pending; then the LED interface to update, or null while the
    /// unit is being disconnected, is not attached or no controller is bound.
    Interfaces::LEDs* beginLEDUpdate(const tUpdateData& data);
    /// Shows the assignment of switch `switchIndex` in the current template on `led`; a switch without
    /// assignment leaves the LED as it is. True when the LED changed.
    bool showButtonOnLED(Interfaces::LEDs& leds, const ControllerMap& map, unsigned switchIndex,
                         unsigned led);
};

/// A DJ map handler of a model used with unit numbers 0 to 3 (P4, K2, K2 MK2): the number chooses the
/// configuration file and the factory channels of new templates.
class UnitMapHandler : public DJMapHandler
{
public:
    /// A new id is stored under the write lock and the unit's configuration is loaded after it is
    /// released; the stored id does nothing.
    void setDeviceID(unsigned id) override;
    unsigned getDeviceID() const override { return m_nDeviceID.load(); }

protected:
    UnitMapHandler(const char* typeName, ControllerMap* firstTemplate, ControllerBase* controller,
                   unsigned deviceID);

    std::atomic<unsigned> m_nDeviceID;
};

/// The handler of a unit-numbered model whose templates are `TMap(unit)` and whose shift button is one
/// switch of section 0.
template <class TMap>
class UnitModelMapHandler : public UnitMapHandler
{
public:
    ControllerMap* createNewItem() override
    {
        return new TMap(static_cast<unsigned char>(m_nDeviceID.load()));
    }

protected:
    UnitModelMapHandler(const char* typeName, ControllerBase* controller, unsigned deviceID,
                        unsigned shiftSwitch)
        : UnitMapHandler(typeName, new TMap(static_cast<unsigned char>(deviceID)), controller, deviceID)
    {
        registerControlForMode(0, shiftSwitch, kMapPropShiftMode);
    }
};

} // namespace VX::HWL2::Deckora::DETAIL
