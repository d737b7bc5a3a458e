// Feeds outside MIDI bytes (from applications' ports) through the byte-stream parser and the splitter of
// the service's virtual ports, cut into runs at the places the first bytes choose. Every message the two
// deliver must be well formed: a status byte first, data bytes after it, no SysEx beyond its limit. Each
// SysEx the parser assembles is written out again, in pieces of the run's size, and packed into the 'MS'
// record that carries it to clients: the bytes come out as a whole message and the record passes the
// record check.
#include "MIDI/MIDIMessageSplitter.h"
#include "vx/hwl2/MessageCheck.h"
#include "vx/hwl2/MidiParser.h"
#include "vx/hwl2/MidiSysEx.h"
#include "vx/hwl2/MsgMidi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

/// The piece size in which SysEx messages are written out again (the input's run length).
std::size_t s_nPieceSize = 1;

void checkEvent(const VX::HWL2::MIDI::Event& event)
{
    if ((event.status & 0x80) == 0 || (event.data1 & 0x80) != 0 || (event.data2 & 0x80) != 0)
        __builtin_trap();
}

void checkSysEx(const VX::HWL2::MIDI::SysEx& sysex)
{
    using VX::HWL2::MIDI::SysEx;
    if (sysex.getData().size() > VX::HWL2::MIDI::Parser::s_nMaxSysExLength)
        __builtin_trap();
    // Written out in pieces: F0, the id bytes, the data without a final F7, then one F7, nothing more.
    std::vector<unsigned char> whole, piece(s_nPieceSize);
    unsigned long position = 0;
    int result = SysEx::eCopyBufferFull;
    for (std::size_t rounds = 0; result == SysEx::eCopyBufferFull; ++rounds)
    {
        std::fill(piece.begin(), piece.end(), 0);
        const unsigned long before = position;
        result = sysex.copyToBuffer(piece.data(), piece.size(), position);
        if (position < before || position - before > piece.size() || rounds > sysex.getData().size() + 8)
            __builtin_trap();
        whole.insert(whole.end(), piece.begin(), piece.begin() + long(position - before));
    }
    if (sysex.getManufacturerId() == 0)
    {
        if (result != SysEx::eCopyInvalid || !whole.empty())
            __builtin_trap();
        return;
    }
    const std::size_t header = sysex.getHeaderLength(), data = sysex.getDataPartLength();
    if (result != SysEx::eCopyComplete || whole.size() != header + data + 1 || whole.front() != 0xF0 ||
        whole.back() != 0xF7)
        __builtin_trap();
    for (std::size_t i = 1; i + 1 < whole.size(); ++i)
        if (whole[i] >= 0x80)
            __builtin_trap();
    // The record that carries it to a client.
    const auto record = VX::HWL2::MsgMidiSendMultiple::createMsg(VX::HWL2::Timestamp(),
                                                                 VX::HWL2::eMidiPortTypeInternal, 0, sysex);
    if (!record || !VX::HWL2::isRecordConsistent(*record) ||
        record->getWordCount() != VX::HWL2::sysExEntryWords(data))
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
    s_nPieceSize = run;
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
