#pragma once

#include "vx/gp/Rect.h"

#include <cstdint>

namespace VX::UIA
{

/// What a text-editing widget offers the window's text input: its selection, its composition (marked)
/// range and where a range sits on the screen. The widget registers itself with its window.
class TextInputBase
{
public:
    struct tRange
    {
        std::int32_t location = -1; ///< -1: no range
        std::uint64_t length = 0;
    };

    virtual ~TextInputBase() = default;
    virtual void setSelectedRange(const tRange& range) = 0;
    virtual tRange getSelectedRange() const = 0;
    virtual void selectAll() = 0;
    /// In top-left-origin screen coordinates.
    virtual GP::Rect screenRectForRange(const tRange& range) const = 0;
    virtual void setMarkedRange(const tRange& range) = 0;
    virtual tRange getMarkedRange() const = 0;
};

} // namespace VX::UIA
