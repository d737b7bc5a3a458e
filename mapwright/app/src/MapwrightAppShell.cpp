#include "vx/mapwright/MapwrightApp.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/FileName.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/ControllerChooser.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/ServiceWatch.h"
#include "vx/mapwright/StatusLine.h"

namespace VX
{

// The editor shell's visible state: alerts over the main window, the status lines, the controller
// chooser and the controller a user chose.

namespace
{

MainWidget* shellMainWidget(MapwrightWindow* window)
{
    return window != nullptr ? dynamic_cast<MainWidget*>(window->getRoot().get()) : nullptr;
}

/// Whether `text` ends as a sentence does.
bool endsSentence(const std::string& text)
{
    return !text.empty() && (text.back() == '.' || text.back() == '!' || text.back() == '?');
}

bool isShellControllerConnected(const IController& controller)
{
    const Model* model = controller.getModel();
    return model != nullptr && model->isDeviceAvailable();
}

/// Every `quoted` in `text` replaced by `name`.
void replaceQuoted(std::string& text, const std::string& quoted, const std::string& name)
{
    for (std::size_t at = text.find(quoted); at != std::string::npos;
         at = text.find(quoted, at + name.size()))
        text.replace(at, quoted.size(), name);
}

/// The names of `model`'s in what the template reader quotes as `name`: its templates' type and its map
/// handler's (they differ for the Pipsa, whose templates are of the Grovelle's type).
void nameTypesOf(std::string& text, const Model& model, const std::string& name)
{
    const HWL2::MapHandler* map = model.getMap();
    if (map == nullptr)
        return;
    // The type is the model's: the same for each of its templates, whichever is current.
    if (const HWL2::ControllerMap* current = map->getCurMapUnlocked();
        current != nullptr && !current->getTypeName().empty())
        replaceQuoted(text, "\"" + current->getTypeName() + "\"", name);
    if (!map->getTypeName().empty())
        replaceQuoted(text, "\"" + map->getTypeName() + "\"", name);
}

/// A reason of the template reader with the type names it quotes ("the file holds a template for
/// \"GrovelleHalvar\", not ...") written as the models' names a person knows; a type no model has stays
/// quoted. Several models share a type (the Pipsa's templates are of the Grovelle's type): that of
/// `shown`, the model the file was to go to, is its name; another type is named by its first model.
std::string withModelNames(std::string reason, const Model& shown)
{
    const ControllerManager* manager = ControllerManager::getExistingInstance();
    const unsigned count = manager != nullptr ? manager->getNumControllers() : 0;
    // The shown model first, named as its controller is.
    std::string shownName = shown.getControllerName();
    for (unsigned index = 0; index < count; ++index)
        if (const IController* controller = manager->getControllerAtIndex(int(index));
            controller != nullptr && controller->getModel() == &shown)
            shownName = controller->getName();
    nameTypesOf(reason, shown, "the " + shownName);
    for (unsigned index = 0; index < count; ++index)
    {
        const IController* controller = manager->getControllerAtIndex(int(index));
        if (const Model* model = controller != nullptr ? controller->getModel() : nullptr)
            nameTypesOf(reason, *model, "the " + controller->getName());
    }
    return reason;
}

} // namespace

void MapwrightApp::showAlert(const std::string& title, const std::vector<std::string>& lines)
{
    // The alert's lines are its sentences: the trace's one line keeps them apart with stops.
    std::string text = title + ":";
    for (const std::string& line : lines)
        text += " " + (endsSentence(line) ? line : line + ".");
    GP::DebugTrace::printLine("+Mapwright", text);
    if (m_fnAlert)
    {
        m_fnAlert(title, lines);
        return;
    }
    MainWidget* main = shellMainWidget(m_pMainWindow.get());
    if (main == nullptr)
        return;
    auto overlay = std::make_shared<IModalOverlay>();
    overlay->setTitleText(title);
    overlay->setBodyText(lines);
    overlay->addCloseButton();
    main->showErrorMessage(overlay);
}

bool MapwrightApp::loadTemplateFile(Model& model, const GP::FileName& file, bool asNew)
{
    std::string error;
    if (model.loadTemplate(file, asNew, false, &error))
        return true;
    showAlert("The template cannot be opened",
              {file.getPosixPath(),
               error.empty() ? "It is not a template file." : withModelNames(error, model),
               "Nothing was changed."});
    return false;
}

void MapwrightApp::chooseController(unsigned index)
{
    ControllerManager* manager = ControllerManager::getExistingInstance();
    if (manager == nullptr || index >= manager->getNumControllers())
        return;
    m_bControllerChosen = true;
    manager->selectController(index);
}

void MapwrightApp::onDeviceArrivalOrDeparture(Model& model, bool arrived)
{
    const int index = findControllerIndex(model);
    ControllerManager* manager = ControllerManager::getExistingInstance();
    if (index < 0 || manager == nullptr)
        return;
    announceDevice(index, arrived);
    // An arriving device is shown when nothing connected is shown and the user chose nothing himself.
    const IController* shown = manager->getSelectedController();
    if (arrived && !m_bControllerChosen && (shown == nullptr || !isShellControllerConnected(*shown)))
        manager->selectController(unsigned(index));
}

void MapwrightApp::announceDevice(int index, bool connected)
{
    const ControllerManager* manager = ControllerManager::getExistingInstance();
    const IController* controller = manager != nullptr ? manager->getControllerAtIndex(index) : nullptr;
    if (controller == nullptr)
        return;
    m_nAnnouncedController = index;
    m_bAnnouncedConnected = connected;
    m_strAnnouncement = controller->getDisplayName() + (connected ? " was connected." : " was disconnected.");
    GP::DebugTrace::printLine("+Mapwright.Devices", GP::CharSequence<char>(m_strAnnouncement.c_str()));
}

void MapwrightApp::updateShellState()
{
    MainWidget* main = shellMainWidget(m_pMainWindow.get());
    if (main == nullptr)
        return;
    // A device counts as gone without a departure of its own when the service goes: the last
    // announcement follows, so that it never contradicts the line of the shown controller.
    if (const ControllerManager* current = ControllerManager::getExistingInstance();
        current != nullptr && m_nAnnouncedController >= 0)
        if (const IController* announced = current->getControllerAtIndex(m_nAnnouncedController))
            if (isShellControllerConnected(*announced) != m_bAnnouncedConnected)
                announceDevice(m_nAnnouncedController, !m_bAnnouncedConnected);
    if (main->getControllerChooser())
        main->getControllerChooser()->refresh();
    if (!main->getStatusLine())
        return;
    std::vector<StatusLine::tLine> lines;
    const ServiceWatch::eState service =
        m_pServiceWatch ? m_pServiceWatch->getState() : ServiceWatch::eUnknown;
    if (m_pServiceWatch)
        lines.push_back({m_pServiceWatch->describeForStatus(), service != ServiceWatch::eAnswering});
    const ControllerManager* manager = ControllerManager::getExistingInstance();
    const IController* shown = manager != nullptr ? manager->getSelectedController() : nullptr;
    if (shown == nullptr)
        lines.push_back({"No controller is shown.", false});
    else
    {
        lines.push_back({"Shown: " + shown->getDisplayName() +
                             (isShellControllerConnected(*shown) ? ", connected." : ", not connected."),
                         false});
        if (const Model* model = shown->getModel(); model != nullptr && model->getNumTemplates() > 0)
            lines.push_back(
                {"Template: " + model->getTemplateNameForGUI(model->getCurrentTemplateIndex()), false});
    }
    if (!m_strAnnouncement.empty())
        lines.push_back({m_strAnnouncement, false});
    main->getStatusLine()->setLines(lines);
}

} // namespace VX
