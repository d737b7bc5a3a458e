/*
 * Runs the template file commands for the selected controller's model: open or import a file, save
 * one template, and remember the folder used. Each command finds the model, looks up a start
 * folder, asks for a file through runFilePanel and passes the result to the model. The folder is
 * stored under a key per controller name, and only after the load or save succeeded. The event
 * handler at the end loads files the system asks to open and passes menu events to m_pMenus before
 * the base class sees them.
 */
#include "vx/mapwright/MapwrightApp.h"

#include "vx/gp/FileManager.h"
#include "vx/gp/FileName.h"
#include "vx/gp/Registry.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MapwrightMenus.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/uia/Application.h"
#include "vx/uia/EventData.h"
#include "vx/uia/FileDialog.h"

#include <algorithm>

namespace VX
{

namespace
{

/// The selected controller's model; null when no controller or no model is selected.
Model* selectedModel()
{
    ControllerManager* manager = ControllerManager::getExistingInstance();
    IController* selected = manager ? manager->getSelectedController() : nullptr;
    return selected ? selected->getModel() : nullptr;
}

// Removes the spaces from the controller's name and appends a fixed ending: "Pad One" gives
// "PadOneTemplateDir". The getter and the setter both build their key here, so a change to the
// form loses the folders already stored.
std::string templateDirKey(const Model& model)
{
    std::string key = model.getControllerName();
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    return key + "TemplateDir";
}

} // namespace

// Replaces '/', ':' and control characters by '_', one for one, so "A/B: C" becomes "A_B_ C" and
// the length stays the same. An empty name stays empty.
std::string MapwrightApp::makeValidFileName(const std::string& name)
{
    std::string valid;
    valid.reserve(name.size());
    for (const char c : name)
    {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, would pass
        // as less than 0x20, and would turn UTF-8 letters into underscores.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == ':' || byte < 0x20 || byte == 0x7F)
            valid += '_';
        else
            valid += c;
    }
    return valid;
}

// Fills key in either case. A missing or empty stored value falls back to the user's documents
// folder, and the result then tells whether that folder was found.
bool MapwrightApp::getLastTemplateDir(const Model& model, std::string& key, GP::FileName& folder) const
{
    key = templateDirKey(model);
    std::string stored;
    if (GP::Registry::isInitialized() && GP::Registry::get(key.c_str(), "", stored, GP::Registry::eGetUser) &&
        !stored.empty())
    {
        folder = GP::FileName(stored);
        return true;
    }
    return GP::FileManager::getUserDocumentsDir(folder, false, nullptr);
}

void MapwrightApp::setLastTemplateDir(const Model& model, const GP::FileName& file) const
{
    GP::FileName folder;
    if (!GP::Registry::isInitialized() || !file.getParent(folder))
        return;
    GP::Registry::set(templateDirKey(model).c_str(), folder.getFull(), GP::Registry::eSetUser);
}

bool MapwrightApp::runFilePanel(int action, const std::string& caption, Model& model,
                                const GP::FileName& initial, GP::FileName& file)
{
    // An installed panel function replaces the dialog completely and needs no main window, which
    // is why the callers accept either of the two.
    if (m_fnFilePanel)
        return m_fnFilePanel(action, caption, model, initial, file);
    if (!m_pMainWindow)
        return false;
    return runDesktopFilePanel(action, caption, model, initial, file);
}

bool MapwrightApp::runDesktopFilePanel(int action, const std::string& caption, Model& model,
                                       const GP::FileName& initial, GP::FileName& file)
{
    UIA::FileDialog panel;
    panel.setCaption(caption.c_str());
    const GP::FileTypeHandle type = model.getTemplateFileType();
    if (type != nullptr)
    {
        panel.addTypeFilter(GP::FileTypeGroupHandle(type));
        panel.setSelectedType(type);
    }
    panel.setInitialFileOrDirectory(initial);
    // Over the application's main window, when it has one.
    const UIA::Application* application = UIA::Application::getApplication();
    if (!panel.doModal(action, application != nullptr ? application->getMainWindow() : nullptr))
        return false;
    file = panel.getFileName();
    return true;
}

void MapwrightApp::openTemplate(bool asNew)
{
    Model* model = selectedModel();
    if (model == nullptr || (!m_pMainWindow && !m_fnFilePanel))
        return;
    std::string key;
    GP::FileName folder;
    getLastTemplateDir(*model, key, folder);
    GP::FileName file;
    if (!runFilePanel(UIA::FileDialog::eActionOpen, asNew ? "Open template" : "Import into current template",
                      *model, folder, file))
        return;
    // A file that fails to load leaves the remembered folder as it was.
    if (!loadTemplateFile(*model, file, asNew))
        return;
    setLastTemplateDir(*model, file);
    // An import changes the template in place, which the lists do not show: it says what it did.
    if (!asNew)
        showAlert("Template imported",
                  {file.getPosixPath(), "Its assignments and pages now make up the template \"" +
                                            model->getTemplateNameForGUI(model->getCurrentTemplateIndex()) +
                                            "\"."});
}

void MapwrightApp::saveTemplateAtIndex(unsigned long index)
{
    Model* model = selectedModel();
    if (model == nullptr || (!m_pMainWindow && !m_fnFilePanel))
        return;
    std::string key;
    GP::FileName initial;
    getLastTemplateDir(*model, key, initial);
    // The offered name carries the model's extension: the panel keeps what it is given.
    std::string name = makeValidFileName(model->getTemplateNameForGUI(index));
    const GP::FileTypeHandle type = model->getTemplateFileType();
    if (type != nullptr && !type->getExtensions().empty())
        name += "." + type->getExtensions().front();
    // Paths are joined with ':' here. "Disk:Docs" and "A.ext" give "Disk:Docs:A.ext", while a
    // folder that already ends in ':' gets no second one. The empty case comes first because
    // back() needs at least one character.
    if (initial.empty())
        initial = GP::FileName(name);
    else
        initial = GP::FileName(initial.getFull() + (initial.getFull().back() == ':' ? "" : ":") + name);
    // Set after the path is final, since both branches above assign a new FileName.
    if (type != nullptr)
        initial.setType(type);
    GP::FileName file;
    if (!runFilePanel(UIA::FileDialog::eActionSave, "Save template", *model, initial, file))
        return;
    if (model->saveTemplateAtIndexAs(index, file))
        setLastTemplateDir(*model, file);
}

bool MapwrightApp::onEvent(unsigned id, UIA::EventData* data)
{
    if (id == UIA::eEventOpenFile && data != nullptr)
    {
        const GP::FileName* file = static_cast<UIA::FileEventData*>(data)->file;
        if (Model* model = selectedModel(); model != nullptr && file != nullptr && !file->empty())
            loadTemplateFile(*model, *file, true);
        // The event counts as handled even without a model or a file, so the base class does not
        // get it.
        return true;
    }
    if (m_pMenus && data != nullptr)
    {
        if (id == UIA::eEventCommand &&
            m_pMenus->onCommand(static_cast<UIA::CommandEventData*>(data)->command))
            return true;
        if (id == UIA::eEventCommandUpdate)
            return m_pMenus->onCommandUpdate(*static_cast<UIA::CommandUpdateEventData*>(data));
        if (id == UIA::eEventMenuOpening)
        {
            m_pMenus->onMenuOpening(*static_cast<UIA::CommandUpdateEventData*>(data));
            return true;
        }
    }
    return UIA::Application::onEvent(id, data);
}

} // namespace VX
