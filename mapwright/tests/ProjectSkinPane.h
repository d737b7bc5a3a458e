#pragma once

#include "StyledPaneSupport.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Rect.h"
#include "vx/twl/Widget.h"
#include "vx/uia/AppModule.h"

#include <cstdint>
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
            std::ifstream file(entry.path(), std::ios::binary);
            std::vector<char>& bytes = m_listFonts.emplace_back(std::istreambuf_iterator<char>(file),
                                                                std::istreambuf_iterator<char>());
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

    /// The font files, which the resource map points into until the toolkit is gone.
    std::list<std::vector<char>> m_listFonts;
};

} // namespace ProjectSkinSupport
