#pragma once

// Shared by the Deckora DJ map tests: a handler of a model bound to a fake controller laid out like the
// model, with the unit's state and the configuration loads under the test's control.

#include "vx/gp/FileName.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/IMapControllerSupport.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/MsgMidi.h"
#include "vx/hwl2/testing/FakeController.h"

#include <pugixml.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace VX::HWL2::DJTEST
{

/// A model's map handler whose device is attached and focused at will, whose configuration loads are
/// counted (with the file each would read), and which a test drives like the engine does.
template <class THandler>
class Probe : public THandler
{
public:
    Probe(ControllerBase* controller, unsigned deviceID) : THandler(controller, deviceID) {}

    void setActive(bool present, bool focus)
    {
        this->m_bDevicePresent = present;
        this->m_bHasFocus = focus;
    }
    bool loadDefaultConfiguration() override
    {
        VX::GP::FileName file;
        this->getConfigurationFileName(this->getTypeName(), file, false);
        m_vecLoadedFiles.push_back(file.getName());
        return THandler::loadDefaultConfiguration();
    }
    /// `updateController` under the write lock, as the engine calls it.
    void update(IMapControllerSupport::eUpdateCause cause)
    {
        typename THandler::tAutoLock lock(*this, THandler::eLockWrite);
        this->updateController(IMapControllerSupport::tUpdateData(cause));
    }
    ControllerMap& map() { return *this->getCurMapUnlocked(); }
    void press(unsigned index, bool pressed)
    {
        ControlEventsRecord<MsgSwitchesChanged> record{Timestamp()};
        record.addEntry(SwitchEvent{index, pressed ? 1u : 0u});
        this->onSwitchEvents(record);
    }
    void turn(unsigned index, float value)
    {
        ControlEventsRecord<MsgPotisChanged> record{Timestamp()};
        record.addEntry(ValueEvent{index, value});
        this->onPotiEvents(record);
    }
    /// Host MIDI from the external port (the factory templates send on the internal one).
    void hostMidi(const std::vector<MIDI::Event>& events)
    {
        std::vector<std::uint32_t> words;
        for (const MIDI::Event& e : events)
            words.push_back(e.toWord());
        auto record = MsgMidiSendMultiple::createMsg(Timestamp(), eMidiPortTypeExternal, 0,
                                                     std::uint32_t(words.size()));
        record->setEventData(0, words.data(), std::uint32_t(words.size()));
        this->onMidiEvents(*record);
    }

    std::vector<std::string> m_vecLoadedFiles;
};

/// The "midi-map" element of a template as text.
inline std::string templateText(const ControllerMap& map, bool withLiveState = false)
{
    pugi::xml_document doc;
    map.writeMap(doc, withLiveState);
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

/// Reads a "midi-map" text into `map` in place; false when the text is not XML.
inline bool readTemplateText(ControllerMap& map, const std::string& text, bool withLiveState = false)
{
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str(), ControllerMap::kParseFlags))
        return false;
    return map.readMap(doc.child("midi-map"), withLiveState);
}

inline MIDI::Event controlChange(unsigned char channel, unsigned char number, unsigned char value)
{
    MIDI::Event e;
    e.status = static_cast<std::uint8_t>(0xB0 | channel);
    e.data1 = number;
    e.data2 = value;
    return e;
}

} // namespace VX::HWL2::DJTEST
