#include "vx/mapwright/ControllerChooser.h"

#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IEditorApplication.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"

namespace VX
{

namespace
{

bool isChooserEntryConnected(const IController& controller)
{
    const Model* model = controller.getModel();
    return model != nullptr && model->isDeviceAvailable();
}

std::string chooserEntryText(const IController& controller)
{
    return controller.getDisplayName() +
           (isChooserEntryConnected(controller) ? ControllerChooser::s_strConnectedMark : "");
}

} // namespace

std::shared_ptr<ControllerChooser> ControllerChooser::create()
{
    auto chooser = std::make_shared<ControllerChooser>();
    chooser->build();
    return chooser;
}

ControllerChooser::ControllerChooser() = default;
ControllerChooser::~ControllerChooser() = default;

void ControllerChooser::build()
{
    style(TWL::eAlignLeftToRight, "ControllerChooserBar");
    m_pHeading = std::make_shared<TWL::Label>();
    insertChild(m_pHeading, "ControllerChooserHeading").style("Controller", "ControllerChooserHeading");
    m_pButton = std::make_shared<TWL::ButtonMenu>();
    insertChild(m_pButton, "ControllerChooser").style(s_strNoneShown, "ControllerChooser");
    setFlex(m_pButton);
    // Reached by Tab; Return, Space or Down opens the list.
    m_pButton->setCanFocus(true);
    // The menu's entries follow the devices: made anew each time it opens. The button is a child: it
    // never outlives this bar.
    m_pButton->connect<TWL::ButtonMenu::eSignalOpening>([this] { fillMenu(); });
}

std::vector<std::string> ControllerChooser::makeEntries(const ControllerManager& manager)
{
    std::vector<std::string> entries;
    for (unsigned i = 0; i < manager.getNumControllers(); ++i)
        if (const IController* controller = manager.getControllerAtIndex(int(i)))
            entries.push_back(chooserEntryText(*controller));
    return entries;
}

void ControllerChooser::fillMenu()
{
    const std::shared_ptr<TWL::MenuBar>& menu = m_pButton->getMenuBar();
    menu->clear();
    ControllerManager* manager = ControllerManager::getExistingInstance();
    if (manager == nullptr)
        return;
    const std::vector<std::string> entries = makeEntries(*manager);
    for (unsigned i = 0; i < entries.size(); ++i)
        menu->addItem(entries[i],
                      [i]
                      {
                          // The user's choice: a device that arrives later does not take its place.
                          if (IEditorApplication* app = IEditorApplication::getInstance())
                              app->chooseController(i);
                          else if (ControllerManager* current = ControllerManager::getExistingInstance())
                              current->selectController(i);
                      });
}

void ControllerChooser::refresh()
{
    const ControllerManager* manager = ControllerManager::getExistingInstance();
    const IController* selected = manager != nullptr ? manager->getSelectedController() : nullptr;
    const std::string caption =
        selected != nullptr ? chooserEntryText(*selected) : std::string(s_strNoneShown);
    if (caption == m_strCaption)
        return;
    m_strCaption = caption;
    m_pButton->setText(caption);
}

} // namespace VX
