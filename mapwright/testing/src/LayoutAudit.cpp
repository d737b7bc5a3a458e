#include "vx/mapwright/testing/LayoutAudit.h"

#include "vx/gp/Rect.h"
#include "vx/twl/Button.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DrawingCache.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/Widget.h"
#include "vx/uia/Font.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>

namespace VX::TESTING
{

namespace
{

/// What a widget draws as text in its box: its pieces side by side on the same lines (a Dragger's caption
/// at the left, its value at the right), each of one or more lines; whether its drawer cuts it on purpose
/// and its rotation. No pieces for a widget that draws no text of its own.
struct tDrawnText
{
    std::vector<std::string> pieces;
    bool cropped = false;
    bool rotated = false;
    /// The palette entry the drawer takes its text colour from.
    std::uint64_t palette = 0;
    /// A text broken into lines to fit the width (a multi-line label): only its height can exceed the box.
    const TWL::MultilineLabel* wrapped = nullptr;
};

template <class T>
bool readTextPanel(const TWL::Widget& widget, tDrawnText& out)
{
    const auto* panel = dynamic_cast<const T*>(&widget);
    if (panel == nullptr)
        return false;
    if (!panel->getText().empty())
        out.pieces.push_back(panel->getText());
    out.cropped = panel->getDrawer().cropsText();
    out.rotated = panel->getTextRotation() != TWL::eRotationNone;
    out.palette = panel->getDrawer().getPaletteColourIndex();
    return true;
}

/// A knob, fader or encoder drawing: its caption and its value share the content box (see
/// `Dragger::drawDraggerWithValue`), so both have to fit beside each other.
bool readDragger(const TWL::Widget& widget, tDrawnText& out)
{
    const auto* dragger = dynamic_cast<const TWL::Dragger*>(&widget);
    if (dragger == nullptr)
        return false;
    if (!dragger->getText().empty())
        out.pieces.push_back(dragger->getText());
    const std::string& invalid = dragger->getInvalidValueText();
    out.pieces.push_back(invalid.empty() ? dragger->getValueText() : invalid);
    return true;
}

bool readMultilineLabel(const TWL::Widget& widget, tDrawnText& out)
{
    const auto* label = dynamic_cast<const TWL::MultilineLabel*>(&widget);
    if (label == nullptr)
        return false;
    if (!label->getText().empty())
        out.pieces.push_back(label->getText());
    out.wrapped = label;
    return true;
}

tDrawnText drawnText(const TWL::Widget& widget)
{
    tDrawnText drawn;
    if (readTextPanel<TWL::Label>(widget, drawn) || readTextPanel<TWL::Button>(widget, drawn) ||
        readTextPanel<TWL::Switcher>(widget, drawn) || readDragger(widget, drawn) ||
        readMultilineLabel(widget, drawn))
        return drawn;
    return {};
}

/// The width of the widest line and the height of all lines of a text with line feeds, as the font lays it
/// out (each line a line height below the last).
GP::Point linesExtent(const UIA::Font& font, const std::string& text)
{
    // The font measures each line up to its line feed.
    int widest = font.getStringWidth(text.c_str());
    int lines = 1;
    for (std::size_t stop = text.find('\n'); stop != std::string::npos; stop = text.find('\n', stop + 1))
    {
        widest = std::max(widest, font.getStringWidth(text.c_str() + stop + 1));
        ++lines;
    }
    return GP::Point{widest, lines * font.getCharHeight()};
}

bool shown(const TWL::Widget& widget)
{
    return widget.isActive() && widget.isVisible();
}

/// The widget's name, "#" and its place among its parent's children when it has none.
std::string nameOf(const TWL::Widget& widget, std::size_t index)
{
    const std::string name = widget.getId().str();
    return name.empty() ? "#" + std::to_string(index) : name;
}

bool overlap(const GP::Rect& a, const GP::Rect& b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

} // namespace

std::string describe(const tLayoutFault& fault)
{
    std::ostringstream line;
    line << fault.kind << " " << fault.path;
    if (!fault.text.empty())
        line << " \"" << fault.text << "\"";
    line << ": needs " << fault.needed.x << "x" << fault.needed.y << ", given " << fault.given.x << "x"
         << fault.given.y;
    return line.str();
}

std::string describe(const std::vector<tLayoutFault>& faults)
{
    std::string text = std::to_string(faults.size()) + " layout faults\n";
    for (const tLayoutFault& fault : faults)
        text += describe(fault) + "\n";
    return text;
}

std::vector<tLayoutFault> LayoutAudit::auditTree(const TWL::Widget& root) const
{
    std::vector<tLayoutFault> faults;
    if (shown(root))
        auditWidget(root, nameOf(root, 0), std::nullopt, faults);
    return faults;
}

void LayoutAudit::auditWidget(const TWL::Widget& widget, const std::string& path,
                              const std::optional<GP::Rect>& visible, std::vector<tLayoutFault>& faults) const
{
    auditText(widget, path, faults);
    if (std::find(m_vecLeftOut.begin(), m_vecLeftOut.end(), &widget) != m_vecLeftOut.end())
        return;
    const GP::Rect box = widget.getPaneRect();
    const bool scrolls =
        widget.getOrigin() != GP::Point{} ||
        std::find(m_vecScrolling.begin(), m_vecScrolling.end(), &widget) != m_vecScrolling.end();
    // The toolkit shows children only inside their parent's content box (its box less its margins), and
    // only where every ancestor shows that. A scrolling widget shows a part of its children on purpose:
    // below it, each child answers to its own parent's content box alone.
    const TWL::Margin& margin = widget.getMargin();
    GP::Rect content{box.x1 + margin.left, box.y1 + margin.top, box.x2 - margin.right,
                     box.y2 - margin.bottom};
    if (visible)
        content = GP::Rect{std::max(content.x1, visible->x1), std::max(content.y1, visible->y1),
                           std::min(content.x2, visible->x2), std::min(content.y2, visible->y2)};
    const std::optional<GP::Rect> childVisible = scrolls ? std::nullopt : std::optional<GP::Rect>(content);
    const auto& children = widget.getChildren();
    std::vector<std::pair<GP::Rect, std::string>> laidOut;
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        const TWL::Widget& child = *children[i];
        if (!shown(child))
            continue;
        const std::string childPath = path + "/" + nameOf(child, i);
        const GP::Rect rect = child.getPaneRect();
        const bool sized = rect.getWidth() > 0 && rect.getHeight() > 0;
        if (sized && !child.isNoAlign())
        {
            // The room the child takes: its box and the outer margins the layout keeps around it.
            const TWL::Margin& outer = child.getOuterMargin();
            const GP::Rect room{rect.x1 - outer.left, rect.y1 - outer.top, rect.x2 + outer.right,
                                rect.y2 + outer.bottom};
            if (!scrolls && (room.x1 < content.x1 || room.y1 < content.y1 || room.x2 > content.x2 ||
                             room.y2 > content.y2))
                faults.push_back({"outside", childPath, "",
                                  GP::Point{std::max(room.x2, content.x2) - std::min(room.x1, content.x1),
                                            std::max(room.y2, content.y2) - std::min(room.y1, content.y1)},
                                  GP::Point{content.getWidth(), content.getHeight()}});
            for (const auto& [other, otherPath] : laidOut)
                if (overlap(rect, other))
                    faults.push_back({"overlap", childPath + " with " + otherPath, "",
                                      GP::Point{rect.getWidth(), rect.getHeight()},
                                      GP::Point{other.getWidth(), other.getHeight()}});
            laidOut.emplace_back(rect, childPath);
        }
        auditWidget(child, childPath, childVisible, faults);
    }
}

void LayoutAudit::auditText(const TWL::Widget& widget, const std::string& path,
                            std::vector<tLayoutFault>& faults) const
{
    const tDrawnText drawn = drawnText(widget);
    if (drawn.pieces.empty() || drawn.cropped)
        return;
    auto& sheets = const_cast<TWL::StyleSheetManager&>(m_rSheets);
    const TWL::DrawingCache& cache = sheets.getDrawingCache(widget);
    const UIA::Font* font = cache.getFont();
    // Without a font or a text colour the drawer draws no text.
    if (font == nullptr || cache.getColor(TWL::eRoleForeground, false, drawn.palette) == 0)
        return;
    const TWL::Margin& margin = widget.getMargin();
    const GP::Point displacement = cache.getTextDisplacement();
    // Along and across the text's own direction: the pieces side by side, each as tall as its lines.
    int along = 0;
    int across = 0;
    std::string text;
    for (const std::string& piece : drawn.pieces)
    {
        const GP::Point extent = linesExtent(*font, piece);
        along += extent.x;
        across = std::max(across, extent.y);
        text += (text.empty() ? "" : " ") + piece;
    }
    const GP::Point given = widget.getSize();
    GP::Point needed{margin.left + margin.right + displacement.x,
                     margin.top + margin.bottom + displacement.y};
    if (drawn.wrapped != nullptr)
    {
        // Broken into lines of the content's width: as wide as the box, as tall as its lines.
        needed.x = given.x;
        needed.y +=
            int(drawn.wrapped->getLineCount()) * (font->getCharHeight() + drawn.wrapped->getLineSpacing());
    }
    else
    {
        needed.x += drawn.rotated ? across : along;
        needed.y += drawn.rotated ? along : across;
    }
    if (needed.x > given.x || needed.y > given.y)
        faults.push_back({"text", path, text, needed, given});
}

std::vector<tLayoutFault> LayoutAudit::auditPaint(const UIA::Picture& picture)
{
    // Pixels that no paint touched keep the canvas's cleared value, fully transparent.
    GP::Rect bounds{};
    std::size_t count = 0;
    const GP::Point size{picture.getWidth(), picture.getHeight()};
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
        {
            const auto pixel = UIA::Testing::pixelAt(picture, x, y);
            if (!pixel || (*pixel >> 24) != 0)
                continue;
            if (count++ == 0)
                bounds = GP::Rect{x, y, x + 1, y + 1};
            bounds = GP::Rect{std::min(bounds.x1, x), std::min(bounds.y1, y), std::max(bounds.x2, x + 1),
                              std::max(bounds.y2, y + 1)};
        }
    if (count == 0)
        return {};
    std::ostringstream where;
    where << count << " pixels in (" << bounds.x1 << "," << bounds.y1 << ")-(" << bounds.x2 << ","
          << bounds.y2 << ")";
    return {{"unpainted", where.str(), "", GP::Point{}, size}};
}

} // namespace VX::TESTING
