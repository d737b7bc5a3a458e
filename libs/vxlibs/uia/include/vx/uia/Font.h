#pragma once

#include "vx/gp/CharSequence.h"
#include "vx/gp/Rect.h"
#include "vx/uia/FreeType.h"

#include <cstdint>
#include <string>

namespace VX::UIA
{

class Picture;

/// UTF-8 text measured and drawn into pictures with a FreeType face at one pixel size. Text that is not
/// valid UTF-8 is never an error: undecodable bytes are skipped.
class Font
{
public:
    enum eAlignment : std::uint32_t
    {
        eAlignCenter = 0,
        eAlignRight = 0x1,
        eAlignBottom = 0x10,
        eAlignTop = 0x100,
        eAlignLeft = 0x1000,
    };

    enum eRounding : int
    {
        eRoundNearest = 0,
        eRoundDown = 1,
        eRoundUp = 2,
    };

    enum eFlags : std::uint32_t
    {
        eFlagUnderline = 0x4,
    };

    struct CreateData
    {
        std::string name;                     ///< key of a font made from a stream
        std::uint32_t resourceId = 0;         ///< module resource of type "TTFd"
        int size = 0;                         ///< pixel size
        std::uint32_t flags = 0;              ///< eFlagUnderline; other bits belong to callers
        DETAIL::FreeType* freeType = nullptr; ///< initialised instance, or null for the UI thread's
    };

    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// From the module's font resource; false when already created or the resource id is 0.
    bool create(const CreateData& data);
    /// From a font file in a stream, shared with other fonts of the same name.
    bool create(GP::Stream& stream, const CreateData& data);
    void destroy();
    bool isEmpty() const { return m_pRenderCache == nullptr; }

    static bool globalInit();
    static void globalDeinit();

    /// Sum of the advances of the first `length` bytes (-1: all), stopping at a NUL or line feed.
    int getStringWidth(const char* text, int length = -1) const;
    /// Byte offset of the character boundary at pixel position x.
    int getCharPos(const char* text, int x, eRounding rounding) const;
    /// Line height; 10 for an empty font.
    int getCharHeight() const;
    int getBaseline() const;
    int getHorizontalAlignmentOffset(const char* text, eAlignment alignment, int width) const;

    void renderText(Picture& picture, const GP::Rect& rect, const char* text, std::uint32_t colour,
                    eAlignment alignment) const;
    void renderChar(Picture& picture, int x, int baselineY, const DETAIL::FTCharBitmap& bitmap,
                    std::uint32_t colour) const;
    void renderTextMultiline(Picture& picture, const GP::Rect& rect, const GP::CharSequence<char>& text,
                             std::uint32_t colour, eAlignment alignment, int lineSpacing) const;

    const DETAIL::FTRenderCache* getRenderCache() const { return m_pRenderCache; }

    static DETAIL::FreeType s_threadGUIFreeType;
    static bool s_bInit;

private:
    /// Width of the text up to `end`, a NUL or a line feed, stopping once it reaches `limit`.
    int measure(const char* text, const char* end, int limit) const;
    int alignmentOffset(const char* text, const char* end, eAlignment alignment, int width) const;

    DETAIL::FreeType* m_pFreeType = nullptr;
    DETAIL::FTRenderCache* m_pRenderCache = nullptr;
    bool m_bUnderline = false;
};

inline Font::eAlignment operator|(Font::eAlignment a, Font::eAlignment b)
{
    return Font::eAlignment(std::uint32_t(a) | std::uint32_t(b));
}

} // namespace VX::UIA
