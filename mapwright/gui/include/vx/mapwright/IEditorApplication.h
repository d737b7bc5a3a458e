#pragma once

#include "vx/mapwright/IApplicationServices.h"

#include <string>

namespace VX
{

class MapwrightWindow;

/// What the editor's windows and panels need of the running application above them: its settings, the
/// controller the user chooses, the template files and the main window. The windows reach it through
/// `getInstance` and never name the application's classes. Main thread.
class IEditorApplication : public IApplicationServices
{
public:
    ~IEditorApplication() override;

    virtual bool getSelectByHardware() const = 0;
    /// Stores value > 0.
    virtual void setSelectByHardware(int value) = 0;
    virtual bool getWrapMappingLists() const = 0;
    /// Stores value > 0.
    virtual void setWrapMappingLists(int value) = 0;
    /// Usage tracking started and opted in.
    virtual bool getMixpanelTrackingEnabled() const = 0;
    /// The usage-tracking opt-in (value > 0).
    virtual void setMixpanelTrackingEnabled(int value) = 0;
    /// Whether the pictures show every control's label, not only the selected ones.
    virtual bool getShowAllLabels() const = 0;
    /// Stores value > 0.
    virtual void setShowAllLabels(int value) = 0;

    /// The user chose the controller at `index` of the controller manager.
    virtual void chooseController(unsigned index) = 0;
    /// "Open template" for the selected controller's model (`asNew`: as a new template).
    virtual void openTemplate(bool asNew) = 0;
    /// "Save template" of the template at `index` of the selected controller's model.
    virtual void saveTemplateAtIndex(unsigned long index) = 0;
    /// The main window; null before it exists and after it went.
    virtual MapwrightWindow* getMainWindow() const = 0;

    /// The registered application when it is the editor's; null otherwise.
    static IEditorApplication* getInstance();

    /// The language part of the maker's web links: "de", "es", "ja", "fr", "it", else "en", from
    /// `LC_ALL`, `LC_MESSAGES` or `LANG`.
    static std::string getSystemLanguageURLComponent();
};

} // namespace VX
