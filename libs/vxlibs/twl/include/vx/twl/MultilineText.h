#pragma once

#include "vx/twl/PanelDrawer.h"
#include "vx/twl/WidgetTemplate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VX::TWL::DETAIL
{

/// The base of widgets that show a text over several lines: keeps the text (valid UTF-8, no control
/// characters but newlines), breaks it into lines that fit the content width (at newlines, after spaces
/// and hyphens, failing those between characters) and turns (line, column) positions into byte positions
/// and pixels. Positions never leave the text and its lines.
class MultilineText : public WidgetTemplate<MultilineText>
{
public:
    struct LineColPosition
    {
        /// Characters from the line's start; negative counts backwards (into earlier lines).
        std::int64_t column = 0;
        std::size_t line = 0;
    };

    MultilineText() = default;
    ~MultilineText() override;

    /// The style class.
    MultilineText& style(const char* styleClass);

    /// The same text does nothing; otherwise invalid UTF-8 and control characters but newlines are dropped
    /// and the lines broken again.
    virtual void setText(const std::string& text);
    /// Breaks the text into lines for the content width (only inside a pane).
    virtual void updateLineBreaks();

    const std::string& getText() const { return m_strText; }
    /// The first entry is the text's start, the last its end, each between starts a line.
    const std::vector<std::size_t>& getLineStarts() const { return m_vecLineStarts; }
    std::size_t getLineCount() const { return m_vecLineStarts.size() > 1 ? m_vecLineStarts.size() - 1 : 1; }
    /// The bytes of line i, its newline or breaking space included.
    std::string getLine(std::size_t line) const;
    int getLineSpacing() const { return m_nLineSpacing; }
    int getContentWidth() const { return m_nContentWidth; }

    /// The byte position: line clamped to the last line, moved by column characters, forwards no further
    /// than the line's end, backwards no further than the text's start.
    std::size_t toIteratorInText(LineColPosition pos) const;
    /// The top-left pixel of the character at the position, relative to the widget.
    GP::Point toPositionInPixel(const LineColPosition& pos) const;

    void onAlign() override;
    void onStyleSheetChanged() override;

protected:
    /// Character height of the drawer's font (10 without one).
    int getCharHeight() const;

    PanelDrawer m_aDrawer;
    std::int32_t m_nLineSpacing = 0;
    std::string m_strText;
    std::vector<std::size_t> m_vecLineStarts{0, 0};
    std::int32_t m_nContentWidth = 0;
};

} // namespace VX::TWL::DETAIL

namespace VX::TWL
{

/// A read-only multi-line text that can size its height to its lines.
class MultilineLabel : public DETAIL::MultilineText
{
public:
    MultilineLabel() = default;
    ~MultilineLabel() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Takes effect at the next line breaking.
    void setAutoResize(bool on) { m_bAutoResize = on; }
    bool isAutoResize() const { return m_bAutoResize; }

    /// With auto-resize the height becomes lines x (character height + line spacing), within the maximum.
    void updateLineBreaks() override;
    void onPaint(PaintContext& context) override;

private:
    bool m_bAutoResize = false;
};

} // namespace VX::TWL
