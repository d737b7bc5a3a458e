#include "vx/mapwright/testing/LayoutAudit.h"

#include "vx/gp/Rect.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Canvas.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DrawingCache.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/Widget.h"
#include "vx/uia/Font.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <algorithm>
#include <cstdint>
#include <functional>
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

/// A picture as a widget draws it: the frame shown at its place in the pane, cut to what the widget's
/// ancestors show; a light mask is stretched over its place.
struct tDrawing
{
    const TWL::Widget* widget = nullptr;
    std::string path;
    const UIA::Picture* picture = nullptr;
    int frame = 0;
    GP::Rect target;
    GP::Rect clip;
    bool indicator = false;
};

/// A text as drawn: the box its lines take, cut to what the widget's ancestors show.
struct tTextBox
{
    const TWL::Widget* widget = nullptr;
    std::string path;
    std::string text;
    GP::Rect box;
};

GP::Rect intersection(const GP::Rect& a, const GP::Rect& b)
{
    return GP::Rect{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

bool isEmptyRect(const GP::Rect& r)
{
    return r.x2 <= r.x1 || r.y2 <= r.y1;
}

/// The pixel of the shown frame at `x`, `y` of the drawing's place (0 outside the picture).
std::uint32_t drawnPixel(const tDrawing& drawing, int x, int y)
{
    const UIA::Picture& picture = *drawing.picture;
    const int frameWidth = picture.getAnimationWidth();
    const int frameHeight = picture.getAnimationHeight();
    if (frameWidth <= 0 || frameHeight <= 0)
        return 0;
    int px = x - drawing.target.x1;
    int py = y - drawing.target.y1;
    if (drawing.indicator)
    {
        // Stretched over the place.
        px = int(std::int64_t(px) * frameWidth / std::max(drawing.target.getWidth(), 1));
        py = int(std::int64_t(py) * frameHeight / std::max(drawing.target.getHeight(), 1));
    }
    if (px < 0 || py < 0 || px >= frameWidth || py >= frameHeight)
        return 0;
    const bool across = picture.getAnimationOrientation() != UIA::PictureProperties::eVertical;
    const int frames = across ? picture.getWidth() / frameWidth : picture.getHeight() / frameHeight;
    const int frame = std::clamp(drawing.frame, 0, std::max(frames - 1, 0));
    return picture.getPixelUC(across ? frame * frameWidth + px : px, across ? py : frame * frameHeight + py);
}

bool isAncestor(const TWL::Widget& ancestor, const TWL::Widget& widget)
{
    for (const TWL::Widget* w = widget.getParent().get(); w != nullptr; w = w->getParent().get())
        if (w == &ancestor)
            return true;
    return false;
}

/// Whether the shown frame is opaque over nine tenths of its place at least: a plate or a panel, not a
/// control's drawing beside the room for its texts.
bool fillsItsPlace(const tDrawing& drawing)
{
    const GP::Rect& place = drawing.target;
    std::int64_t opaque = 0;
    for (int y = place.y1; y < place.y2; ++y)
        for (int x = place.x1; x < place.x2; ++x)
            if ((drawnPixel(drawing, x, y) >> 24) >= 0x80)
                ++opaque;
    return opaque * 10 >= std::int64_t(place.getWidth()) * place.getHeight() * 9;
}

/// The control element of a picture that holds the widget (itself when it is one); null outside one.
const TWL::Widget* controlElementOf(const TWL::Widget& widget)
{
    for (const TWL::Widget* w = &widget; w != nullptr; w = w->getParent().get())
        if (dynamic_cast<const AssignableWidgetBase*>(w) != nullptr)
            return w;
    return nullptr;
}

/// Whether `top`'s branch paints over `below`'s with a background of its own: below their common ancestor,
/// `top`'s branch comes later and a panel of it that holds the text fills its box (a message over the
/// window is meant to lie over it).
bool paintsOver(TWL::StyleSheetManager& sheets, const TWL::Widget& top, const TWL::Widget& below)
{
    for (const TWL::Widget* a = &top; a->getParent(); a = a->getParent().get())
    {
        const TWL::Widget& parent = *a->getParent();
        if (!isAncestor(parent, below))
            continue;
        const TWL::Widget* b = &below;
        while (b->getParent().get() != &parent)
            b = b->getParent().get();
        const auto& children = parent.getChildren();
        std::size_t ia = 0;
        std::size_t ib = 0;
        for (std::size_t i = 0; i < children.size(); ++i)
        {
            if (children[i].get() == a)
                ia = i;
            if (children[i].get() == b)
                ib = i;
        }
        // Some panel of the later branch, the text's or one holding it, fills its box.
        bool filled = false;
        for (const TWL::Widget* w = &top; w != nullptr && !filled; w = w->getParent().get())
        {
            filled = (sheets.getDrawingCache(*w).getColor(TWL::eRoleBackground, false, 0) >> 24) == 0xFF;
            if (w == a)
                break;
        }
        return ia > ib && filled;
    }
    return false;
}

/// The box a text of `lines` lines `width` wide takes in `rect` at `alignment`, less the room above and
/// below the letters of each line (a fifth of the line at either end).
GP::Rect textBox(const GP::Rect& rect, int width, int lines, int lineHeight, std::uint32_t alignment)
{
    const int height = lines * lineHeight;
    int x = rect.x1 + (rect.getWidth() - width) / 2;
    if (alignment & TWL::eAlignLeft)
        x = rect.x1;
    else if (alignment & TWL::eAlignRight)
        x = rect.x2 - width;
    int y = rect.y1 + (rect.getHeight() - height) / 2;
    if (alignment & TWL::eAlignTop)
        y = rect.y1;
    else if (alignment & TWL::eAlignBottom)
        y = rect.y2 - height;
    const int room = lineHeight / 5;
    return GP::Rect{x, y + room, x + width, y + height - room};
}

bool isAttributeTrue(const TWL::Widget& widget, const char* key)
{
    const std::string* value = widget.getAttribute(key);
    return value != nullptr && *value == "true";
}

/// Whether a press on the widget reaches it, or the widget of the picture holding it, rather than the
/// picture's box selection, which lies over the controls and leaves presses only to those that ask.
bool takesPresses(const TWL::Widget& widget, const TWL::Widget& root)
{
    for (const TWL::Widget* w = &widget; w != nullptr; w = w->getParent().get())
    {
        if (isAttributeTrue(*w, "mouseInput") || isAttributeTrue(*w, "ignoreWidget") ||
            dynamic_cast<const TWL::ButtonMenu*>(w) != nullptr)
            return true;
        if (w == &root)
            break;
    }
    return false;
}

/// A text as a widget draws it: where its lines go at its alignment (not cut to its box) and the room its
/// box gives it (the box less its margins, moved by the text displacement).
struct tPlacedText
{
    std::string text;
    GP::Rect box;
    GP::Rect room;
};

/// The texts the widget draws, each where it lies; none when it draws none (no font, no text colour, a
/// rotated or wrapped text).
std::vector<tPlacedText> placedTexts(TWL::StyleSheetManager& sheets, const TWL::Widget& widget)
{
    const tDrawnText drawn = drawnText(widget);
    if (drawn.pieces.empty() || drawn.rotated || drawn.wrapped != nullptr)
        return {};
    const TWL::DrawingCache& cache = sheets.getDrawingCache(widget);
    const UIA::Font* font = cache.getFont();
    if (font == nullptr || cache.getColor(TWL::eRoleForeground, false, drawn.palette) == 0)
        return {};
    const GP::Rect box = widget.getPaneRect();
    const TWL::Margin& margin = widget.getMargin();
    const GP::Point shift = cache.getTextDisplacement();
    const GP::Rect room{box.x1 + margin.left + shift.x, box.y1 + margin.top + shift.y,
                        box.x2 - margin.right + shift.x, box.y2 - margin.bottom + shift.y};
    const auto alignment = std::uint32_t(cache.getHorizontalAlignment() | cache.getVerticalAlignment());
    const bool sideBySide = drawn.pieces.size() == 2 && dynamic_cast<const TWL::Dragger*>(&widget) != nullptr;
    std::vector<tPlacedText> texts;
    int along = 0;
    for (std::size_t piece = 0; piece < drawn.pieces.size(); ++piece)
    {
        const std::string& text = drawn.pieces[piece];
        if (text.empty())
            continue;
        const GP::Point extent = linesExtent(*font, text);
        along += extent.x;
        const std::uint32_t at =
            sideBySide ? (piece == 0 ? std::uint32_t(TWL::eAlignLeft) : std::uint32_t(TWL::eAlignRight))
                       : alignment;
        texts.push_back({text,
                         textBox(room, extent.x, extent.y / std::max(font->getCharHeight(), 1),
                                 font->getCharHeight(), at),
                         room});
    }
    // A knob's caption and value share the room: together they must fit it.
    if (sideBySide && texts.size() == 2 && along > room.getWidth())
    {
        texts[0].text += " " + texts[1].text;
        texts[0].box = GP::Rect{room.x1, texts[0].box.y1, room.x1 + along, texts[0].box.y2};
        texts.pop_back();
    }
    return texts;
}

/// Whether the widget draws a face of its own: a picture or a fill.
bool drawsFace(TWL::StyleSheetManager& sheets, const TWL::Widget& widget)
{
    const TWL::DrawingCache& cache = sheets.getDrawingCache(widget);
    return cache.getPicture() != nullptr || (cache.getColor(TWL::eRoleBackground, false, 0) >> 24) != 0;
}

bool containsRect(const GP::Rect& outer, const GP::Rect& inner)
{
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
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
    {
        auditWidget(root, nameOf(root, 0), std::nullopt, faults);
        auditTextOverDrawings(root, nameOf(root, 0), faults);
    }
    return faults;
}

void LayoutAudit::auditTextOverDrawings(const TWL::Widget& root, const std::string& rootPath,
                                        std::vector<tLayoutFault>& faults) const
{
    auto& sheets = const_cast<TWL::StyleSheetManager&>(m_rSheets);
    std::vector<tDrawing> drawings;
    std::vector<tTextBox> texts;
    // Every shown widget, with what its ancestors show of it; texts only outside the widgets left out.
    std::function<void(const TWL::Widget&, const std::string&, const GP::Rect&, bool)> walk =
        [&](const TWL::Widget& widget, const std::string& path, const GP::Rect& clip, bool leftOut)
    {
        const GP::Rect box = widget.getPaneRect();
        const GP::Rect shownPart = intersection(box, clip);
        if (isEmptyRect(shownPart))
            return;
        const TWL::DrawingCache& cache = sheets.getDrawingCache(widget);
        const TWL::Margin& margin = widget.getMargin();
        const GP::Rect inner{box.x1 + margin.left, box.y1 + margin.top, box.x2 - margin.right,
                             box.y2 - margin.bottom};
        const bool stretched = [](const UIA::Picture* picture)
        {
            return picture != nullptr &&
                   (picture->getResizeFlags() &
                    (UIA::PictureProperties::eVertResizable | UIA::PictureProperties::eHorzResizable)) != 0;
        }(cache.getPicture());
        GP::Rect place = cache.getPictureIncludesMargin() ? box : inner;
        const GP::Point shift = cache.getPictureDisplacement();
        place = GP::Rect{place.x1 + shift.x, place.y1 + shift.y, place.x2 + shift.x, place.y2 + shift.y};
        // Stretched pictures are panels and bodies, drawn to fit: what lies on them is meant to.
        if (cache.getPicture() != nullptr && !stretched)
            drawings.push_back(
                {&widget, path, cache.getPicture(), cache.getAnimationIndex(),
                 GP::Rect{place.x1, place.y1, place.x1 + cache.getPicture()->getAnimationWidth(),
                          place.y1 + cache.getPicture()->getAnimationHeight()},
                 shownPart, false});
        // A light counts lit or not: the text would cover it when it lights.
        if (cache.getDyeMask() != nullptr)
            drawings.push_back({&widget, path, cache.getDyeMask(), cache.getDyeMaskAnimationIndex(), place,
                                shownPart, true});
        const tDrawnText drawn = drawnText(widget);
        const UIA::Font* font = cache.getFont();
        if (!leftOut && !drawn.pieces.empty() && !drawn.rotated && drawn.wrapped == nullptr &&
            font != nullptr && cache.getColor(TWL::eRoleForeground, false, drawn.palette) != 0)
        {
            const GP::Point displacement = cache.getTextDisplacement();
            const GP::Rect rect{inner.x1 + displacement.x, inner.y1 + displacement.y,
                                inner.x2 + displacement.x, inner.y2 + displacement.y};
            const auto alignment =
                std::uint32_t(cache.getHorizontalAlignment() | cache.getVerticalAlignment());
            const bool sideBySide = drawn.pieces.size() == 2 && dynamic_cast<const TWL::Dragger*>(&widget);
            for (std::size_t piece = 0; piece < drawn.pieces.size(); ++piece)
            {
                const std::string& text = drawn.pieces[piece];
                const GP::Point extent = linesExtent(*font, text);
                const int lines = extent.y / std::max(font->getCharHeight(), 1);
                // A knob's caption keeps to the left, its value to the right.
                const std::uint32_t at = sideBySide ? (piece == 0 ? std::uint32_t(TWL::eAlignLeft)
                                                                  : std::uint32_t(TWL::eAlignRight))
                                                    : alignment;
                const GP::Rect textRect =
                    textBox(rect, std::min(extent.x, rect.getWidth()), lines, font->getCharHeight(), at);
                const GP::Rect shownText = intersection(textRect, shownPart);
                if (!text.empty() && !isEmptyRect(shownText))
                    texts.push_back({&widget, path, text, shownText});
            }
        }
        const bool leavesOut =
            leftOut || std::find(m_vecLeftOut.begin(), m_vecLeftOut.end(), &widget) != m_vecLeftOut.end();
        const auto& children = widget.getChildren();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (shown(*children[i]))
                walk(*children[i], path + "/" + nameOf(*children[i], i), shownPart, leavesOut);
    };
    walk(root, rootPath, root.getPaneRect(), false);

    for (const tTextBox& text : texts)
        for (const tDrawing& drawing : drawings)
        {
            const TWL::Widget& owner = *drawing.widget;
            // A caption on a button's own face stays on the face: within the columns its drawing covers.
            if (!drawing.indicator && &owner == text.widget &&
                dynamic_cast<const TWL::Button*>(&owner) != nullptr)
            {
                int left = drawing.target.x2;
                int right = drawing.target.x1;
                for (int y = drawing.target.y1; y < drawing.target.y2; ++y)
                    for (int x = drawing.target.x1; x < drawing.target.x2; ++x)
                        if ((drawnPixel(drawing, x, y) >> 24) >= 0x80)
                        {
                            left = std::min(left, x);
                            right = std::max(right, x + 1);
                        }
                if (left < right && (text.box.x1 < left || text.box.x2 > right))
                    faults.push_back({"text beyond drawing", text.path, text.text,
                                      GP::Point{text.box.getWidth(), text.box.getHeight()},
                                      GP::Point{right - left, drawing.target.getHeight()}});
                continue;
            }
            // A text on its own face or light, or on a panel or body that holds it, is meant to be there;
            // a knob's caption or value over its own knob is not, nor a text over the drawing or the
            // lights of the control element that holds it (its label beside its knob, not on it).
            const bool ownKnob = &owner == text.widget && !drawing.indicator &&
                                 dynamic_cast<const TWL::Dragger*>(&owner) != nullptr;
            // A plate (a picture that fills the element's box, its label's strip on it) is the element's
            // panel: the label is meant to lie on it.
            const bool holdingElement = &owner != text.widget && &owner == controlElementOf(*text.widget) &&
                                        (drawing.indicator || !fillsItsPlace(drawing));
            if (!ownKnob && !holdingElement && (&owner == text.widget || isAncestor(owner, *text.widget)))
                continue;
            if (isAncestor(*text.widget, owner))
                continue;
            if (paintsOver(sheets, *text.widget, owner))
                continue;
            const GP::Rect common = intersection(intersection(text.box, drawing.target), drawing.clip);
            if (isEmptyRect(common))
                continue;
            int covered = 0;
            for (int y = common.y1; y < common.y2; ++y)
                for (int x = common.x1; x < common.x2; ++x)
                    if ((drawnPixel(drawing, x, y) >> 24) >= 0x80)
                        ++covered;
            // A pixel or two where an outline's edge meets the letters' room is no text drawn over it.
            if (covered > 2)
                faults.push_back({drawing.indicator ? "text over indicator" : "text over drawing",
                                  text.path + " over " + drawing.path, text.text, GP::Point{covered, 0},
                                  GP::Point{text.box.getWidth(), text.box.getHeight()}});
        }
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

std::vector<tLayoutFault> LayoutAudit::auditControls(const TWL::Widget& root) const
{
    auto& sheets = const_cast<TWL::StyleSheetManager&>(m_rSheets);
    std::vector<tLayoutFault> faults;
    /// The control being walked: whether it showed a name, and the cap that drew none.
    struct tControl
    {
        const AssignableWidgetBase* element = nullptr;
        bool named = false;
        const TWL::Widget* blankCap = nullptr;
    };
    // `clip`: where the widget's ancestors below the picture let it draw (their boxes less their margins).
    std::function<void(const TWL::Widget&, const std::string&, const GP::Rect&, tControl*)> walk =
        [&](const TWL::Widget& widget, const std::string& path, const GP::Rect& clip, tControl* control)
    {
        const GP::Rect box = widget.getPaneRect();
        if (box.getWidth() <= 0 || box.getHeight() <= 0)
        {
            if (const auto* element = dynamic_cast<const AssignableWidgetBase*>(&widget))
                faults.push_back({"unselectable", path, element->getAssignmentName(), GP::Point{},
                                  GP::Point{box.getWidth(), box.getHeight()}});
            return;
        }
        tControl own;
        if (const auto* element = dynamic_cast<const AssignableWidgetBase*>(&widget))
        {
            own.element = element;
            control = &own;
        }
        const bool inLabel = control != nullptr && isAncestor(*control->element->getTextEdit(), widget);
        // Every text whole where it is drawn: in its room, on its control's plate, inside its ancestors.
        GP::Rect allowed = intersection(clip, box);
        if (control != nullptr)
            allowed = intersection(allowed, control->element->getPaneRect());
        const std::vector<tPlacedText> texts = placedTexts(sheets, widget);
        for (const tPlacedText& text : texts)
        {
            const GP::Rect shownRoom = intersection(allowed, text.room);
            if (!containsRect(shownRoom, text.box))
                faults.push_back(
                    {"caption cut", path, text.text, GP::Point{text.box.getWidth(), text.box.getHeight()},
                     GP::Point{std::max(shownRoom.getWidth(), 0), std::max(shownRoom.getHeight(), 0)}});
        }
        // A knob's value alone names nothing.
        const auto* dragger = dynamic_cast<const TWL::Dragger*>(&widget);
        if (control != nullptr && !inLabel && !texts.empty() &&
            (dragger == nullptr || !dragger->getText().empty()))
            control->named = true;
        const auto* button = dynamic_cast<const TWL::Button*>(&widget);
        if (button != nullptr && !inLabel && drawsFace(sheets, widget) && button->getText().empty())
        {
            if (control != nullptr && control->blankCap == nullptr)
                control->blankCap = &widget;
            else if (control == nullptr)
                faults.push_back(
                    {"blank cap", path, "", GP::Point{}, GP::Point{box.getWidth(), box.getHeight()}});
        }
        // A disabled key is a printed one, or has nothing to do now (a page key without its page).
        if (button != nullptr && control == nullptr && button->isEnabled() && drawsFace(sheets, widget) &&
            !takesPresses(widget, root))
            faults.push_back({"unselectable", path, button->getText(), GP::Point{},
                              GP::Point{box.getWidth(), box.getHeight()}});

        const TWL::Margin& margin = widget.getMargin();
        const GP::Rect content = intersection(clip, GP::Rect{box.x1 + margin.left, box.y1 + margin.top,
                                                             box.x2 - margin.right, box.y2 - margin.bottom});
        const auto& children = widget.getChildren();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (shown(*children[i]))
                walk(*children[i], path + "/" + nameOf(*children[i], i), content, control);
        if (control != &own)
            return;

        const AssignableWidgetBase& element = *own.element;
        const std::string& id = element.getAssignmentName();
        if (!own.named)
            faults.push_back({own.blankCap != nullptr ? "blank cap" : "unnamed", path, id, GP::Point{},
                              GP::Point{box.getWidth(), box.getHeight()}});
        // A press selects the control, or reaches its inner control where that is a key of its own.
        bool selectable = !id.empty() && element.isEnabled() && isAttributeTrue(element, "mouseInput");
        std::function<void(const TWL::Widget&)> findKey = [&](const TWL::Widget& w)
        {
            for (const auto& child : w.getChildren())
            {
                if (selectable || !shown(*child))
                    continue;
                if (dynamic_cast<const TWL::Button*>(child.get()) != nullptr && child->isEnabled() &&
                    isAttributeTrue(*child, "mouseInput"))
                    selectable = true;
                findKey(*child);
            }
        };
        findKey(element);
        if (!selectable)
            faults.push_back(
                {"unselectable", path, id, GP::Point{}, GP::Point{box.getWidth(), box.getHeight()}});
        // The label the control is to show, drawn.
        const std::string& label = element.getLabelText();
        if (element.isLabelShown() && !label.empty())
        {
            const TWL::Button& face = *element.getTextEdit()->getButton();
            bool drawn = face.getText() == label && face.getSize().x > 0 && face.getSize().y > 0;
            for (const TWL::Widget* w = &face; drawn && w != &element; w = w->getParent().get())
                drawn = shown(*w);
            drawn = drawn && !placedTexts(sheets, face).empty();
            if (!drawn)
                faults.push_back({"label not drawn", path, label, GP::Point{},
                                  GP::Point{face.getSize().x, face.getSize().y}});
        }
    };
    if (shown(root))
        walk(root, nameOf(root, 0), root.getPaneRect(), nullptr);
    return faults;
}

namespace
{

/// The element's box in the pane with its shown children's (a caption or label that hangs out of its
/// plate belongs to the control).
GP::Rect controlBox(const TWL::Widget& element)
{
    GP::Rect box = element.getPaneRect();
    for (const auto& child : element.getChildren())
        if (shown(*child) && child->getSize().x > 0 && child->getSize().y > 0)
        {
            const GP::Rect part = child->getPaneRect();
            box = GP::Rect{std::min(box.x1, part.x1), std::min(box.y1, part.y1), std::max(box.x2, part.x2),
                           std::max(box.y2, part.y2)};
        }
    return box;
}

/// Whether some place of the bar, from 0 to `reach`, shows the span [`from`, `to`) of the content whole in
/// a view of `length`; the span is given where the content lies at rest (the bar at 0).
bool reachable(int from, int to, int length, int reach)
{
    return to - from <= length && from >= 0 && std::max(0, to - length) <= std::min(std::max(reach, 0), from);
}

/// Whether the view shows the span [`from`, `to`) of the pane as it stands: whole where the view's span
/// [`first`, `last`) holds it, else across the view's whole span.
bool showsSpan(int from, int to, int first, int last)
{
    if (to - from <= last - first)
        return from >= first && to <= last;
    return from <= first && to >= last;
}

bool showsBox(const GP::Rect& box, const GP::Rect& view)
{
    return showsSpan(box.x1, box.x2, view.x1, view.x2) && showsSpan(box.y1, box.y2, view.y1, view.y2);
}

} // namespace

std::vector<tLayoutFault> LayoutAudit::auditScrollReach(const TWL::Widget& root, const tScrolledView& view)
{
    std::vector<tLayoutFault> faults;
    const GP::Point length{view.shown.getWidth(), view.shown.getHeight()};
    std::function<void(const TWL::Widget&, const std::string&)> walk =
        [&](const TWL::Widget& widget, const std::string& path)
    {
        if (const auto* element = dynamic_cast<const AssignableWidgetBase*>(&widget))
        {
            // Where the control lies in the content, the bars at 0.
            const GP::Rect box = controlBox(widget);
            const GP::Rect atRest{
                box.x1 - view.shown.x1 + view.offset.x, box.y1 - view.shown.y1 + view.offset.y,
                box.x2 - view.shown.x1 + view.offset.x, box.y2 - view.shown.y1 + view.offset.y};
            if (box.getWidth() > 0 && box.getHeight() > 0 &&
                (!reachable(atRest.x1, atRest.x2, length.x, view.reach.x) ||
                 !reachable(atRest.y1, atRest.y2, length.y, view.reach.y)))
                faults.push_back(
                    {"out of reach", path, element->getAssignmentName(), GP::Point{atRest.x2, atRest.y2},
                     GP::Point{length.x + std::max(view.reach.x, 0), length.y + std::max(view.reach.y, 0)}});
        }
        const auto& children = widget.getChildren();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (shown(*children[i]))
                walk(*children[i], path + "/" + nameOf(*children[i], i));
    };
    if (shown(root))
        walk(root, nameOf(root, 0));
    return faults;
}

std::vector<tLayoutFault> LayoutAudit::auditFirstView(const ControllerWidget& picture,
                                                      const tScrolledView& view)
{
    std::vector<tLayoutFault> faults;
    const GP::Point length{view.shown.getWidth(), view.shown.getHeight()};
    GP::Rect heading;
    std::string headingName;
    if (const TWL::Widget* title = picture.getSectionHeading())
    {
        heading = title->getPaneRect();
        headingName = title->getId().str();
    }
    else
    {
        const GP::Rect whole = picture.getPaneRect();
        heading = GP::Rect{whole.x1, whole.y1, whole.x2, whole.y1 + 1};
        headingName = "top of the drawing";
    }
    if (!showsBox(heading, view.shown))
        faults.push_back({"heading out of view", nameOf(picture, 0) + "/" + headingName, "",
                          GP::Point{heading.x2 - view.shown.x1, heading.y2 - view.shown.y1}, length});
    const Model* model = picture.getModel();
    const IAssignmentSupport::tSectionSelection* selection =
        model != nullptr ? model->getSectionSelection(model->getCurrentDeviceSection()) : nullptr;
    if (selection == nullptr)
        return faults;
    std::vector<AssignableWidgetBase*> elements;
    std::function<void(const TWL::Widget&)> collect = [&](const TWL::Widget& widget)
    {
        for (const auto& child : widget.getChildren())
        {
            if (!shown(*child))
                continue;
            if (auto* element = dynamic_cast<AssignableWidgetBase*>(child.get()))
                elements.push_back(element);
            collect(*child);
        }
    };
    collect(picture);
    for (const IAssignmentSupport::tSelectionRow& row : selection->m_vecRows)
        for (const AssignableWidgetBase* element : elements)
            if (element->getAssignmentName() == row.getName() && element->getSize().x > 0 &&
                element->getSize().y > 0 && !showsBox(controlBox(*element), view.shown))
            {
                const GP::Rect box = controlBox(*element);
                faults.push_back({"selection out of view", nameOf(picture, 0), row.getName(),
                                  GP::Point{box.x2 - view.shown.x1, box.y2 - view.shown.y1}, length});
            }
    return faults;
}

namespace
{

/// `top` drawn over `below` (straight alpha; the result opaque where `below` is).
std::uint32_t over(std::uint32_t top, std::uint32_t below)
{
    const std::uint32_t alpha = top >> 24;
    std::uint32_t out = 0xFF000000;
    for (int shift : {0, 8, 16})
    {
        const std::uint32_t t = (top >> shift) & 0xFF;
        const std::uint32_t b = (below >> shift) & 0xFF;
        out |= ((t * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

/// The place a widget's picture (and light mask) is drawn in, as its drawer places it.
GP::Rect picturePlace(const TWL::Widget& widget, const TWL::DrawingCache& cache)
{
    const GP::Rect box = widget.getPaneRect();
    const TWL::Margin& margin = widget.getMargin();
    GP::Rect place = cache.getPictureIncludesMargin()
                         ? box
                         : GP::Rect{box.x1 + margin.left, box.y1 + margin.top, box.x2 - margin.right,
                                    box.y2 - margin.bottom};
    const GP::Point shift = cache.getPictureDisplacement();
    return GP::Rect{place.x1 + shift.x, place.y1 + shift.y, place.x2 + shift.x, place.y2 + shift.y};
}

} // namespace

std::vector<GP::Rect> LayoutAudit::letterBoxes(const TWL::Widget& widget) const
{
    std::vector<GP::Rect> boxes;
    for (const tPlacedText& text : placedTexts(const_cast<TWL::StyleSheetManager&>(m_rSheets), widget))
        boxes.push_back(text.box);
    return boxes;
}

std::vector<std::uint32_t> LayoutAudit::colourUnderLetters(const TWL::Widget& widget) const
{
    auto& sheets = const_cast<TWL::StyleSheetManager&>(m_rSheets);
    std::vector<const TWL::Widget*> chain;
    for (const TWL::Widget* w = &widget; w != nullptr; w = w->getParent().get())
        chain.insert(chain.begin(), w);
    // What each widget of the chain paints, ancestors first.
    struct tLayer
    {
        GP::Rect box;
        std::uint32_t fill = 0;
        std::optional<tDrawing> picture;
        std::optional<tDrawing> light;
        std::uint32_t dye = 0;
    };
    std::vector<tLayer> layers;
    for (const TWL::Widget* w : chain)
    {
        const TWL::DrawingCache& cache = sheets.getDrawingCache(*w);
        tLayer layer;
        layer.box = w->getPaneRect();
        layer.fill = cache.getColor(TWL::eRoleBackground, false, 0);
        const GP::Rect place = picturePlace(*w, cache);
        if (const UIA::Picture* picture = cache.getPicture())
        {
            const bool stretched =
                (picture->getResizeFlags() &
                 (UIA::PictureProperties::eVertResizable | UIA::PictureProperties::eHorzResizable)) != 0;
            const GP::Rect own{place.x1, place.y1, place.x1 + picture->getAnimationWidth(),
                               place.y1 + picture->getAnimationHeight()};
            if (!stretched || own == place)
                layer.picture = tDrawing{w, "", picture, cache.getAnimationIndex(), own, own, false};
        }
        if (const UIA::Picture* mask = cache.getDyeMask())
        {
            layer.light = tDrawing{w, "", mask, cache.getDyeMaskAnimationIndex(), place, place, true};
            layer.dye = cache.getColor(TWL::eRoleDye, false, 0);
        }
        layers.push_back(layer);
    }
    std::vector<std::uint32_t> colours;
    const GP::Rect box = widget.getPaneRect();
    for (const tPlacedText& text : placedTexts(sheets, widget))
    {
        const GP::Rect letters = intersection(text.box, box);
        for (int y = letters.y1; y < letters.y2; ++y)
            for (int x = letters.x1; x < letters.x2; ++x)
            {
                std::uint32_t colour = 0xFF000000;
                for (const tLayer& layer : layers)
                {
                    if (!layer.box.contains(x, y))
                        continue;
                    colour = over(layer.fill, colour);
                    if (layer.picture)
                        colour = over(drawnPixel(*layer.picture, x, y), colour);
                    if (layer.light)
                    {
                        const std::uint32_t mask = drawnPixel(*layer.light, x, y) >> 24;
                        const std::uint32_t alpha = (layer.dye >> 24) * mask / 255;
                        colour = over((alpha << 24) | (layer.dye & 0xFFFFFF), colour);
                    }
                }
                colours.push_back(colour);
            }
    }
    return colours;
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
