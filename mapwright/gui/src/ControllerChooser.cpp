#include "vx/mapwright/ControllerChooser.h"

#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IEditorApplication.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/uia/Font.h"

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
    // A long name with its mark is wider than the button beside the inspector: the name gives way, the
    // mark stays.
    m_pButton->getDrawer().setCropFunction(
        [](const std::string& text, const UIA::Font* font, int room)
        {
            if (font == nullptr)
                return text;
            return fitCaption(text, room,
                              [font](const std::string& part) { return font->getStringWidth(part.c_str()); });
        });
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

std::string ControllerChooser::fitCaption(const std::string& caption, int room,
                                          const std::function<int(const std::string&)>& width)
{
    if (width(caption) <= room)
        return caption;
    static const std::string s_strMark = s_strConnectedMark;
    static const std::string s_strEllipsis = "\u2026";
    const bool marked = caption.size() > s_strMark.size() &&
                        caption.compare(caption.size() - s_strMark.size(), std::string::npos, s_strMark) == 0;
    std::string name = caption.substr(0, caption.size() - (marked ? s_strMark.size() : 0));
    // Behind the ellipsis one space sets the mark apart.
    const std::string mark =
        marked ? " " + s_strMark.substr(s_strMark.find_first_not_of(' ')) : std::string();
    // Whole characters off the name's end (never into a character's UTF-8 bytes), and no space left before
    // the ellipsis.
    while (!name.empty() && width(name + s_strEllipsis + mark) > room)
    {
        std::size_t last = name.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(name[last]) & 0xC0) == 0x80)
            --last;
        name.erase(last);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
    }
    return name + s_strEllipsis + mark;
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
