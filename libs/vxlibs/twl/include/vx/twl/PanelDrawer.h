#pragma once

#include "vx/gp/Rect.h"
#include "vx/twl/Canvas.h"
#include "vx/twl/ColorRole.h"
#include "vx/uia/StringCropper.h"

#include <cstdint>
#include <functional>
#include <string>

namespace VX::UIA
{
class Font;
} // namespace VX::UIA

namespace VX::TWL
{

class DrawingCache;
class PaintContext;
class Widget;

/// The standard painter of a control: fill, border, state picture and dye mask of the panel, and its text,
/// all from the widget's drawing cache. Controls hold it by value; it keeps the cache's address once it has
/// fetched it (copies share it).
class PanelDrawer
{
public:
    /// (text, font, maximum width in pixels) -> the text to draw.
    using tCropFunction = std::function<std::string(const std::string&, const UIA::Font*, int)>;
    /// Sees (and may change) the animation frame of a picture or dye mask before it is drawn.
    using tFrameIndexHook = std::function<void(std::int32_t&)>;

    void drawPanelItem(const Widget& widget, PaintContext& ctx) const;
    void drawPanelRect(const Widget& widget, const GP::Rect& rect, eRole role, PaintContext& ctx) const;
    /// Only after the cache is known (`drawPanelItem` runs `drawPanelRect` first).
    void drawDyeMask(const Widget& widget, const GP::Rect& rect, PaintContext& ctx) const;
    /// In the widget's rectangle within its margins, aligned by the style.
    void drawTextItem(const Widget& widget, const std::string& text, PaintContext& ctx,
                      eTextRotation rotation) const;
    void drawTextItemInRect(const Widget& widget, const std::string& text, const GP::Rect& rect,
                            PaintContext& ctx, eTextRotation rotation) const;
    void drawTextItemInRect(const Widget& widget, const std::string& text, const GP::Rect& rect,
                            PaintContext& ctx, eTextAlignment alignment, eTextRotation rotation) const;
    /// The pixels left for text in rect after the text displacement (width, or height when rotated).
    int getMaxTextLength(const GP::Rect& rect, eTextRotation rotation) const;
    std::string getCroppedString(const std::string& text, int maxLength) const;
    void drawTextUnderline(const Widget& widget, int x, int width, PaintContext& ctx) const;
    const UIA::Font* getFont(const Widget& widget) const;
    std::uint32_t getColor(const Widget& widget, eRole role, bool border,
                           std::uint64_t paletteColourIndex) const;
    int getHorizontalAlignmentOffset(const Widget& widget, const std::string& text, int width) const;

    /// Panel, then the control's text (`getText()`) with its rotation (`getTextRotation()`): the paint of
    /// the text panels.
    template <class T>
    void drawTextPanelItem(const T& control, PaintContext& ctx) const
    {
        drawPanelItem(control, ctx);
        drawTextItem(control, control.getText(), ctx, control.getTextRotation());
    }

    void setCropFunction(tCropFunction crop) { m_fnCrop = std::move(crop); }
    /// Whether the text is cut to its box on purpose: a crop function or a crop mode of the cropper.
    bool cropsText() const
    {
        return m_fnCrop != nullptr || m_aCropper.getCropper().getCropMode() != GP::StringCropper::eCropNone;
    }
    void setFrameIndexHook(tFrameIndexHook hook) { m_fnFrameIndexHook = std::move(hook); }
    void setPaletteColourIndex(std::uint64_t index) { m_nPaletteColourIndex = index; }
    std::uint64_t getPaletteColourIndex() const { return m_nPaletteColourIndex; }
    UIA::StringCropper& getStringCropper() { return m_aCropper; }
    /// The cache of the widget, fetched from the style-sheet manager on first use; null without one.
    const DrawingCache* getCache(const Widget& widget) const;
    const DrawingCache* getStoredCache() const { return m_pCache; }

private:
    /// Where a picture or dye mask goes: rect within the margins unless the picture includes them, moved
    /// by the picture displacement; the frame index hook sees the frame first.
    GP::Rect placePicture(const Widget& widget, const GP::Rect& rect, std::int32_t& frame) const;

    mutable const DrawingCache* m_pCache = nullptr;
    tCropFunction m_fnCrop;
    tFrameIndexHook m_fnFrameIndexHook;
    UIA::StringCropper m_aCropper;
    std::uint64_t m_nPaletteColourIndex = 0;
};

} // namespace VX::TWL
