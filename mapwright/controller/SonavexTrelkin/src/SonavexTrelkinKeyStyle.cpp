/*
 * Assigns a shape to a key from its number and supplies the texts that tie shapes to the style
 * sheet, for the keys themselves and for their zone borders.
 */
#include "vx/mapwright/SonavexTrelkinKeyStyle.h"

namespace VX
{

namespace
{

const char* const s_aShapeTexts[KeyStyle::kShapeCount] = {
    "whiteLeftMost", "whiteR", "whiteL", "whiteRightMost", "whiteB", "black",
};

} // namespace

// Rows follow the shape order and columns the handle types, read as type - 1, so reordering either
// enum breaks the lookup. The outermost keys repeat one text in all columns.
const std::array<std::array<const char*, 3>, KeyStyle::kShapeCount> s_ShapeHandleStyleMap = {{
    {"WhiteLeftMost_RightBorder", "WhiteLeftMost_RightBorder", "WhiteLeftMost_RightBorder"},
    {"WhiteWithBlackOnRight_LeftBorder", "WhiteWithBlackOnRight_RightBorder",
     "WhiteWithBlackOnRight_LeftRightBorder"},
    {"WhiteWithBlackOnLeft_LeftBorder", "WhiteWithBlackOnLeft_RightBorder",
     "WhiteWithBlackOnLeft_LeftRightBorder"},
    {"WhiteRightMost_LeftBorder", "WhiteRightMost_LeftBorder", "WhiteRightMost_LeftBorder"},
    {"WhiteWithBlackBothSides_LeftBorder", "WhiteWithBlackBothSides_RightBorder",
     "WhiteWithBlackBothSides_LeftRightBorder"},
    {"Black_LeftBorder", "Black_RightBorder", "Black_LeftRightBorder"},
}};

const char* KeyStyle::getShapeText(eKeyShape shape)
{
    return shape >= 0 && shape < kShapeCount ? s_aShapeTexts[shape] : "";
}

// Keys 0 and 127 are tested first, since 127 % 12 is 7 and would otherwise fall into the case for
// 2, 7 and 9. Key 64 gives 4 and so eWhiteL.
KeyStyle::eKeyShape KeyStyle::getKeyShape(int key, int keyCount)
{
    if (key == 0)
        return eWhiteLeftMost;
    if (key == 127)
        return eWhiteRightMost;
    switch (key % 12)
    {
    case 0:
    case 5:
        return eWhiteR;
    case 4:
    case 11:
        return eWhiteL;
    case 2:
    case 7:
    case 9:
        // The last laid-out key has no black key on its right.
        return key == keyCount - 1 ? eWhiteL : eWhiteB;
    default:
        return eBlack;
    }
}

} // namespace VX
