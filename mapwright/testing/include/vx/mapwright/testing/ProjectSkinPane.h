#pragma once

#include "StyledPaneSupport.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Rect.h"
#include "vx/gp/testing/ReadFile.h"
#include "vx/twl/ColorRole.h"
#include "vx/twl/DrawingCache.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/Widget.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/testing/PixelProbe.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

namespace ProjectSkinSupport
{

/// A styled pane (the toolkit tests' skin folder and default font) that reads a copy of the project's skin:
/// its style sheets and pictures, those the build makes (the controller pictures and their sheets), and the
/// program's font resources.
class ProjectSkinPane : public StyleTestSupport::StyledPane
{
protected:
    /// Resizes the pane and its canvas, copies the skin and loads `sheet` as the pane's default sheet.
    void useProjectSkin(VX::GP::Point size, const char* sheet)
    {
        m_aCanvas.onSize(size);
        m_pPane->setSize(size);
        copyProjectSkin();
        m_pPane->loadDefaultStyleSheet(sheet);
    }

    /// The skin's sources and the made files into the test's skin folder; the font resources beside the
    /// default one.
    void copyProjectSkin()
    {
        for (const char* skin : {VX_MAPWRIGHT_SKIN_DIR, VX_MAPWRIGHT_GENERATED_SKIN_DIR})
            for (const char* folder : {"stylesheets", "pictures"})
                std::filesystem::copy(std::string(skin) + "/" + folder, skinPath(folder),
                                      std::filesystem::copy_options::overwrite_existing |
                                          std::filesystem::copy_options::recursive);
        const std::filesystem::path fonts =
            std::filesystem::path(VX_MAPWRIGHT_TEST_RESOURCES) / "res" / "TTFd";
        for (const auto& entry : std::filesystem::directory_iterator(fonts))
        {
            const std::uint32_t id = static_cast<std::uint32_t>(std::stoul(entry.path().filename().string()));
            if (id == 1)
                continue;
            const std::string font = VX::GP::Testing::readWholeFile(entry.path());
            std::vector<char>& bytes = m_listFonts.emplace_back(font.begin(), font.end());
            VX::UIA::ResourceMap::add(VX::GP::makeFourCC("TTFd"), id, bytes.data(), bytes.size());
        }
    }

    /// The pane painted until its alignment has settled; the last picture.
    const VX::UIA::Picture& paintSettled()
    {
        paint();
        paint();
        return paint();
    }

    /// The widget's rectangle in pane coordinates.
    static VX::GP::Rect paneRect(const VX::TWL::Widget& widget)
    {
        const VX::GP::Point p = widget.getPanePos();
        return VX::GP::Rect{p.x, p.y, p.x + widget.getSize().x, p.y + widget.getSize().y};
    }

    /// `over` laid on an opaque `under` with its alpha.
    static std::uint32_t blend(std::uint32_t over, std::uint32_t under)
    {
        const std::uint32_t alpha = over >> 24;
        std::uint32_t out = 0xFF000000;
        for (int shift : {0, 8, 16})
        {
            const std::uint32_t a = (over >> shift) & 0xFF;
            const std::uint32_t b = (under >> shift) & 0xFF;
            out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
        }
        return out;
    }

    /// The colour the sheets give a widget's role in its normal state.
    std::uint32_t sheetColour(const VX::TWL::Widget& widget, VX::TWL::eRole role) const
    {
        return manager().getStyleSheetManager()->getDrawingCache(widget).getColor(role, false, 0);
    }

    /// The colour under a widget's text: its own background laid over its ancestors' down to the first
    /// opaque one.
    std::uint32_t shownBackground(const VX::TWL::Widget& widget) const
    {
        std::vector<std::uint32_t> layers;
        for (const VX::TWL::Widget* w = &widget; w != nullptr; w = w->getParent().get())
        {
            const std::uint32_t colour = sheetColour(*w, VX::TWL::eRoleBackground);
            if ((colour >> 24) == 0)
                continue;
            layers.push_back(colour);
            if ((colour >> 24) == 0xFF)
                break;
        }
        std::uint32_t out = 0xFF000000;
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            out = blend(*it, out);
        return out;
    }

    /// Whether text of `colour` is drawn in the rectangle: its brightest pixel (the full cover of a
    /// glyph's stem, the rest being blended with the background) is within a few steps of the colour in
    /// each channel.
    static bool hasTextIn(const VX::UIA::Picture& picture, const VX::GP::Rect& rect, std::uint32_t colour)
    {
        std::uint32_t brightest = 0;
        int best = -1;
        for (int y = rect.y1; y < rect.y2; ++y)
            for (int x = rect.x1; x < rect.x2; ++x)
                if (const auto pixel = VX::UIA::Testing::pixelAt(picture, x, y))
                {
                    const int sum =
                        int((*pixel >> 16) & 0xFF) + int((*pixel >> 8) & 0xFF) + int(*pixel & 0xFF);
                    if (sum > best)
                    {
                        best = sum;
                        brightest = *pixel;
                    }
                }
        for (int shift : {0, 8, 16})
            if (std::abs(int((brightest >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 12)
                return false;
        return true;
    }

    /// The font files, which the resource map points into until the toolkit is gone.
    std::list<std::vector<char>> m_listFonts;
};

} // namespace ProjectSkinSupport
