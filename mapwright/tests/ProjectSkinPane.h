#pragma once

#include "StyledPaneSupport.h"
#include "vx/gp/Rect.h"
#include "vx/twl/Widget.h"

#include <filesystem>
#include <string>

namespace ProjectSkinSupport
{

/// A styled pane (the toolkit tests' skin folder and default font) that reads a copy of the project's skin,
/// its style sheets and pictures.
class ProjectSkinPane : public StyleTestSupport::StyledPane
{
protected:
    /// Resizes the pane and its canvas, copies the skin and loads `sheet` as the pane's default sheet.
    void useProjectSkin(VX::GP::Point size, const char* sheet)
    {
        m_aCanvas.onSize(size);
        m_pPane->setSize(size);
        for (const char* folder : {"stylesheets", "pictures"})
            std::filesystem::copy(std::string(VX_MAPWRIGHT_SKIN_DIR) + "/" + folder, skinPath(folder),
                                  std::filesystem::copy_options::overwrite_existing |
                                      std::filesystem::copy_options::recursive);
        m_pPane->loadDefaultStyleSheet(sheet);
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
};

} // namespace ProjectSkinSupport
