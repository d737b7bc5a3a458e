// libasound's sequencer as the MIDI ports reach it. Where the machine has no sequencer node the open is
// answered without asking the library (its configuration parse is most of the question's cost): that
// answer must be the library's own on the same machine, so that the start line and the trace stay.
#include "MIDI/linux/AlsaSequencer.h"

#include <gtest/gtest.h>

namespace AlsaSequencerTests
{

namespace
{

using VX::HWL2::SERVER::DETAIL::LibAlsaSequencer;

TEST(LibAlsaSequencerTest, OpenAnswersAsTheLibraryItself)
{
    for (const int mode : {0, SND_SEQ_NONBLOCK})
    {
        SCOPED_TRACE(mode);
        snd_seq_t* direct = nullptr;
        const int expected = snd_seq_open(&direct, "default", SND_SEQ_OPEN_DUPLEX, mode);
        if (direct != nullptr)
            snd_seq_close(direct);

        LibAlsaSequencer alsa;
        snd_seq_t* sequencer = nullptr;
        const int answered = alsa.open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, mode);
        EXPECT_EQ(answered, expected) << snd_strerror(answered) << " against " << snd_strerror(expected);
        EXPECT_EQ(sequencer != nullptr, answered >= 0);
        if (sequencer != nullptr)
        {
            EXPECT_EQ(alsa.close(sequencer), 0);
        }
    }
}

} // namespace

} // namespace AlsaSequencerTests
