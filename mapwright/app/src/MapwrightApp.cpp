/*
 * Brings hardware events to the editor's models and windows and keeps the user's settings in the
 * preferences. Records are pushed onto a lock-free stack; handleHWEvents takes the whole stack at
 * once, puts it back into order of arrival and passes each record that has a model to handleEvent,
 * which updates the model, the selected picture, the preference dialog or the usage tracker by the
 * record's kind. Pushing gives the record away: it is freed after handling, or at once while the
 * intake is off. Many steps work without a main window, a controller manager or open preferences,
 * and then skip the part that needs them.
 */
#include "vx/mapwright/MapwrightApp.h"

#include "linux/InstanceHandOffOSImpl.h"

#include "vx/gp/Registry.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/Timestamp.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IMultiInstanceDialog.h"
#include "vx/mapwright/IdleCall.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightMenus.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PictureBackfill.h"
#include "vx/mapwright/PreferenceWidget.h"
#include "vx/mapwright/ServiceWatch.h"

#include <algorithm>

namespace VX
{

namespace
{

/// Writes a user preference when the editor's preferences are open (not in headless use).
void writeUserPreference(const char* key, bool value)
{
    // The caller's own member is already changed by then, so without open preferences a setting
    // still holds for this run.
    if (GP::Registry::isInitialized())
        GP::Registry::set(key, value, GP::Registry::eSetUser);
}

} // namespace

// Set by the constructor and cleared by the destructor; atomic, so that it can be read from other
// threads.
std::atomic<MapwrightApp*> MapwrightApp::s_pInstance{nullptr};

MapwrightApp::MapwrightApp()
{
    // The menus name the program by it ("Quit Mapwright").
    setApplicationTitle("Mapwright");
    // The start time is recorded before the instance is published, so whoever finds the
    // application through the pointer never sees it without one.
    recordStartTime();
    s_pInstance.store(this);
    IApplicationServices::setInstance(this);
}

MapwrightApp::~MapwrightApp()
{
    // The service check is waited for first, so that it no longer runs while the members are taken
    // down.
    if (m_aServiceStartCheck.joinable())
        m_aServiceStartCheck.join();
    // Turned off before the window goes: records still queued are freed unhandled, and later ones
    // are deleted by pushHWEvent.
    setEventIntake(false);
    m_pMainWindow.reset();
    MapwrightApp* self = this;
    // Cleared only if it still names this object; an application constructed later keeps its
    // place.
    s_pInstance.compare_exchange_strong(self, nullptr);
    IApplicationServices::clearInstance(this);
}

void MapwrightApp::recordStartTime()
{
    m_nStartTicks.store(std::uint64_t(HWL2::Timestamp::now().getTicks()));
}

bool MapwrightApp::inAppStartup() const
{
    const std::uint64_t now = std::uint64_t(HWL2::Timestamp::now().getTicks());
    const std::uint64_t start = m_nStartTicks.load();
    // A clock that reads earlier than the start counts as start-up. Without the first test the
    // unsigned difference would wrap: now 900 and start 1000 would give a huge value and end the
    // start-up early.
    return now < start || now - start < s_nStartupNS;
}

// --- hardware events ---

void MapwrightApp::pushHWEvent(IAsyncModelEvent* event)
{
    if (event == nullptr)
        return;
    // Ownership has already passed to this function, so a refused record is deleted here and the
    // caller must not touch it again.
    if (!m_bIntake.load())
    {
        delete event;
        return;
    }
    event->m_pNext = m_pQueue.load(std::memory_order_relaxed);
    // A failed exchange writes the present head into the record's next pointer, so the empty loop
    // retries with a fresh link. The release order pairs with the acquire in takeQueuedEvents: the
    // taker sees the record's contents complete.
    while (!m_pQueue.compare_exchange_weak(event->m_pNext, event, std::memory_order_release,
                                           std::memory_order_relaxed))
    {
    }
    // The intake may have gone off between the test and the push: then nobody handles the record.
    if (!m_bIntake.load())
        freeQueuedEvents();
}

void MapwrightApp::setEventIntake(bool on)
{
    // The flag goes off before the queue is emptied. A push that passed its first test either
    // lands before the emptying and is freed here, or sees the flag off in its second test and
    // empties the queue itself.
    m_bIntake.store(on);
    if (!on)
        freeQueuedEvents();
}

IAsyncModelEvent* MapwrightApp::takeQueuedEvents()
{
    // The stack holds the newest first: reversed, the oldest comes first.
    IAsyncModelEvent* newest = m_pQueue.exchange(nullptr, std::memory_order_acquire);
    IAsyncModelEvent* oldest = nullptr;
    // Moves one record at a time from the front of one list to the front of the other: pushed as
    // A, B, C the stack reads C, B, A, and the result reads A, B, C. An empty queue gives null.
    while (newest != nullptr)
    {
        IAsyncModelEvent* next = newest->m_pNext;
        newest->m_pNext = oldest;
        oldest = newest;
        newest = next;
    }
    return oldest;
}

void MapwrightApp::freeQueuedEvents()
{
    IAsyncModelEvent* event = m_pQueue.exchange(nullptr, std::memory_order_acquire);
    while (event != nullptr)
    {
        // The successor is read while the record is still owned; the record is deleted at the end
        // of the pass.
        std::unique_ptr<IAsyncModelEvent> owned(event);
        event = event->m_pNext;
    }
}

bool MapwrightApp::getMixpanelTrackingEnabled() const
{
    // A start still waiting is run first, because the tracker answers false until it is
    // initialised, whatever the user chose.
    startTrackingIfPending();
    return m_aTracker.isTrackingEnabled();
}

void MapwrightApp::setMixpanelTrackingEnabled(int value)
{
    // The tracker keeps a choice only once it was started, so a waiting start must run before the
    // value is passed on.
    startTrackingIfPending();
    m_aTracker.setTrackingEnabled(value);
}

void MapwrightApp::startTrackingIfPending() const
{
    // Const because the getter needs it too; without a pending start it does nothing.
    if (m_pTrackingStart)
        m_pTrackingStart->runIfPending();
}

void MapwrightApp::handleHWEvents()
{
    // Works on the records queued at this moment; those pushed during handling wait for the next
    // call.
    IAsyncModelEvent* event = takeQueuedEvents();
    while (event != nullptr)
    {
        std::unique_ptr<IAsyncModelEvent> owned(event);
        event = event->m_pNext;
        // A record without a model is freed without being handled.
        if (owned->m_pModel != nullptr)
            handleEvent(*owned);
    }
    // Once for the batch rather than for each record, so a burst of edits writes the pending sets
    // at most once here.
    m_aTracker.savePendingEventsIfChanged();
    updateShellState();
}

void MapwrightApp::handleEvent(IAsyncModelEvent& event)
{
    Model& model = *event.m_pModel;
    // The cast is unchecked and happens only when called, so only kinds whose records are
    // AsyncModelValueEvent may use it.
    const auto value = [&event] { return static_cast<AsyncModelValueEvent&>(event).m_nValue; };
    switch (event.m_nKind)
    {
    case eAsyncDeviceChanged:
    {
        const bool wasAvailable = model.isDeviceAvailable();
        model.setDeviceAvailable(value() != 0);
        // Arrival and departure are handled only on a real change. A repeated report of the same
        // state still refreshes the preferences and the selected picture below.
        if (wasAvailable != model.isDeviceAvailable())
            onDeviceArrivalOrDeparture(model, model.isDeviceAvailable());
        notifyPreferencesOfDeviceChange();
        ControllerManager* manager = ControllerManager::getExistingInstance();
        IController* selected = manager ? manager->getSelectedController() : nullptr;
        if (selected != nullptr && selected->getModel() == &model)
            if (std::shared_ptr<ControllerWidget> picture = selected->getGUI().lock())
                picture->onDeviceStatusChanged();
        break;
    }
    case eAsyncDeviceConflict:
        showDeviceConflictDialog(&model);
        break;
    case eAsyncFocusChanged:
        model.setFocus(value() != 0);
        notifyPreferencesOfDeviceChange();
        break;
    case eAsyncSelectedPageChanged:
        model.sigPagesChanged(value(), true);
        break;
    case eAsyncTemplateChanged:
        model.sigTemplateChanged(true);
        break;
    case eAsyncControllerTouched:
        if (m_bSelectByHardware)
            onControllerTouched(model, value());
        break;
    case eAsyncPropertyChanged:
        // Queued and processed in the same step, so the property reaches the model before the next
        // record is handled.
        m_collPendingProperties.emplace_back(&model,
                                             static_cast<AsyncModelPropertyEvent&>(event).m_aProperty);
        processHWPropertyChanges();
        break;
    case eAsyncCapacitiveTouchChanged:
        if (m_pMainWindow)
            if (const std::shared_ptr<PreferenceWidget>& preferences = m_pMainWindow->getPreferenceWidget())
                preferences->onAnyCapacitiveTouchChange(value() != 0);
        break;
    case eAsyncAssignmentChanged:
        startTrackingIfPending();
        m_aTracker.mappingWasEdited(&model, true);
        break;
    default:
        // MIDI activity is not shown.
        break;
    }
}

void MapwrightApp::notifyPreferencesOfDeviceChange()
{
    if (!m_pMainWindow)
        return;
    // A copy: the dialog may close while it refreshes.
    if (const std::shared_ptr<PreferenceWidget> preferences = m_pMainWindow->getPreferenceWidget())
        preferences->onDeviceChange();
}

void MapwrightApp::attachMainWindow(std::unique_ptr<MapwrightWindow> window)
{
    // The UI layer's main window is this one only while it lives.
    if (UIA::Application::getMainWindow() == m_pMainWindow.get())
        setMainWindow(nullptr);
    // Destroys the previous window, if there is one; passing null only closes it.
    m_pMainWindow = std::move(window);
}

int MapwrightApp::findControllerIndex(const Model& model)
{
    ControllerManager* manager = ControllerManager::getExistingInstance();
    if (manager == nullptr)
        return -1;
    for (unsigned i = 0; i < manager->getNumControllers(); ++i)
        if (manager->getControllerAtIndex(int(i))->getModel() == &model)
            return int(i);
    // Also the answer when there is no manager. Models are compared by address, so two units of
    // one type stay distinct.
    return -1;
}

void MapwrightApp::onControllerTouched(Model& model, std::uint32_t controlId)
{
    const int index = findControllerIndex(model);
    if (index < 0)
        return;
    // The controller is selected before its section and its control. A touched control without an
    // assignment name still leaves the controller and section selected.
    ControllerManager::getExistingInstance()->selectController(unsigned(index));
    // A control of a section the picture does not show brings its section up first, so that the
    // selection lands where the user can see it.
    const int section = model.getMap()->findDeviceSectionOfControl(controlId);
    // The sign is tested before the cast: -1 as unsigned would be a huge section number.
    if (section >= 0 && unsigned(section) != model.getCurrentDeviceSection())
        model.selectDeviceSection(unsigned(section));
    const std::string name = model.getMap()->getAssignmentNameByID(controlId);
    if (name.empty())
        return;
    model.setAssignmentSelectionTo(name);
    // The touched control shows whole where the picture is larger than its area.
    if (MainWidget* main =
            m_pMainWindow ? dynamic_cast<MainWidget*>(m_pMainWindow->getRoot().get()) : nullptr)
        main->scrollControlIntoView(name);
}

void MapwrightApp::processHWPropertyChanges()
{
    std::vector<std::pair<Model*, HWL2::MapProperty>> pending;
    // Swapped out first, so that a property added while the listeners run goes to the emptied
    // member and does not disturb this loop.
    pending.swap(m_collPendingProperties);
    for (const auto& [model, property] : pending)
    {
        const HWL2::Controller* controller = model->getController();
        const bool focus = controller != nullptr && controller->hasFocus();
        // An available unit passes with focus, or without it when its instance ID is 0. Unit 1
        // without focus is skipped, and its change is dropped, not kept for later.
        if (!model->isDeviceAvailable() || !(focus || model->getModelInstanceID() == 0))
            continue;
        model->onModelPropertyChanged(property);
        if (m_pMainWindow)
            if (const std::shared_ptr<PreferenceWidget>& preferences = m_pMainWindow->getPreferenceWidget())
                preferences->onModelDevicePropertyChange(model, property);
    }
}

void MapwrightApp::showDeviceConflictDialog(Model* model)
{
    if (model == nullptr)
        return;
    const std::int32_t mode = model->getSupportedControllerDevices() >= 2
                                  ? IMultiInstanceDialog::eModeNameConflict
                                  : IMultiInstanceDialog::eModeSingleUnitConflict;
    // A dialog function that was set takes the place of the real dialog and is called even without
    // a main window.
    if (m_fnConflictDialog)
    {
        m_fnConflictDialog(mode, *model);
        return;
    }
    // Headless there is nobody to ask.
    if (!m_pMainWindow)
        return;
    IMultiInstanceDialog dialog(mode, model);
    dialog.showDialog();
}

void MapwrightApp::showUnitPreferences(const Model* model)
{
    // The preference widget finds the dialog the main window has open.
    PreferenceWidget::selectPreferenceWidgetForModel(model);
}

void MapwrightApp::refreshUnitPreferences()
{
    PreferenceWidget::updateSelectedPreferenceWidget();
}

// --- settings ---

void MapwrightApp::setSelectByHardware(int value)
{
    m_bSelectByHardware = value > 0;
    writeUserPreference("SelectByHardware", m_bSelectByHardware);
}

void MapwrightApp::setWrapMappingLists(int value)
{
    m_bWrapMappingLists = value > 0;
    writeUserPreference("WrapTemplateAndPageLists", m_bWrapMappingLists);
    ControllerManager* manager = ControllerManager::getExistingInstance();
    if (manager == nullptr)
        return;
    // The value is inverted: wrapping on sends 0, wrapping off sends 1. It goes to all templates
    // of every controller that has a model; with no manager yet, only the preference is changed.
    const HWL2::MapProperty noWrap = HWL2::MapProperty::makeInteger(
        HWL2::kMapPropWrapMode, m_bWrapMappingLists ? 0u : 1u, HWL2::MapProperty::kFlagLock);
    for (unsigned i = 0; i < manager->getNumControllers(); ++i)
        if (Model* model = manager->getControllerAtIndex(int(i))->getModel())
            model->getMap()->setTemplatePropertyForAllTemplates(noWrap);
}

void MapwrightApp::readPreferences()
{
    if (!GP::Registry::isInitialized())
        return;
    GP::Registry::get("SelectByHardware", true, m_bSelectByHardware, GP::Registry::eGetUser);
    GP::Registry::get("WrapTemplateAndPageLists", true, m_bWrapMappingLists, GP::Registry::eGetUser);
    // Read through a local, since the member is atomic and cannot be filled by reference as a
    // plain bool.
    bool labels = false;
    GP::Registry::get("ShowAllLabels", false, labels, GP::Registry::eGetUser);
    m_bShowAllLabels.store(labels);
    GP::Registry::get("StartupSplashScreen", true, m_bShowSplashScreen, GP::Registry::eGetUserThenSystem);
    GP::Registry::get("SelectedController", "", m_strSelectedController, GP::Registry::eGetUser);
}

void MapwrightApp::savePreferences() const
{
    if (!GP::Registry::isInitialized())
        return;
    ControllerManager* manager = ControllerManager::getExistingInstance();
    // With nothing selected the name stored earlier stays. The display name is kept rather than
    // the index, so it does not depend on the controllers' order.
    if (IController* selected = manager ? manager->getSelectedController() : nullptr)
        GP::Registry::set("SelectedController", selected->getDisplayName(), GP::Registry::eSetUser);
    GP::Registry::set("ShowAllLabels", m_bShowAllLabels.load(), GP::Registry::eSetUser);
}

} // namespace VX
