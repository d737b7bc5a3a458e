#include "vx/mapwright/testing/LayoutAudit.h"

#include "vx/gp/Rect.h"
#include "vx/twl/Button.h"
#include "vx/twl/DrawingCache.h"
#include "vx/twl/Label.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/Widget.h"
#include "vx/uia/Font.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <algorithm>
#include <sstream>

namespace VX::TESTING
{

namespace
{

/// The text a text panel draws, whether its drawer cuts it on purpose and its rotation; false for a
/// widget that draws no text of its own.
struct tDrawnText
{
    const std::string* text = nullptr;
    bool cropped = false;
    bool rotated = false;
};

template <class T>
bool readTextPanel(const TWL::Widget& widget, tDrawnText& out)
{
    const auto* panel = dynamic_cast<const T*>(&widget);
    if (panel == nullptr)
        return false;
    out.text = &panel->getText();
    out.cropped = panel->getDrawer().cropsText();
    out.rotated = panel->getTextRotation() != TWL::eRotationNone;
    return true;
}

tDrawnText drawnText(const TWL::Widget& widget)
{
    tDrawnText drawn;
    if (readTextPanel<TWL::Label>(widget, drawn) || readTextPanel<TWL::Button>(widget, drawn) ||
        readTextPanel<TWL::Switcher>(widget, drawn))
        return drawn;
    return {};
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
        auditWidget(root, nameOf(root, 0), faults);
    return faults;
}

void LayoutAudit::auditWidget(const TWL::Widget& widget, const std::string& path,
                              std::vector<tLayoutFault>& faults) const
{
    auditText(widget, path, faults);
    if (std::find(m_vecLeftOut.begin(), m_vecLeftOut.end(), &widget) != m_vecLeftOut.end())
        return;
    const GP::Rect box = widget.getPaneRect();
    const bool scrolls =
        widget.getOrigin() != GP::Point{} ||
        std::find(m_vecScrolling.begin(), m_vecScrolling.end(), &widget) != m_vecScrolling.end();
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
            if (!scrolls && (rect.x1 < box.x1 || rect.y1 < box.y1 || rect.x2 > box.x2 || rect.y2 > box.y2))
                faults.push_back({"outside", childPath, "",
                                  GP::Point{std::max(rect.x2, box.x2) - std::min(rect.x1, box.x1),
                                            std::max(rect.y2, box.y2) - std::min(rect.y1, box.y1)},
                                  GP::Point{box.getWidth(), box.getHeight()}});
            for (const auto& [other, otherPath] : laidOut)
                if (overlap(rect, other))
                    faults.push_back({"overlap", childPath + " with " + otherPath, "",
                                      GP::Point{rect.getWidth(), rect.getHeight()},
                                      GP::Point{other.getWidth(), other.getHeight()}});
            laidOut.emplace_back(rect, childPath);
        }
        auditWidget(child, childPath, faults);
    }
}

void LayoutAudit::auditText(const TWL::Widget& widget, const std::string& path,
                            std::vector<tLayoutFault>& faults) const
{
    const tDrawnText drawn = drawnText(widget);
    if (drawn.text == nullptr || drawn.text->empty() || drawn.cropped)
        return;
    auto& sheets = const_cast<TWL::StyleSheetManager&>(m_rSheets);
    const TWL::DrawingCache& cache = sheets.getDrawingCache(widget);
    const UIA::Font* font = cache.getFont();
    if (font == nullptr)
        return;
    const TWL::Margin& margin = widget.getMargin();
    const GP::Point displacement = cache.getTextDisplacement();
    // Along and across the text's own direction.
    const int along = font->getStringWidth(drawn.text->c_str());
    const int across = font->getCharHeight();
    GP::Point needed{margin.left + margin.right + displacement.x,
                     margin.top + margin.bottom + displacement.y};
    needed.x += drawn.rotated ? across : along;
    needed.y += drawn.rotated ? along : across;
    const GP::Point given = widget.getSize();
    if (needed.x > given.x || needed.y > given.y)
        faults.push_back({"text", path, *drawn.text, needed, given});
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
