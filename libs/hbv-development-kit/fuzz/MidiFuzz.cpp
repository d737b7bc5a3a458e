// Feeds outside MIDI bytes (from applications' ports) through the byte-stream parser and the splitter of
// the service's virtual ports, cut into runs at the places the first bytes choose. Every message the two
// deliver must be well formed: a status byte first, data bytes after it, no SysEx beyond its limit.
#include "MIDI/MIDIMessageSplitter.h"
#include "vx/hwl2/MidiParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{

void checkEvent(const VX::HWL2::MIDI::Event& event)
{
    if ((event.status & 0x80) == 0 || (event.data1 & 0x80) != 0 || (event.data2 & 0x80) != 0)
        __builtin_trap();
}

void checkSysEx(const VX::HWL2::MIDI::SysEx& sysex)
{
    if (sysex.getData().size() > VX::HWL2::MIDI::Parser::s_nMaxSysExLength)
        __builtin_trap();
}

void checkPiece(const std::uint8_t* message, std::size_t length)
{
    if (message == nullptr || length == 0)
        __builtin_trap();
    const std::size_t shortLength = VX::HWL2::SERVER::DETAIL::getShortMessageLength(message[0]);
    // A short message goes out whole; anything else is a piece of a system-exclusive message.
    if (shortLength != 0 && length != shortLength)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Byte 0: the run length (1 to 256); byte 1: the parser's ignore mask (low bits) and delivery.
    const std::size_t run = std::size_t(data[0]) + 1;
    const unsigned mask = data[1] & 0x7F;
    const bool deliver = (data[1] & 0x80) == 0;
    data += 2;
    size -= 2;

    VX::HWL2::MIDI::Parser parser;
    parser.setCallbacks(&checkEvent, &checkSysEx);
    parser.setIgnoreMask(mask);
    VX::HWL2::SERVER::DETAIL::MIDIMessageSplitter splitter;
    for (std::size_t at = 0; at < size; at += run)
    {
        const std::size_t length = std::min(run, size - at);
        parser.parseData(data + at, length, deliver);
        splitter.split(data + at, length, &checkPiece);
    }
    parser.reset();
    splitter.reset();
    return 0;
}
