#pragma once

#include "vx/gp/FileName.h"
#include "vx/gp/FileType.h"

#include <functional>
#include <string>
#include <vector>

namespace VX::UIA
{

class WindowBase;

/// The desktop's panels to open a file, save one or choose a folder, application-modal.
class FileDialog
{
public:
    enum eFileAction : int
    {
        eActionOpen = 0,
        eActionSave = 1,
        eActionChooseDirectory = 2
    };

    /// The allowed types as the panel shows them: one filter of "*.ext" patterns (letter case ignored),
    /// and whether other types are allowed too (an "All files" filter).
    struct tTypeFilter
    {
        std::vector<std::string> extensions;
        bool otherTypesAllowed = false;
    };

    FileDialog();

    void setCaption(const char* caption) { m_strCaption = caption ? caption : ""; }
    /// Recorded only: the desktop's panels have no preferred type.
    void setSelectedType(const GP::FileTypeHandle& type) { m_hSelectedType = type; }
    void setInitialFileOrDirectory(const GP::FileName& name) { m_aInitial = name; }
    void addTypeFilter(const GP::FileTypeGroupHandle& group) { m_collFilters.push_back(group); }
    void setCanCreateDirectories(bool can) { m_bCanCreateDirectories = can; }
    void setShowExtensions(bool show) { m_bShowExtensions = show; }
    /// Called with the save panel (a GtkFileChooser) before it runs.
    void setSavePanelHook(std::function<void(void*)> hook) { m_fnSaveHook = std::move(hook); }

    /// Runs the panel; true when the user confirmed. The window is not used.
    bool doModal(int action, WindowBase* window);
    const GP::FileName& getFileName() const { return m_aResult; }

    /// The filter of `groups`: every extension of their types in order; the standard group 0 allows
    /// other types.
    static tTypeFilter makeTypeFilter(const std::vector<GP::FileTypeGroupHandle>& groups);
    /// "*.ext" matching the extension in any letter case: "*.[mM][wW]4".
    static std::string makeCaseInsensitivePattern(const std::string& extension);

private:
    GP::FileName m_aResult;
    GP::FileName m_aInitial;
    int m_nAction = eActionOpen;
    std::vector<GP::FileTypeGroupHandle> m_collFilters;
    GP::FileTypeHandle m_hSelectedType = nullptr;
    bool m_bCanCreateDirectories = true;
    bool m_bShowExtensions = false;
    std::string m_strCaption;
    std::function<void(void*)> m_fnSaveHook;
};

} // namespace VX::UIA
