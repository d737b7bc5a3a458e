/*
 * Builds and runs the content of the preferences dialog: a general page whose switches write
 * straight to the application, and a stack with one page per controller. Tab 0 is the general page
 * and tab k + 1 belongs to controller k, so methods convert between the two by one. A chosen tab
 * or a change of devices selects the page, whose panel is then refreshed and measured, and a
 * scroll bar placed by hand appears if the panel is too tall. After the dialog has closed, device
 * and property changes are ignored.
 */
#include "vx/mapwright/PreferenceWidget.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IEditorApplication.h"
#include "vx/mapwright/LinkLabel.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/WheelStep.h"
#include "vx/twl/Window.h"

#include <algorithm>

#ifndef VX_MAPWRIGHT_TRACKING_INFO_URL
#define VX_MAPWRIGHT_TRACKING_INFO_URL ""
#endif

namespace VX
{

namespace
{

/// The widget's own active flag and its parent chain's.
bool isEffectivelyActive(const TWL::Widget& widget)
{
    // Both bits have to be set. A test for any nonzero result would accept a widget that is active
    // itself but lies in an inactive parent.
    constexpr std::uint64_t mask = TWL::Widget::eFlagActive | TWL::Widget::eFlagAncestorsActive;
    return (widget.getFlags() & mask) == mask;
}

ControllerManager* preferenceControllers()
{
    // No manager is created here. While none exists, the two helpers below report zero controllers
    // and a null controller, so loops over the count do not run.
    return ControllerManager::getExistingInstance();
}

unsigned preferenceControllerCount()
{
    ControllerManager* manager = preferenceControllers();
    return manager != nullptr ? manager->getNumControllers() : 0;
}

IController* preferenceControllerAt(unsigned index)
{
    ControllerManager* manager = preferenceControllers();
    return manager != nullptr ? manager->getControllerAtIndex(int(index)) : nullptr;
}

bool isControllerDeviceAvailable(const IController& controller)
{
    const Model* model = controller.getModel();
    return model != nullptr && model->isDeviceAvailable();
}

/// The page of a controller: its name without blanks, then "PreferencePanel".
std::string preferencePageName(const IController& controller)
{
    // A controller named "Pad One Mk2" gets the page "PadOneMk2PreferencePanel". The spaces are
    // dropped throughout the name, not just at its ends.
    std::string name = controller.getName();
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name + "PreferencePanel";
}

/// The dialog the main window has open; null when none is.
PreferenceWidget* openPreferenceWidget()
{
    // The returned pointer does not keep the widget alive: use it at once and do not store it.
    IEditorApplication* app = IEditorApplication::getInstance();
    MapwrightWindow* window = app != nullptr ? app->getMainWindow() : nullptr;
    return window != nullptr ? window->getPreferenceWidget().get() : nullptr;
}

/// A two-state switch of the general page whose changes go to the application's setter.
void insertGeneralSwitch(TWL::Bar& page, const char* name, const char* text, bool value,
                         void (IEditorApplication::*setter)(int))
{
    auto control = std::make_shared<TWL::Switcher>();
    page.insertChild(control, name);
    control->style(text, 0, 2, nullptr);
    control->setCanFocus(true);
    // The value is set before the handler is connected, so building the page does not write the
    // setting back to the application.
    control->setValue(value ? 1 : 0, false);
    // The switch shows its state selected (the skin's highlight), at every change.
    control->setSelected(value);
    // A plain pointer, because a shared one stored in the control's own handler would keep the
    // control alive for good.
    TWL::Switcher* shown = control.get();
    control->connect<TWL::Switcher::eSignalChanged>(
        [setter, shown](int changed)
        {
            shown->setSelected(changed != 0);
            if (IEditorApplication* app = IEditorApplication::getInstance())
                (app->*setter)(changed);
        });
}

void insertGeneralLabel(TWL::Bar& page, const char* name, const char* text)
{
    auto label = std::make_shared<TWL::Label>();
    page.insertChild(label, name);
    label->style(text, nullptr);
}

} // namespace

PreferenceWidget::PreferenceWidget(TWL::Dialog& dialog)
{
    style(TWL::eAlignTopToBottom, "Preferences");

    auto header = std::make_shared<TWL::Label>();
    insertChild(header, "Header");
    header->style("Preferences", nullptr);

    auto tabSection = std::make_shared<TWL::Bar>();
    insertChild(tabSection, "TabSection");
    tabSection->style(TWL::eAlignRightToLeft, nullptr);
    // The page list on the left comes first for Tab, then the page beside it.
    tabSection->setReverseFocusOrder(true);

    m_pTabStack = std::make_shared<TWL::Stack>();
    tabSection->insertChild(m_pTabStack, "TabStack");
    m_pTabStack->style(nullptr);
    m_pTabStack->insertChild(createGeneralPrefs(), "GeneralPrefs");
    // This runs before the tab buttons and the scroll bar exist. The onDeviceChange it ends in
    // therefore finds no tabs to update and just refreshes the panel on top.
    m_pTabStack->insertChild(createControllerPrefs(), "ControllerPrefs");

    auto tabButtons = std::make_shared<TWL::Bar>();
    tabSection->insertChild(tabButtons, "TabButtons");
    tabButtons->style(TWL::eAlignTopToBottom, nullptr);
    const unsigned controllers = preferenceControllerCount();
    // One pass more than there are controllers: k = 0 makes "General", k = 3 makes the tab of
    // controller 2.
    for (unsigned k = 0; k <= controllers; ++k)
    {
        const IController* controller = k > 0 ? preferenceControllerAt(k - 1) : nullptr;
        auto button = std::make_shared<TWL::Button>();
        m_collTabButtons.push_back(button);
        tabButtons->insertChild(button, "Button");
        button->style(controller != nullptr ? controller->getDisplayName() : std::string("General"), nullptr);
        // Return and Space show the page, as a click does.
        button->setCanFocus(true);
        button->keyAction = 1;
        // The buttons are children of this widget: they never outlive it.
        button->connect<TWL::Button::eSignalClick>([this, k](const TWL::Button::tSignalData*)
                                                   { selectTab(int(k)); });
        // A tab without its device starts inactive; onDeviceChange switches it on when the device
        // arrives.
        if (controller != nullptr)
            button->setActive(isControllerDeviceAvailable(*controller));
        button->setAttribute("isTopButton", k == 0 ? "true" : "false");
    }
    tabSection->setFlex(m_pTabStack);

    auto bottom = std::make_shared<TWL::Bar>();
    insertChild(bottom, "Bottom");
    bottom->style(TWL::eAlignRightToLeft, nullptr);
    auto ok = std::make_shared<TWL::Button>();
    bottom->insertChild(ok, "OK");
    ok->style("OK", nullptr);
    ok->setCanFocus(true);
    ok->keyAction = 1;
    // The click handler keeps a plain pointer, so the dialog has to outlive this button.
    TWL::Dialog* ended = &dialog;
    ok->connect<TWL::Button::eSignalClick>([ended](const TWL::Button::tSignalData*) { ended->endDialog(); });
    // Every change applies at once: Return and Escape close the dialog as OK does.
    dialog.setKeyButtons(ok, ok);

    m_pScrollBar = std::make_shared<TWL::Scrollbar>();
    insertChild(m_pScrollBar, "ControllerScrollBar");
    m_pScrollBar->style(false, 0, 1, nullptr);
    // onScrollbarRequiredCheck places the bar by hand over the edge of the tab stack, so the
    // column layout must leave it out.
    m_pScrollBar->setNoAlign(true);
    m_pScrollBar->setStepSize(s_nScrollStep);
    // The bar starts inactive because onScrollbarRequiredCheck acts when the need differs from the
    // current state: the first panel that is too tall then switches it on and places it.
    m_pScrollBar->setActive(false);
    m_pScrollBar->setAutohide(false);
    m_pScrollBar->setCanDormantState(false);
    m_pScrollBar->setShowIncDecButtons(false);
    m_pScrollBar->refresh();
    // Connected after the setup calls above, so that they cannot reach onScrollbarChange.
    m_pScrollBar->connect<TWL::Scrollbar::eSignalValue>([this](int) { onScrollbarChange(); });

    setFlex(tabSection);
    m_pTabStack->setTop(0);
    selectTabButton(0);
    deactivateScrollBar();
}

PreferenceWidget::~PreferenceWidget() = default;

std::shared_ptr<TWL::Widget> PreferenceWidget::createGeneralPrefs()
{
    auto page = std::make_shared<TWL::Bar>();
    page->style(TWL::eAlignTopToBottom, nullptr);
    // Without an application the switches of this page start in the off state.
    const IEditorApplication* app = IEditorApplication::getInstance();
    insertGeneralLabel(*page, "GlobalHeading", "Global Editor Options");
    insertGeneralSwitch(*page, "SelectByHW", "Touch Select", app != nullptr && app->getSelectByHardware(),
                        &IEditorApplication::setSelectByHardware);
    insertGeneralSwitch(*page, "WrapMode", "Wrap Template and Page Lists",
                        app != nullptr && app->getWrapMappingLists(),
                        &IEditorApplication::setWrapMappingLists);
    insertGeneralLabel(*page, "GlobalHeading", "Usage Data Tracking");
    insertGeneralLabel(*page, "UserDataInfos", "Mapwright can track and send information about how you");
    insertGeneralLabel(*page, "UserDataInfos", "use it to help improve our products.");
    insertGeneralLabel(*page, "UserDataInfos", "This data is 100% anonymous and won't affect performance.");
    auto link = std::make_shared<LinkLabel>();
    link->autoResizeToText = false;
    link->m_strLinkText = "Read more...";
    link->m_strURL = getTrackingInfoURL();
    page->insertChild(link, "OverlayLink");
    link->setText(link->getShownText());
    // A name of its own: a script or test that finds the wrap switch by name must not reach this one.
    insertGeneralSwitch(*page, "TrackingSwitch", "Allow usage data tracking",
                        app != nullptr && app->getMixpanelTrackingEnabled(),
                        &IEditorApplication::setMixpanelTrackingEnabled);
    return page;
}

std::shared_ptr<TWL::Widget> PreferenceWidget::createControllerPrefs()
{
    auto page = std::make_shared<TWL::Bar>();
    page->style(TWL::eAlignTopToBottom, nullptr);
    m_pControllerStack = std::make_shared<TWL::Stack>();
    page->insertChild(m_pControllerStack, "Controller");
    m_pControllerStack->style(nullptr);
    // The stack has to be in place first, since this call inserts the controller pages into it.
    fillDeviceMenu(true);
    return page;
}

std::string PreferenceWidget::getTrackingInfoURL()
{
    // The placeholder is replaced as text: an address without it (or with a stray '%') stays as it is.
    std::string address = VX_MAPWRIGHT_TRACKING_INFO_URL;
    const std::string placeholder = "%1%";
    const std::string language = IEditorApplication::getSystemLanguageURLComponent();
    // The search goes on behind the inserted text, so a language text that itself held the
    // placeholder could not cause an endless loop. With "en", "/%1%/a/%1%" is replaced at position
    // 1, searched again from 3, and ends as "/en/a/en".
    for (std::size_t at = address.find(placeholder); at != std::string::npos;
         at = address.find(placeholder, at + language.size()))
        address.replace(at, placeholder.size(), language);
    return address;
}

void PreferenceWidget::fillDeviceMenu(bool insertPanels)
{
    // Page 0 stays the choice when no controller is selected in the manager.
    int selectedPage = 0;
    int count = 0;
    ControllerManager* manager = preferenceControllers();
    const IController* selected = manager != nullptr ? manager->getSelectedController() : nullptr;
    for (unsigned i = 0; i < preferenceControllerCount(); ++i)
    {
        const IController* controller = preferenceControllerAt(i);
        const std::string pageName = preferencePageName(*controller);
        if (insertPanels)
        {
            std::shared_ptr<PreferencePanel> panel = controller->getControllerPreferencePanel();
            if (panel)
            {
                panel->setLengthByExtent();
                m_pControllerStack->insertChild(panel, pageName);
            }
            else
            {
                // An empty page keeps page k the page of controller k, which the tabs, `selectItem` and
                // the property routing rely on.
                auto empty = std::make_shared<TWL::Bar>();
                m_pControllerStack->insertChild(empty, pageName);
                empty->style(TWL::eAlignTopToBottom, nullptr);
            }
        }
        if (controller == selected)
            selectedPage = count;
        ++count;
    }
    // The page is chosen after all have been inserted, because the selected controller's page may
    // be any of them. A call without insertPanels leaves the page on top as it is.
    if (insertPanels)
        m_pControllerStack->setTop(selectedPage);
    // Brings the tabs and the panel now on top up to date, also when no pages were inserted.
    onDeviceChange();
}

void PreferenceWidget::selectTabButton(int index)
{
    for (std::size_t i = 0; i < m_collTabButtons.size(); ++i)
        m_collTabButtons[i]->setSelected(int(i) == index);
}

void PreferenceWidget::deactivateScrollBar()
{
    if (m_pScrollBar && isEffectivelyActive(*m_pScrollBar))
        m_pScrollBar->setActive(false);
}

void PreferenceWidget::enableForFocus(PreferencePanel& panel)
{
    // A panel can be used just while its model has the focus.
    if (const Model* model = panel.getIModel())
    {
        panel.setEnabled(model->hasFocus());
        panel.setInvalid(0);
    }
}

PreferencePanel* PreferenceWidget::getShownPanel() const
{
    // The result is null before the stack exists, when the top index lies outside the pages, and
    // when the top page is the plain bar of a controller without a panel. Callers take null as
    // nothing to refresh. A panel is also returned while the general page covers the controller
    // stack, so a result does not mean that the user sees it.
    if (!m_pControllerStack)
        return nullptr;
    const int top = m_pControllerStack->getTopIndex();
    const TWL::Widget::tChildren& pages = m_pControllerStack->getChildren();
    if (top < 0 || std::size_t(top) >= pages.size())
        return nullptr;
    return dynamic_cast<PreferencePanel*>(pages[std::size_t(top)].get());
}

void PreferenceWidget::selectTab(int index)
{
    // Tab 3 shows page 1 of the tab stack, which holds all controllers, and then page 2 of the
    // controller stack. The tab stack is switched before the panel is measured, because
    // getContentHeight gives 0 for a panel below an inactive parent.
    m_pTabStack->setTop(index > 0 ? 1 : 0);
    selectTabButton(index);
    if (index > 0)
    {
        selectItem("", unsigned(index - 1));
        onScrollbarRequiredCheck();
    }
    else
    {
        // The general page does not scroll, so a bar left from a controller page has to go.
        deactivateScrollBar();
    }
}

void PreferenceWidget::selectShownControllerTab()
{
    ControllerManager* manager = preferenceControllers();
    const IController* shown = manager != nullptr ? manager->getSelectedController() : nullptr;
    // The tabs were made for the controllers present at construction. The check against their
    // number keeps a controller added since then from reaching past the last button.
    for (unsigned i = 0;
         shown != nullptr && i < preferenceControllerCount() && i + 1 < m_collTabButtons.size(); ++i)
        if (preferenceControllerAt(i) == shown)
        {
            // A controller without its device has no active tab: "General" stays.
            if (isEffectivelyActive(*m_collTabButtons[i + 1]))
                selectTab(int(i + 1));
            return;
        }
}

void PreferenceWidget::selectItem(const std::string&, unsigned int index)
{
    // Takes back the scroll offset of the page shown before, which would otherwise shift the new
    // page upwards.
    m_pControllerStack->setOrigin(GP::Point{0, 0});
    m_pControllerStack->setTop(int(index));
    if (PreferencePanel* panel = getShownPanel())
    {
        enableForFocus(*panel);
        // A panel that was not on top has missed property changes, as these go to the shown one
        // alone. It catches up here, before it is laid out.
        panel->onDeviceChange();
        panel->setAlign();
        TWL::Pane* pane = getPane();
        const UIA::WindowBase* window = pane != nullptr ? pane->getWindow() : nullptr;
        // Focus is set once the window has its implementation. A page chosen earlier, while the
        // dialog is still being built, gets the focus when onShow selects it again.
        if (window != nullptr && window->hasImpl())
            panel->setFocus();
    }
    // The stack takes its size from the top page, so this follows the panel's own alignment and
    // comes before the alignment of the whole widget.
    m_pControllerStack->setSizeToTop();
    setAlign();
}

void PreferenceWidget::selectController(const std::string& displayName, bool select)
{
    ControllerManager* manager = preferenceControllers();
    // Without a manager the count is 0, so the pointer is not used in the loop. The first
    // controller with the name is taken, and an unknown name changes nothing.
    for (unsigned i = 0; i < preferenceControllerCount(); ++i)
    {
        if (preferenceControllerAt(i)->getDisplayName() != displayName)
            continue;
        if (select)
            manager->selectController(i);
        else
            manager->selectEnabledController(displayName);
        // This call changes the page within the controller stack; the tab stack and the tab
        // buttons stay as they are.
        selectItem("", i);
        return;
    }
}

void PreferenceWidget::onDeviceChange()
{
    if (!m_pControllerStack || m_bDialogClosed)
        return;
    // With fewer than two buttons there is no controller tab to update, which is also the case
    // while the constructor is still filling the pages.
    if (m_collTabButtons.size() >= 2)
    {
        // Taken before any tab is changed. A device that arrives while no controller tab is active
        // brings its page to the front; if another tab is active already, the new tab is enabled
        // and the user's page stays.
        bool noneActive = true;
        for (std::size_t k = 1; k < m_collTabButtons.size(); ++k)
            noneActive = noneActive && !isEffectivelyActive(*m_collTabButtons[k]);
        int arrived = -1;
        bool departed = false;
        for (unsigned i = 0; i < preferenceControllerCount() && i + 1 < m_collTabButtons.size(); ++i)
        {
            const bool available = isControllerDeviceAvailable(*preferenceControllerAt(i));
            TWL::Button& tab = *m_collTabButtons[i + 1];
            // Tabs that already match their device are passed over, so a repeated call does not
            // move the user to another page.
            if (isEffectivelyActive(tab) == available)
                continue;
            tab.setActive(available);
            // If several devices arrive together, the last one is shown. With controllers 0 and 1
            // both new, arrived ends as 1 and tab 2 is selected. An arrival is noted here when no
            // tab was active, and a departure needs an active tab, so the two results cannot occur
            // in one call.
            if (available && noneActive)
                arrived = int(i);
            else if (!available)
                departed = true;
        }
        // The loss of a device leads back to "General" even if its page was not the one shown.
        if (departed)
        {
            m_pTabStack->setTop(0);
            selectTabButton(0);
            deactivateScrollBar();
            return;
        }
        if (arrived >= 0)
        {
            selectTab(arrived + 1);
            return;
        }
    }
    // Reached when the tabs called for no other page: the panel on top is refreshed in place.
    if (PreferencePanel* panel = getShownPanel())
    {
        enableForFocus(*panel);
        panel->updateMCSDeviceIdDropdown();
        panel->onDeviceChange();
    }
}

void PreferenceWidget::onModelDevicePropertyChange(Model* model, const HWL2::MapProperty& property)
{
    if (!m_pControllerStack || m_bDialogClosed)
        return;
    PreferencePanel* panel = getShownPanel();
    if (panel == nullptr)
        return;
    // A panel was found, so the top index is not negative and the cast keeps its value. Page k
    // belongs to controller k.
    const IController* controller = preferenceControllerAt(unsigned(m_pControllerStack->getTopIndex()));
    // The models are compared by address, so a change in a second instance of the same controller
    // type does not reach this panel.
    if (controller != nullptr && controller->getModel() != nullptr && controller->getModel() == model)
        panel->onDevicePropertyChange(property);
}

void PreferenceWidget::onAnyCapacitiveTouchChange(bool touched)
{
    if (PreferencePanel* panel = getShownPanel())
        panel->onAnyCapacitiveTouchChange(touched);
}

void PreferenceWidget::onPreferenceDialogClosed()
{
    // Set before the walk, so that device and property changes set off by a panel storing its
    // settings are ignored.
    m_bDialogClosed = true;
    if (!m_pControllerStack)
        return;
    // A copy: a panel storing its settings must not disturb the walk.
    const TWL::Widget::tChildren pages = m_pControllerStack->getChildren();
    for (const std::shared_ptr<TWL::Widget>& page : pages)
        if (auto* panel = dynamic_cast<PreferencePanel*>(page.get()))
            panel->onPreferenceDialogClosed();
}

int PreferenceWidget::getContentHeight(const PreferencePanel& panel)
{
    // A height of 0 tells callers that the panel is not active; they then leave its size alone.
    if (!isEffectivelyActive(panel))
        return 0;
    // A child's position counts from the panel's content box, which lies inside the panel's margins: the
    // panel is as tall as its lowest child's bottom and outer margin with both its own margins around.
    int bottom = 0;
    for (const std::shared_ptr<TWL::Widget>& child : panel.getChildren())
    {
        // An inactive child is left out, so a hidden section at the end adds no blank space.
        if (!isEffectivelyActive(*child))
            continue;
        bottom = std::max(bottom, child->getPos().y + child->getSize().y + child->getOuterMargin().bottom);
    }
    const TWL::Margin& margin = panel.getMargin();
    // With margins of 10 above and below and a lowest child at 300, 40 tall with an outer margin
    // of 5, the height is 10 + 345 + 10 = 365. A panel without active children still has its two
    // margins.
    return margin.top + bottom + margin.bottom;
}

void PreferenceWidget::onScrollbarRequiredCheck()
{
    if (!m_pTabStack || !m_pScrollBar || !isEffectivelyActive(*m_pTabStack))
        return;
    PreferencePanel* panel = getShownPanel();
    if (panel == nullptr)
        return;
    const int height = getContentHeight(*panel);
    // A panel of exactly the greatest height still goes without a bar.
    const bool needed = height > s_nMaxUnscrolledHeight;
    // onChildsAligned comes here after an alignment, so this exit matters: without it, aligning
    // during a scroll would set the bar back to 0. Resizing the panel below may align again too,
    // and the state set before it makes that inner call end here.
    if (isEffectivelyActive(*m_pScrollBar) == needed)
        return;
    m_pScrollBar->setActive(needed);
    if (!needed)
        return;
    // The panel gets its full height, and scrolling then shifts it within the shorter visible
    // area.
    panel->setSize(GP::Point{panel->getSize().x, height});
    if (getPane() != nullptr)
    {
        m_pScrollBar->removeFromCache();
        m_pScrollBar->reloadStyleSheetValues();
    }
    // Window positions: this widget is the root of the dialog's pane, so within it they differ by its own.
    const GP::Point origin = getPanePos();
    // The bar's right edge meets that of the tab stack, moved by the bar's left outer margin. With
    // the stack at 200 and 500 wide, a bar 12 wide, no margin and this widget at 8, x is 688 and
    // the position set is 680.
    const int x = m_pTabStack->getPanePos().x + m_pScrollBar->getOuterMargin().left +
                  m_pTabStack->getSize().x - m_pScrollBar->getSize().x;
    const int y = m_pControllerStack->getPanePos().y;
    m_pScrollBar->setPos(GP::Point{x - origin.x, y - origin.y});
    m_pScrollBar->setSize(GP::Point{m_pScrollBar->getSize().x, s_nScrollBarHeight});
    m_pScrollBar->setRange(height, s_nScrollBarHeight);
    // A new bar starts at the top, in line with the origin that selectItem has reset.
    m_pScrollBar->setValue(0, true);
    // The bar lies over the tab stack, so it has to be in front to be seen and reached.
    m_pScrollBar->toFront();
}

void PreferenceWidget::onScrollbarChange()
{
    // Value changes of an inactive bar are ignored, so they cannot shift a page that needs no
    // scrolling.
    if (!m_pScrollBar || !isEffectivelyActive(*m_pScrollBar))
        return;
    // The sign is turned because a larger value moves the page up: 120 gives an origin of -120.
    m_pControllerStack->setOrigin(GP::Point{0, -m_pScrollBar->getValue()});
    if (PreferencePanel* panel = getShownPanel())
        panel->setAlign();
}

void PreferenceWidget::selectPreferenceWidgetForModel(const Model* model)
{
    PreferenceWidget* widget = openPreferenceWidget();
    if (widget == nullptr || model == nullptr)
        return;
    // This has to equal the controller's display name, by which selectController searches.
    // Instances count from 0 but are shown from 1: for a model "Pad" that supports two devices,
    // instance 0 is looked up as "Pad - 1". With fewer than two devices the plain name is used.
    const std::string name =
        model->getSupportedControllerDevices() < 2
            ? model->getControllerName()
            : GP::format("%1% - %2%", model->getControllerName(), model->getModelInstanceID() + 1);
    widget->selectController(name, true);
    widget->setCanInput(true);
}

void PreferenceWidget::updateSelectedPreferenceWidget()
{
    PreferenceWidget* widget = openPreferenceWidget();
    if (widget == nullptr)
        return;
    // Selecting the same page again refreshes the panel, lays it out and gives it the focus. The
    // steps further down serve a stack without a valid top page, as when there are no controllers.
    const int top = widget->m_pControllerStack->getTopIndex();
    if (top >= 0 && std::size_t(top) < widget->m_pControllerStack->getChildren().size())
    {
        widget->selectItem("", unsigned(top));
        return;
    }
    widget->onDeviceChange();
    widget->setInvalid(0);
    widget->setAlign();
}

void PreferenceWidget::onShow(bool shown)
{
    // The refresh goes to the widget the main window holds, so it does nothing while the window
    // holds none.
    if (shown)
        updateSelectedPreferenceWidget();
}

void PreferenceWidget::onWheel(UIA::MouseWheelEventData* data)
{
    // The wheel moves the bar rather than the page; the page follows through onScrollbarChange.
    if (data != nullptr && m_pScrollBar && isEffectivelyActive(*m_pScrollBar))
        m_pScrollBar->scrollByWheel(TWL::WheelStep::notchesOf(*data));
}

void PreferenceWidget::onChildsAligned()
{
    // While the general page is shown the controller stack is inactive, and there is nothing to
    // fit.
    if (!m_pControllerStack || !isEffectivelyActive(*m_pControllerStack))
        return;
    PreferencePanel* panel = getShownPanel();
    if (panel == nullptr)
        return;
    const int height = getContentHeight(*panel);
    // The panel took its length from its sections before the style sheets sized their fonts: it holds
    // them as they are now, so that none lies beyond its box.
    if (height > 0 && height != panel->getSize().y)
        panel->setSize(GP::Point{panel->getSize().x, height});
    // Sizes are set just when they differ. Setting them can start another alignment, which then
    // finds equal heights and comes to rest.
    if (height > 0 && height != m_pControllerStack->getSize().y)
    {
        m_pControllerStack->setSize(GP::Point{m_pControllerStack->getSize().x, height});
        panel->removeFromCache();
        panel->reloadStyleSheetValues();
        panel->setAlign();
    }
    // The check comes last because it decides by the layout the steps above have settled.
    onScrollbarRequiredCheck();
}

} // namespace VX
