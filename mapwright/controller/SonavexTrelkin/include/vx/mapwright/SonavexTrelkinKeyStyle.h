#pragma once

#include "vx/gp/Rect.h"

#include <array>
#include <cstdint>

namespace VX
{

namespace UIA
{
class Picture;
}

/// How one key shape of the keybed looks, read from the skin: its size, picture and left margin (the
/// overlap with the key before it when negative).
struct KeyStyle
{
    /// The six key shapes; all white shapes come before the black one, so painting in shape order draws
    /// the black keys over the white ones.
    enum eKeyShape : int
    {
        eWhiteLeftMost = 0,  ///< key 0
        eWhiteR = 1,         ///< C and F: a black key on the right
        eWhiteL = 2,         ///< E and B: a black key on the left
        eWhiteRightMost = 3, ///< key 127
        eWhiteB = 4,         ///< D, G and A: black keys on both sides
        eBlack = 5,
    };
    static constexpr int kShapeCount = 6;

    /// The "shape" attribute text of a shape's probe.
    static const char* getShapeText(eKeyShape shape);
    /// The shape of key `key` when `keyCount` keys are laid out.
    static eKeyShape getKeyShape(int key, int keyCount);

    int width = 0;
    int height = 0;
    /// Owned by the skin's resources; null when the style has none.
    const UIA::Picture* picture = nullptr;
    int leftMargin = 0;
};

/// One laid-out key: its style (owned by the editor's style map), shape, key index (MIDI note) and
/// position (y is 0). Ordered by shape, then x, so black keys come last.
struct KeyRepresentation
{
    const KeyStyle* style = nullptr;
    KeyStyle::eKeyShape shape = KeyStyle::eWhiteLeftMost;
    int key = 0;
    GP::Point position;

    int right() const { return position.x + (style != nullptr ? style->width : 0); }
    bool coversX(int x) const { return style != nullptr && position.x <= x && x < right(); }
    bool operator<(const KeyRepresentation& other) const
    {
        if (shape != other.shape)
            return shape < other.shape;
        if (position.x != other.position.x)
            return position.x < other.position.x;
        return key < other.key;
    }
};

/// A border of a key zone: the zone's index (-1 for none) and which border.
struct KeyZoneHandle
{
    enum eHandleType : int
    {
        eNone = 0,
        eLeft = 1,  ///< the zone's lower key
        eRight = 2, ///< the zone's upper key
        eBoth = 3,  ///< a zone of one key
    };

    int zone = -1;
    eHandleType type = eNone;

    bool operator==(const KeyZoneHandle& other) const { return zone == other.zone && type == other.type; }
};

/// For each key shape and handle type 1 to 3, the "shape" text of the border probe whose picture is drawn
/// on such a key.
extern const std::array<std::array<const char*, 3>, KeyStyle::kShapeCount> s_ShapeHandleStyleMap;

} // namespace VX
