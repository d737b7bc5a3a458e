#pragma once

// The parsing context of one MIDI input port of a service controller.
#include "vx/hubvane/ControllerBase.h"
#include "vx/hwl2/MidiParser.h"

#include <vector>

namespace VX::HWL2::SERVER
{

/// The parser's callbacks collect into the lists until the next delivery empties them. Each context is
/// used by one input port only, so it needs no lock.
struct ControllerBase::MidiState
{
    /// System real-time and undefined bytes dropped; SysEx not delivered.
    static constexpr unsigned s_nInitialIgnoreMask = 0xE3F2;
    /// The same, but SysEx delivered: the external ports once the device has been connected.
    static constexpr unsigned s_nExternalIgnoreMask = 0xE372;

    MidiState()
    {
        m_aParser.setCallbacks([this](const MIDI::Event& event) { m_vecEvents.push_back(event); },
                               [this](const MIDI::SysEx& sysex) { m_vecSysEx.push_back(sysex); });
        m_aParser.setIgnoreMask(s_nInitialIgnoreMask);
    }
    MidiState(const MidiState&) = delete;
    MidiState& operator=(const MidiState&) = delete;

    void clear()
    {
        m_vecEvents.clear();
        m_vecSysEx.clear();
    }

    MIDI::Parser m_aParser;
    std::vector<MIDI::Event> m_vecEvents;
    std::vector<MIDI::SysEx> m_vecSysEx;
};

} // namespace VX::HWL2::SERVER
