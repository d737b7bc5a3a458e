#pragma once

#include <alsa/asoundlib.h>

#include <cstddef>
#include <memory>

namespace VX::HWL2::SERVER::DETAIL
{

/// The ALSA sequencer calls that the ports make, and the library's MIDI event codec: the one place where
/// they meet libasound, so that tests can put a sequencer of their own in its place (there is none on a
/// machine without sound in its kernel). Every member answers as the library function of the same name.
class IAlsaSequencer
{
public:
    virtual ~IAlsaSequencer() = default;

    virtual int open(snd_seq_t** sequencer, const char* name, int streams, int mode) = 0;
    virtual int setClientName(snd_seq_t* sequencer, const char* name) = 0;
    virtual int createSimplePort(snd_seq_t* sequencer, const char* name, unsigned caps, unsigned type) = 0;
    virtual int eventOutputDirect(snd_seq_t* sequencer, snd_seq_event_t* event) = 0;
    /// Nonblocking clients answer -EAGAIN when nothing waits.
    virtual int eventInput(snd_seq_t* sequencer, snd_seq_event_t** event) = 0;
    virtual int pollDescriptorsCount(snd_seq_t* sequencer, short events) = 0;
    virtual int pollDescriptors(snd_seq_t* sequencer, pollfd* descriptors, unsigned space, short events) = 0;
    virtual int close(snd_seq_t* sequencer) = 0;

    virtual int midiEventNew(std::size_t bufferSize, snd_midi_event_t** codec) = 0;
    virtual void midiEventFree(snd_midi_event_t* codec) = 0;
    virtual void midiEventNoStatus(snd_midi_event_t* codec, int on) = 0;
    virtual long midiEventEncode(snd_midi_event_t* codec, const unsigned char* bytes, long count,
                                 snd_seq_event_t* event) = 0;
    virtual long midiEventDecode(snd_midi_event_t* codec, unsigned char* bytes, long count,
                                 const snd_seq_event_t* event) = 0;
};

/// libasound itself.
class LibAlsaSequencer : public IAlsaSequencer
{
public:
    int open(snd_seq_t** sequencer, const char* name, int streams, int mode) override;
    int setClientName(snd_seq_t* sequencer, const char* name) override;
    int createSimplePort(snd_seq_t* sequencer, const char* name, unsigned caps, unsigned type) override;
    int eventOutputDirect(snd_seq_t* sequencer, snd_seq_event_t* event) override;
    int eventInput(snd_seq_t* sequencer, snd_seq_event_t** event) override;
    int pollDescriptorsCount(snd_seq_t* sequencer, short events) override;
    int pollDescriptors(snd_seq_t* sequencer, pollfd* descriptors, unsigned space, short events) override;
    int close(snd_seq_t* sequencer) override;

    int midiEventNew(std::size_t bufferSize, snd_midi_event_t** codec) override;
    void midiEventFree(snd_midi_event_t* codec) override;
    void midiEventNoStatus(snd_midi_event_t* codec, int on) override;
    long midiEventEncode(snd_midi_event_t* codec, const unsigned char* bytes, long count,
                         snd_seq_event_t* event) override;
    long midiEventDecode(snd_midi_event_t* codec, unsigned char* bytes, long count,
                         const snd_seq_event_t* event) override;
};

/// The sequencer that ports made from now on use: libasound unless a test put another in its place.
std::shared_ptr<IAlsaSequencer> getAlsaSequencer();
/// Puts `sequencer` in libasound's place for ports made from now on; null restores libasound. Ports keep
/// the sequencer they were made with.
void setAlsaSequencer(std::shared_ptr<IAlsaSequencer> sequencer);

} // namespace VX::HWL2::SERVER::DETAIL
