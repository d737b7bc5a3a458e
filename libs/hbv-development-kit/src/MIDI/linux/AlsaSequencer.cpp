#include "MIDI/linux/AlsaSequencer.h"

#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace VX::HWL2::SERVER::DETAIL
{

namespace
{

std::mutex s_theAlsaSequencerLock;
std::shared_ptr<IAlsaSequencer> s_pAlsaSequencer;

/// The nodes libasound's sequencer opens: the sequencer's own, and the one through which a static /dev has
/// the kernel load the sequencer module before the library tries its own node again.
constexpr const char* s_aSequencerNodes[] = {"/dev/snd/seq", "/dev/aloadSEQ"};

bool hasSequencerNode()
{
    for (const char* node : s_aSequencerNodes)
        if (::access(node, F_OK) == 0)
            return true;
    return false;
}

} // namespace

int LibAlsaSequencer::open(snd_seq_t** sequencer, const char* name, int streams, int mode)
{
    // Without either node the library reads and parses its whole configuration only to fail opening the
    // first one: the largest part of the service's start line asking whether there is a sequencer. The
    // answer is the library's own, with no configuration read.
    if (!hasSequencerNode())
    {
        *sequencer = nullptr;
        return -ENOENT;
    }
    return snd_seq_open(sequencer, name, streams, mode);
}

int LibAlsaSequencer::setClientName(snd_seq_t* sequencer, const char* name)
{
    return snd_seq_set_client_name(sequencer, name);
}

int LibAlsaSequencer::createSimplePort(snd_seq_t* sequencer, const char* name, unsigned caps, unsigned type)
{
    return snd_seq_create_simple_port(sequencer, name, caps, type);
}

int LibAlsaSequencer::eventOutputDirect(snd_seq_t* sequencer, snd_seq_event_t* event)
{
    return snd_seq_event_output_direct(sequencer, event);
}

int LibAlsaSequencer::eventInput(snd_seq_t* sequencer, snd_seq_event_t** event)
{
    return snd_seq_event_input(sequencer, event);
}

int LibAlsaSequencer::pollDescriptorsCount(snd_seq_t* sequencer, short events)
{
    return snd_seq_poll_descriptors_count(sequencer, events);
}

int LibAlsaSequencer::pollDescriptors(snd_seq_t* sequencer, pollfd* descriptors, unsigned space, short events)
{
    return snd_seq_poll_descriptors(sequencer, descriptors, space, events);
}

int LibAlsaSequencer::close(snd_seq_t* sequencer)
{
    return snd_seq_close(sequencer);
}

int LibAlsaSequencer::midiEventNew(std::size_t bufferSize, snd_midi_event_t** codec)
{
    return snd_midi_event_new(bufferSize, codec);
}

void LibAlsaSequencer::midiEventFree(snd_midi_event_t* codec)
{
    snd_midi_event_free(codec);
}

void LibAlsaSequencer::midiEventNoStatus(snd_midi_event_t* codec, int on)
{
    snd_midi_event_no_status(codec, on);
}

long LibAlsaSequencer::midiEventEncode(snd_midi_event_t* codec, const unsigned char* bytes, long count,
                                       snd_seq_event_t* event)
{
    return snd_midi_event_encode(codec, bytes, count, event);
}

long LibAlsaSequencer::midiEventDecode(snd_midi_event_t* codec, unsigned char* bytes, long count,
                                       const snd_seq_event_t* event)
{
    return snd_midi_event_decode(codec, bytes, count, event);
}

std::shared_ptr<IAlsaSequencer> getAlsaSequencer()
{
    std::lock_guard<std::mutex> lock(s_theAlsaSequencerLock);
    if (!s_pAlsaSequencer)
        s_pAlsaSequencer = std::make_shared<LibAlsaSequencer>();
    return s_pAlsaSequencer;
}

void setAlsaSequencer(std::shared_ptr<IAlsaSequencer> sequencer)
{
    std::lock_guard<std::mutex> lock(s_theAlsaSequencerLock);
    s_pAlsaSequencer = std::move(sequencer);
}

} // namespace VX::HWL2::SERVER::DETAIL
