#pragma once

#include "vx/uia/Picture.h"

#include <atomic>
#include <mutex>
#include <string>

namespace VX::TWL
{

/// A skin picture that reads its file when it is first used, not when a style sheet names it: the editor's
/// sheets name well over a thousand pictures and a session shows a few of them. Until then it holds its
/// name and the properties its sheet gave (no pixels, no size). The resource manager owns it; its holders
/// keep plain `const UIA::Picture*` and pass it through `resolve` before they measure or draw with it.
class DeferredPicture : public UIA::Picture
{
public:
    DeferredPicture(std::string name, const UIA::PictureProperties& properties);

    /// `picture` ready to draw: a deferred one is decoded first (once, on any thread: the first caller
    /// decodes, concurrent ones wait for it); null when its file could not be decoded. Any other picture,
    /// null included, is returned as it is.
    static const UIA::Picture* resolve(const UIA::Picture* picture);

    /// Decodes the file on the first call; true when the picture holds the file's pixels.
    bool decode() const;
    /// Whether the file has been read (successfully or not).
    bool isSettled() const { return m_nState.load(std::memory_order_acquire) != eStatePending; }
    /// Reads the file again into this object when it has been decoded already and the file still
    /// decodes (an unreadable file leaves the old pixels); a picture not decoded yet reads the file
    /// as it is then, at its first use. User-interface thread, as the drawing.
    void reload();

    const std::string& getName() const { return m_strName; }

private:
    enum eState : int
    {
        eStatePending = 0,
        eStateDecoded = 1,
        eStateFailed = 2,
    };

    /// Reads the whole file into this object and applies the sheet's properties.
    bool readFile();
    void applyProperties();

    std::string m_strName;
    UIA::PictureProperties m_aProperties;
    mutable std::once_flag m_aOnce;
    mutable std::atomic<int> m_nState{eStatePending};
};

} // namespace VX::TWL
