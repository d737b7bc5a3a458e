#pragma once

#include "StyledPaneSupport.h"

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
};

} // namespace ProjectSkinSupport
