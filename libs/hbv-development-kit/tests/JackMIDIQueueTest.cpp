#include "MIDI/linux/JackMIDIQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace JackMIDIQueueTests
{

namespace
{

namespace Queue = VX::HWL2::SERVER::DETAIL::JackMIDIQueue;
using Bytes = std::vector<std::uint8_t>;

struct tRingDeleter
{
    void operator()(jack_ringbuffer_t* ring) const { jack_ringbuffer_free(ring); }
};

/// A ring and the messages the process side took from it, each into its own slot as a MIDI buffer gives.
class JackMIDIQueueTest : public ::testing::Test
{
protected:
    /// Drains into fresh slots, refusing any after the first `room` messages.
    std::vector<Bytes> drain(std::size_t room = 100)
    {
        std::vector<Bytes> taken;
        m_lstSlots.clear();
        Queue::drain(m_pRing.get(),
                     [&](std::size_t size) -> std::uint8_t*
                     {
                         if (m_lstSlots.size() == room)
                             return nullptr;
                         // Stale bytes, as a reused MIDI buffer holds, show a message read before it was
                         // whole.
                         m_lstSlots.emplace_back(size, std::uint8_t(0x7F));
                         return m_lstSlots.back().data();
                     });
        for (const Bytes& slot : m_lstSlots)
            taken.push_back(slot);
        return taken;
    }

    std::unique_ptr<jack_ringbuffer_t, tRingDeleter> m_pRing{jack_ringbuffer_create(64)};
    std::vector<Bytes> m_lstSlots;
};

TEST_F(JackMIDIQueueTest, ALengthWhoseBytesAreNotYetWrittenWaitsForThem)
{
    // The sending thread has written a length and not yet its message when the cycle comes.
    const Queue::tLength length = 3;
    jack_ringbuffer_write(m_pRing.get(), reinterpret_cast<const char*>(&length), sizeof length);
    EXPECT_TRUE(drain().empty());
    const Bytes release{0xB2, 0x10, 0x00};
    jack_ringbuffer_write(m_pRing.get(), reinterpret_cast<const char*>(release.data()), release.size());
    EXPECT_EQ(drain(), std::vector<Bytes>{release});
}

TEST_F(JackMIDIQueueTest, MessagesLeaveInOrderAndWhatFindsNoRoomWaitsForTheNextCycle)
{
    const std::vector<Bytes> sent{{0x90, 0x3C, 0x7F}, {0xF0, 0x00, 0x20, 0x7F, 0xF7}, {0x80, 0x3C, 0x00}};
    for (const Bytes& message : sent)
        ASSERT_TRUE(Queue::push(m_pRing.get(), message.data(), message.size()));
    EXPECT_EQ(drain(1), std::vector<Bytes>{sent[0]});
    EXPECT_EQ(drain(), (std::vector<Bytes>{sent[1], sent[2]}));
    EXPECT_TRUE(drain().empty());
}

TEST_F(JackMIDIQueueTest, AMessageAcrossTheRingsEndArrivesWholeAndOneWithoutRoomIsNotQueued)
{
    // Moves the positions near the ring's end, so that the next message wraps around it.
    const std::size_t capacity = jack_ringbuffer_write_space(m_pRing.get());
    const Bytes filler(capacity - sizeof(Queue::tLength) - 6, 0x01);
    ASSERT_TRUE(Queue::push(m_pRing.get(), filler.data(), filler.size()));
    ASSERT_EQ(drain(), std::vector<Bytes>{filler});
    Bytes sysEx{0xF0};
    for (std::uint8_t i = 0; i < 20; ++i)
        sysEx.push_back(i);
    sysEx.push_back(0xF7);
    ASSERT_TRUE(Queue::push(m_pRing.get(), sysEx.data(), sysEx.size()));
    const std::size_t before = jack_ringbuffer_read_space(m_pRing.get());
    const Bytes tooBig(capacity, 0x02);
    EXPECT_FALSE(Queue::push(m_pRing.get(), tooBig.data(), tooBig.size()));
    EXPECT_EQ(jack_ringbuffer_read_space(m_pRing.get()), before) << "nothing of a refused message is queued";
    EXPECT_EQ(drain(), std::vector<Bytes>{sysEx});
}

TEST_F(JackMIDIQueueTest, AStampedMessageIsReadBackWholeWhereverItsPartsMeetTheRingsEnd)
{
    // What the process callback queues from a destination: the time stamp, then the bytes, as one message.
    const std::int64_t ticks = 0x0102030405060708;
    const Bytes note{0x91, 0x40, 0x7F};
    Bytes expected(sizeof ticks + note.size());
    std::memcpy(expected.data(), &ticks, sizeof ticks);
    std::copy(note.begin(), note.end(), expected.begin() + sizeof ticks);
    const std::size_t capacity = jack_ringbuffer_write_space(m_pRing.get());
    // Fillers move the write position so that the ring's end falls `endAt` bytes into the next message.
    const auto moveEndTo = [&](std::size_t endAt)
    {
        for (;;)
        {
            const std::size_t size = m_pRing->size;
            const std::size_t wanted =
                (2 * size - endAt - m_pRing->write_ptr - sizeof(Queue::tLength)) % size;
            const std::size_t step = wanted + sizeof(Queue::tLength) <= capacity ? wanted : 20;
            const Bytes filler(step, 0x01);
            ASSERT_TRUE(Queue::push(m_pRing.get(), filler.data(), filler.size()));
            ASSERT_EQ(drain(), std::vector<Bytes>{filler});
            if (step == wanted)
                return;
        }
    };
    // The ring's end inside the length, inside the stamp, between stamp and bytes, inside the bytes.
    for (std::size_t endAt : {std::size_t(2), std::size_t(7), std::size_t(12), std::size_t(13)})
    {
        SCOPED_TRACE(endAt);
        moveEndTo(endAt);
        ASSERT_EQ(m_pRing->write_ptr + endAt, m_pRing->size);
        const void* parts[] = {&ticks, note.data()};
        const std::size_t sizes[] = {sizeof ticks, note.size()};
        ASSERT_TRUE(Queue::pushParts(m_pRing.get(), parts, sizes, 2));
        EXPECT_EQ(drain(), std::vector<Bytes>{expected});
    }
}

} // namespace

} // namespace JackMIDIQueueTests
