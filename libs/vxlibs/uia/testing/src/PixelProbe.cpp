/*
 * Compares the pixels of a picture with what a test expects and puts differences into words. Two
 * small helpers carry the rest: one gives the picture's area, the other fetches a pixel without
 * checking. The public functions therefore first cut, test or loop their coordinates to the
 * picture's bounds. Counting functions quietly ignore what lies outside, whereas the check
 * functions report it as a failure.
 */
#include "vx/uia/testing/PixelProbe.h"

#include "vx/uia/Picture.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace VX::UIA::Testing
{
namespace
{

GP::Rect pictureRect(const Picture& picture)
{
    return GP::Rect{0, 0, picture.getWidth(), picture.getHeight()};
}

// The caller must ensure that the point is inside and the pixels exist. Rows follow one another
// without padding: at width 10, (3, 2) is index 23.
std::uint32_t pixelOf(const Picture& picture, int x, int y)
{
    return picture.getPixels()[std::size_t(y) * std::size_t(picture.getWidth()) + std::size_t(x)];
}

std::string pointText(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

} // namespace

std::string colourText(std::uint32_t colour)
{
    // Ten characters and the terminator fit; the zero padding keeps the text the same length for
    // every colour.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(colour));
    return text;
}

std::optional<std::uint32_t> pixelAt(const Picture& picture, int x, int y)
{
    if (picture.getPixels() == nullptr || !pictureRect(picture).contains(x, y))
        return std::nullopt;
    return pixelOf(picture, x, y);
}

std::size_t countPixels(const Picture& picture, const GP::Rect& rect, std::uint32_t colour)
{
    // Cutting first keeps pixelOf within the buffer; an empty area runs no loop and counts 0.
    const GP::Rect area = GP::Rect::intersection(rect, pictureRect(picture));
    std::size_t count = 0;
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x)
            count += pixelOf(picture, x, y) == colour ? 1 : 0;
    return count;
}

std::optional<std::uint32_t> dominantColour(const Picture& picture, const GP::Rect& rect)
{
    const GP::Rect area = GP::Rect::intersection(rect, pictureRect(picture));
    std::map<std::uint32_t, std::size_t> counts;
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x)
            ++counts[pixelOf(picture, x, y)];
    if (counts.empty())
        return std::nullopt;
    // max_element returns the first of equal maxima and the map is sorted by colour, which is how
    // the lowest value wins a tie.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most->first;
}

GP::Rect findBounds(const Picture& picture, std::uint32_t background)
{
    // Starts inside out, so the first differing pixel sets all four edges. A single one at (3, 2)
    // gives 3, 2, 4, 3, the far edges being one past the pixel. With no difference the rectangle
    // stays inverted and is replaced by the default one.
    GP::Rect bounds{picture.getWidth(), picture.getHeight(), 0, 0};
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (pixelOf(picture, x, y) != background)
            {
                bounds.x1 = std::min(bounds.x1, x);
                bounds.y1 = std::min(bounds.y1, y);
                bounds.x2 = std::max(bounds.x2, x + 1);
                bounds.y2 = std::max(bounds.y2, y + 1);
            }
    return bounds.isEmpty() ? GP::Rect{} : bounds;
}

std::string checkFilled(const Picture& picture, const GP::Rect& rect, std::uint32_t colour)
{
    // An empty rectangle fails too, so a check cannot hold by having compared nothing.
    if (rect.isEmpty() || !pictureRect(picture).containsRect(rect) || picture.getPixels() == nullptr)
        return "area " + pointText(rect.x1, rect.y1) + "-" + pointText(rect.x2, rect.y2) +
               " is not inside the picture of " + std::to_string(picture.getWidth()) + " x " +
               std::to_string(picture.getHeight());
    std::size_t wrong = 0;
    std::string first;
    for (int y = rect.y1; y < rect.y2; ++y)
        for (int x = rect.x1; x < rect.x2; ++x)
        {
            const std::uint32_t found = pixelOf(picture, x, y);
            if (found == colour)
                continue;
            // Only the first difference in row order is described; later ones are just counted.
            if (wrong++ == 0)
                first = pointText(x, y) + " is " + colourText(found);
        }
    if (wrong == 0)
        return {};
    return first + ", not " + colourText(colour) + " (" + std::to_string(wrong) + " of " +
           std::to_string(std::size_t(rect.getWidth()) * std::size_t(rect.getHeight())) + " pixels differ)";
}

std::string checkPixels(const Picture& picture, std::initializer_list<tPixelProbe> probes)
{
    std::string report;
    for (const tPixelProbe& probe : probes)
    {
        const std::optional<std::uint32_t> found = pixelAt(picture, probe.x, probe.y);
        // A probe outside the picture has no value and so lands in the report, whatever colour it
        // expected.
        if (found && *found == probe.colour)
            continue;
        // The break goes before each line but the first, so the report does not end in an empty
        // line.
        if (!report.empty())
            report += "\n";
        report += pointText(probe.x, probe.y) + " is " +
                  (found ? colourText(*found) : "outside the picture") + ", not " + colourText(probe.colour);
    }
    return report;
}

} // namespace VX::UIA::Testing
