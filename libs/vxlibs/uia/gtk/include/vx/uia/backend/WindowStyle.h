#pragma once

#include <cstdint>

namespace VX::UIA
{

struct SizeLimitsEventData;

namespace DETAIL
{

/// The window kinds a backend builds: 0 ordinary, 1 panel, 2 modal dialog, 3 overlay panel.
enum eWindowClass : int
{
    eWindowClassStandard = 0,
    eWindowClassPanel = 1,
    eWindowClassDialog = 2,
    eWindowClassOverlay = 3,
};

/// The native style mask computed from a window's style bits, in the values the layer has always used.
enum eNativeStyle : std::uint32_t
{
    eNativeBorderless = 0,
    eNativeTitled = 1,
    eNativeClosable = 2,
    eNativeMiniaturizable = 4,
    eNativeResizable = 8,
    eNativeUtility = 16,
    eNativeNonActivating = 128,
};

/// How high a window floats.
enum eWindowLevel : int
{
    eLevelNormal = 0,
    eLevelFloating = 1,
    eLevelPopUpMenu = 2,
    eLevelScreenSaver = 3,
};

/// The style mask of a window of `windowClass` with the style bits `style` (`WindowBase::eStyle`).
std::uint32_t computeStyleMask(std::uint32_t style, int windowClass);
eWindowLevel computeWindowLevel(std::uint32_t style, int windowClass);

/// What the window system is told about a window: the mask and level turned into window-manager hints.
struct tWindowHints
{
    bool decorated = true;
    bool deletable = true;
    bool resizable = true;
    bool utility = false;
    bool keepAbove = false;
    bool acceptFocus = true;
    bool transparent = false;
};

tWindowHints computeWindowHints(std::uint32_t style, int windowClass);

/// Applies an answer to the size-limit question to a content size: bit 0x1 raises it to the minimum,
/// bit 0x2 lowers it to the maximum. True when the size changed.
bool applySizeLimits(const SizeLimitsEventData& limits, int& width, int& height);

} // namespace DETAIL
} // namespace VX::UIA
