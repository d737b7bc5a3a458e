/*
 * Builds the template menus and carries out their commands on the selected model. A command takes
 * a weak reference to a list, copies that list's editing selection and hands the copy to the
 * model, since changing the model may change the selection. Whether the list holds templates or
 * pages decides which model call follows. Several commands raise a shared flag while they run, and
 * those that create rows then select the new ones. The menus are filled afresh each time, so their
 * entries reflect the model and selection at that moment.
 */
#include "vx/mapwright/MainWidget.h"

#include "vx/gp/Format.h"
#include "vx/gp/Message.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IEditorApplication.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PageList.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PopupMenu.h"

#include <pugixml.hpp>

#include <climits>
#include <vector>

namespace VX
{

// The commands of the template list's menus and context menu. Duplicate, Copy and Delete serve the page
// lists as well: they act on the editing selection of the list they are given.

namespace
{

using tSelectableList = IEditingSelectable<TWL::Vector<IListSupport::ListBar>>;

/// The template document root of "Copy To" and its version.
constexpr const char* s_strCopyRoot = "vx-controller-midi-map";
constexpr unsigned s_nCopyVersion = 3;
// Handed to `loadTemplateFromXml` in place of a template index, so it must never be the index of a
// real template.
constexpr unsigned s_nAppendTemplate = ~0u;

/// Sets the flag for the lifetime of a list command, whatever happens in between.
class SelectionOperationScope
{
public:
    // Scopes on the same flag must not nest: the inner one's end would clear the flag while the
    // outer command is still running.
    explicit SelectionOperationScope(bool& flag) : m_rFlag(flag) { m_rFlag = true; }
    ~SelectionOperationScope() { m_rFlag = false; }
    SelectionOperationScope(const SelectionOperationScope&) = delete;
    SelectionOperationScope& operator=(const SelectionOperationScope&) = delete;

private:
    bool& m_rFlag;
};

// Null when the list has gone or is not of the selectable kind.
std::shared_ptr<tSelectableList> selectableOf(const MainWidget::tListRef& list)
{
    return std::dynamic_pointer_cast<tSelectableList>(list.lock());
}

// Keeps the order of the set. `duplicateSelection` takes the last element as the lowest row on
// screen, so that order must be ascending.
std::vector<unsigned long> selectionOf(const tSelectableList& list)
{
    return std::vector<unsigned long>(list.editingSelection.begin(), list.editingSelection.end());
}

/// The list a command acts on, with a copy of its editing selection taken before the model changes it.
struct tListSelection
{
    // Keeps the list alive until the command ends, even if its owner lets go of it meanwhile.
    std::shared_ptr<tSelectableList> m_pList;
    std::vector<unsigned long> m_vecRows;
};

/// No list when it has gone or nothing in it is selected: then a command has nothing to do.
tListSelection selectedRowsOf(const MainWidget::tListRef& list)
{
    tListSelection selected{selectableOf(list), {}};
    if (selected.m_pList)
        selected.m_vecRows = selectionOf(*selected.m_pList);
    if (selected.m_vecRows.empty())
        selected.m_pList.reset();
    return selected;
}

/// The copies `first` ... `first + count - 1` become the editing selection, the cursor ending on the last.
void selectRows(tSelectableList& list, unsigned long first, std::size_t count)
{
    // With `first` 5 and `count` 2, rows 5 and 6 are selected and the cursor is on 6. A `count` of
    // 0 leaves no selection and no cursor.
    list.editingSelection.clear();
    list.editingCursor = tSelectableList::kNoCursor;
    for (std::size_t k = 0; k < count; ++k)
    {
        list.editingSelection.insert(first + k);
        list.editingCursor = first + k;
    }
}

} // namespace

// --- menus ---

void MainWidget::setupTemplateEditMenuEntries(std::weak_ptr<TWL::ButtonMenu> button)
{
    const std::shared_ptr<TWL::ButtonMenu> menuButton = button.lock();
    if (!menuButton)
        return;
    const std::shared_ptr<TWL::MenuBar>& menu = menuButton->getMenuBar();
    menu->clear();
    menu->addItem("New", [this] { createAndAddTemplate(); });
    menu->addItem("Open",
                  []
                  {
                      if (IEditorApplication* app = IEditorApplication::getInstance())
                          app->openTemplate(true);
                  });
    menu->addSeparator();
    // Adds nothing when no model is selected, which leaves just "New" and "Open".
    fillTemplateEditMenuEntries(menu);
}

void MainWidget::fillTemplateEditMenuEntries(const std::shared_ptr<TWL::MenuBar>& menu)
{
    Model* model = getSelectedModel();
    if (model == nullptr || !menu)
        return;
    const unsigned long count = model->getNumTemplates();
    // Counted while the menu is built: it decides which entries show or are enabled, whereas the
    // commands read the selection again when they run.
    const std::size_t selected = m_pTemplateList->editingSelection.size();
    // The entries hold this weak reference, so an open menu does not keep the list alive.
    const tListRef list = m_pTemplateList;
    menu->addItem("Export", [this, list] { exportSelection(list); });
    menu->addItem("Duplicate", [this, list] { duplicateSelection(list); });
    if (model->getSupportedControllerDevices() > 1)
    {
        const std::shared_ptr<TWL::MenuBar> units = menu->addSubMenu("Copy To");
        const ControllerManager* manager = ControllerManager::getExistingInstance();
        const std::string name = model->getControllerName();
        for (unsigned unit = 0; unit < model->getSupportedControllerDevices(); ++unit)
        {
            // The model's own unit is no target. Units without a controller are passed over as
            // well, so the submenu can end up empty.
            if (unit == model->getModelInstanceID() || manager == nullptr)
                continue;
            IController* target = manager->getControllerWithInstanceID(name, unit);
            if (target == nullptr)
                continue;
            // Units count from 0 but are shown from 1: instance 0 appears as the controller's name
            // followed by "- 1".
            units->addItem(GP::format("%1% - %2%", name, unit + 1),
                           [this, list, target] { copySelection(list, target); });
        }
    }
    if (model->supportsStandaloneMode() && model->isDeviceAvailable() && selected == 1)
        menu->addItem("Set as Standalone Default", [this] { setStandaloneDefaultTemplate(); }).enabled =
            model->hasFocus();
    // At least one template must remain: of 5 templates, 4 may be deleted together, but with all 5
    // selected the entry is disabled. With none selected it stays enabled and `deleteSelection`
    // does nothing.
    menu->addItem("Delete", [this, list] { deleteSelection(list); }).enabled = count >= 2 && selected < count;
}

void MainWidget::setupTemplateFactoryMenuEntries(std::weak_ptr<TWL::ButtonMenu> button)
{
    Model* model = getSelectedModel();
    const std::shared_ptr<TWL::ButtonMenu> menuButton = button.lock();
    if (model == nullptr || !menuButton)
        return;
    const std::shared_ptr<TWL::MenuBar>& menu = menuButton->getMenuBar();
    menu->clear();
    // The table is ordered by name: byte order.
    for (const auto& [name, file] : model->getFactoryTemplates())
    {
        // A named copy for the entry to capture, as lambdas cannot capture a structured binding
        // before C++20.
        const GP::FileName templateFile = file;
        menu->addItem(name,
                      [this, templateFile]
                      {
                          // Asked for again on the click, because another model may be selected by
                          // then.
                          if (Model* selected = getSelectedModel())
                              selected->loadTemplate(templateFile, true, true);
                      });
    }
    model->commitCurrentFactoryContentStatistics();
    m_pFactoryIndicator->setActive(false);
}

void MainWidget::showContextMenu(const std::shared_ptr<TWL::Widget>& popup)
{
    // Hides the previous context menu first, so that two are not shown at once.
    if (const std::shared_ptr<TWL::Widget> shown = m_pContextMenu.lock())
        if (auto* menu = dynamic_cast<TWL::Popup*>(shown.get()))
            menu->hide();
    GP::Point at;
    if (const TWL::Pane* pane = getPane())
    {
        const GP::Point& pointer = pane->getLastPointerPosition();
        const GP::Point& own = getPanePos();
        // The pointer relative to this widget, moved 6 up and left so that the popup's corner lies
        // just before it: pointer (300, 200) and own position (100, 50) give (194, 144).
        at = GP::Point{pointer.x - own.x - 6, pointer.y - own.y - 6};
    }
    insertChild(popup, "pContextMenu");
    // The cast is unchecked: callers must pass a `TWL::Popup` or a class derived from it.
    static_cast<TWL::Popup&>(*popup).setPopupPosition(at);
    m_pContextMenu = popup;
}

std::shared_ptr<TWL::Widget> MainWidget::getContextMenu() const
{
    const std::shared_ptr<TWL::Widget> menu = m_pContextMenu.lock();
    // A popup that something still holds but that is no longer a child of this widget does not
    // count as shown.
    return menu && menu->getParent().get() == this ? menu : nullptr;
}

void MainWidget::showTemplateContextMenu(unsigned long /*row*/)
{
    // The entries act on the editing selection of the moment: the clicked row is not selected.
    auto popup = std::make_shared<TWL::PopupMenu>();
    popup->style("TemplateEditStyle");
    popup->getMenuBar()->clear();
    fillTemplateEditMenuEntries(popup->getMenuBar());
    showContextMenu(popup);
    m_pTemplateList->setAlign();
}

// --- commands ---

void MainWidget::createAndAddTemplate()
{
    Model* model = getSelectedModel();
    if (model == nullptr)
        return;
    // The number is the count plus one, so the template added to four is named "Template 5".
    model->addTemplate(GP::format("Template %1%", model->getNumTemplates() + 1));
    // Relies on `addTemplate` having made the new template the current one.
    selectRows(*m_pTemplateList, model->getCurrentTemplateIndex(), 1);
    m_pTemplateList->setAlign();
    if (const std::shared_ptr<tSimplePagePanel> panel = getPagePanel(IPagesSupport::eSetPages))
    {
        // The page list now belongs to the new template, so its old selection is replaced by that
        // template's selected page.
        selectRows(*panel->pageList, model->getSelectedPageIndex(IPagesSupport::eSetPages), 1);
        panel->pageList->setAlign();
    }
}

void MainWidget::exportSelection(const tListRef& list)
{
    SelectionOperationScope running(m_bSelectionOperationRunning);
    if (!isTemplateList(list))
        return;
    IEditorApplication* app = IEditorApplication::getInstance();
    if (app == nullptr || getSelectedModel() == nullptr)
        return;
    // Runs over a copy of the selection, one save per row; an empty selection saves nothing.
    for (const unsigned long index : selectionOf(*m_pTemplateList))
        app->saveTemplateAtIndex(index);
}

void MainWidget::duplicateSelection(const tListRef& list)
{
    SelectionOperationScope running(m_bSelectionOperationRunning);
    Model* model = getSelectedModel();
    const auto [selectable, selection] = selectedRowsOf(list);
    if (model == nullptr || !selectable)
        return;
    // `selectedRowsOf` gives no list for an empty selection, so there is a last element here.
    const unsigned long last = selection.back();
    if (isTemplateList(list))
    {
        model->duplicateTemplateSelection(selection);
        // The old rows are deselected before the current template moves; the copies are selected
        // at the end, once both branches have met.
        selectRows(*selectable, 0, 0);
        model->selectTemplate(last + 1);
    }
    else if (const std::shared_ptr<tPageList> pages = getPageListFrom(list))
    {
        model->duplicatePageSelection(pages->pageSet, selection);
        selectRows(*selectable, 0, 0);
        model->selectPage(pages->pageSet, last + 1);
    }
    else
        return;
    // Expects the model to put the copies together, right after the last selected row: duplicating
    // rows 1 and 3 selects 4 and 5, with 4 current and the cursor on 5.
    selectRows(*selectable, last + 1, selection.size());
    selectable->setAlign();
}

// Templates are appended to the target controller's model. Pages go to the clipboard instead and
// `target` is ignored, so it may be null for them.
void MainWidget::copySelection(const tListRef& list, IController* target)
{
    SelectionOperationScope running(m_bSelectionOperationRunning);
    Model* model = getSelectedModel();
    const auto [selectable, selection] = selectedRowsOf(list);
    if (model == nullptr || !selectable)
        return;
    if (isTemplateList(list))
    {
        Model* targetModel = target != nullptr ? target->getModel() : nullptr;
        if (targetModel == nullptr)
            return;
        for (const unsigned long index : selection)
        {
            if (index >= model->getNumTemplates())
                continue;
            // A new document for each template, so that the lookup of "midi-map" below cannot find
            // the one written before.
            pugi::xml_document document;
            pugi::xml_node root = document.append_child(s_strCopyRoot);
            root.append_attribute("version") = s_nCopyVersion;
            // `unsigned long` can be wider than `unsigned`, so the index is capped rather than
            // wrapped round to another template.
            model->saveTemplateToXml(root, unsigned(std::min<unsigned long>(index, UINT_MAX)));
            // If the save wrote no such node, this template is skipped and the rest are still
            // copied.
            if (const pugi::xml_node map = root.child("midi-map"))
                targetModel->loadTemplateFromXml(map, s_nAppendTemplate);
        }
    }
    else if (const std::shared_ptr<tPageList> pages = getPageListFrom(list))
        model->copyPageSelectionToClipboard(pages->pageSet, selection);
}

void MainWidget::setStandaloneDefaultTemplate()
{
    Model* model = getSelectedModel();
    // The question is laid over the shown controller picture, so without one the command does
    // nothing.
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    if (model == nullptr || !picture || model->getCurrentTemplateIndex() >= model->getNumTemplates())
        return;
    auto overlay = std::make_shared<IModalOverlay>();
    overlay->setTitleText("Standalone Mode");
    overlay->setBodyText({"Do you want to overwrite the current Standalone default ?"});
    overlay->addButton(
        "Yes",
        [this](int)
        {
            // Commits whichever model is selected when "Yes" is pressed, which need not be the one
            // checked above.
            if (Model* selected = getSelectedModel())
                selected->commitDefaultTemplate();
        },
        true);
    // An empty callback: declining commits nothing.
    overlay->addButton("No", IModalOverlay::tButtonCallback(), true);
    picture->showMessageOverlay(overlay);
}

void MainWidget::deleteSelection(const tListRef& list)
{
    SelectionOperationScope running(m_bSelectionOperationRunning);
    Model* model = getSelectedModel();
    const auto [selectable, selection] = selectedRowsOf(list);
    if (model == nullptr || !selectable)
        return;
    const bool templates = isTemplateList(list);
    const std::shared_ptr<tPageList> pages = templates ? nullptr : getPageListFrom(list);
    // A list of neither kind is turned away here, before the user is asked anything.
    if (!templates && !pages)
        return;
    // A single row is deleted without a question; from two rows on, anything but OK leaves the
    // model untouched.
    if (selection.size() >= 2)
    {
        const std::string question =
            GP::format("You are about to delete multiple\n%1%. Are you sure you would\n"
                       "like to proceed ?",
                       templates ? "templates" : "pages");
        if (GP::Message::show(question, GP::Message::eTypeOKCancel, GP::Message::eButtonOK,
                              GP::Message::eIconInformation) != GP::Message::eButtonOK)
            return;
    }
    if (templates)
        model->deleteTemplateSelection(selection);
    else
        model->deletePageSelection(pages->pageSet, selection);
}

} // namespace VX
