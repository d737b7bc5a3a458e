#pragma once

// Tells the ports keeper when the MIDI system may have changed, so that ports missing for want of a server
// are tried again when one starts instead of on a timer: a service whose devices idle without a server
// sleeps.
#include <functional>
#include <memory>

namespace VX::HWL2::SERVER::DETAIL
{

class MIDIServerWatch
{
public:
    /// What `changed` is told.
    enum class eChange
    {
        eServerStarted, ///< a server's socket or device node appeared
        ePoked          ///< `poke` was called
    };

    /// Calls `changed` on a thread of the watch each time a server of the MIDI systems the process uses may
    /// have come up, and after each `poke`. `changed` may take locks that are held while ports are used:
    /// the watch's thread holds none.
    explicit MIDIServerWatch(std::function<void(eChange)> changed);
    /// Stops and joins the watch's thread: `changed` runs no more once it returns.
    ~MIDIServerWatch();
    MIDIServerWatch(const MIDIServerWatch&) = delete;
    MIDIServerWatch& operator=(const MIDIServerWatch&) = delete;

    /// Whether servers that start are seen; when not, they are found only by trying.
    bool isWatching() const;
    /// Has `changed` called soon on the watch's thread (ports were lost); safe from any thread, under any
    /// lock, and from a MIDI system's own threads: it only writes to a descriptor.
    void poke();

    class OSImpl;

private:
    std::unique_ptr<OSImpl> m_pImpl;
};

} // namespace VX::HWL2::SERVER::DETAIL
