/*
 * Counts for which controllers the user edited factory or user mappings, and reports each name in
 * the end event when tracking quits. Model signals put names into a pending set; names in the
 * known set were reported earlier and are skipped. Both kinds of set are also kept in the editor's
 * preferences as '|' separated text, so they survive a restart. Initialisation has to come first,
 * and almost every later step does nothing unless the tracker is initialised and the user has
 * opted in.
 */
#include "vx/mapwright/MixpanelTracker.h"

#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/VersionNumber.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"
#include "vx/uia/Application.h"
#include "vx/uret/Uret.h"

#include <algorithm>

namespace VX
{

namespace
{

// Indexed by the value of PartNameString, so the order here must match that enumeration.
const std::array<const char*, 4> s_contentStrings = {
    "Content:", "MIDI Mapping (Factory):", "MIDI Mapping (User):", ":Used"};

/// The editor's preference domain, which also holds the client's values.
std::string trackerDomain()
{
    return std::string(GP::Registry::s_strDomainPrefix) + "Mapwright";
}

/// The application's own preferences may not be open (tests, tools): then there is nothing to refresh.
void flushEditorPreferences()
{
    if (GP::Registry::isInitialized())
        GP::Registry::flush();
}

// The set has no fixed order, so equal sets can give different texts; compare sets, not strings. A
// name must not contain '|', as reading would split it. An empty set gives an empty text.
std::string joinDeviceList(const std::unordered_set<std::string>& set)
{
    std::string text;
    bool first = true;
    for (const std::string& name : set)
    {
        if (!first)
            text += '|';
        text += name;
        first = false;
    }
    return text;
}

/// Writes `set` under `key`; false when the domain cannot be opened for writing or the value not stored.
bool writeDeviceList(const char* key, const std::unordered_set<std::string>& set)
{
    flushEditorPreferences();
    GP::Registry2::tKey handle;
    if (!handle.open(trackerDomain().c_str(), GP::Registry2::eOpenRead | GP::Registry2::eOpenWrite |
                                                  GP::Registry2::eOpenCreate | GP::Registry2::eOpenUserScope))
        return false;
    if (!handle.setValueString(key, joinDeviceList(set)))
        return false;
    handle.flush();
    return true;
}

/// Adds the list stored under `key` to `set`; false when the domain does not open or the value is
/// missing or empty.
bool readDeviceList(const char* key, std::unordered_set<std::string>& set)
{
    flushEditorPreferences();
    GP::Registry2::tKey handle;
    if (!handle.open(trackerDomain().c_str(), GP::Registry2::eOpenRead | GP::Registry2::eOpenUserScope))
        return false;
    std::string text;
    // Returns before the set is touched, so a failed read keeps what it already holds.
    if (!handle.getValueString(key, text) || text.empty())
        return false;
    parseDeviceListRegistryStringIntoSet(text, set);
    return true;
}

/// The controllers of the application's controller manager, while it exists.
class ManagerControllers : public ITrackedControllers
{
public:
    std::vector<Model*> getControllerModels() const override
    {
        // Null controllers and controllers without a model are left out, so positions in the
        // result need not match controller indexes.
        std::vector<Model*> models;
        if (const ControllerManager* manager = ControllerManager::getExistingInstance())
            for (unsigned i = 0; i < manager->getNumControllers(); ++i)
                if (const IController* controller = manager->getControllerAtIndex(int(i)))
                    if (Model* model = controller->getModel())
                        models.push_back(model);
        return models;
    }

    // On false, name and model keep their old values. On true, model may still be null.
    bool getSelectedController(std::string& name, const Model*& model) const override
    {
        const ControllerManager* manager = ControllerManager::getExistingInstance();
        const IController* selected = manager ? manager->getSelectedController() : nullptr;
        if (!selected)
            return false;
        name = selected->getName();
        model = selected->getModel();
        return true;
    }
};

// Lives as long as the program, so a tracker can hold its address without owning it.
const ManagerControllers s_aManagerControllers;

} // namespace

// Known lists come first, pending ones two places later, and in each pair factory precedes user.
// Known user devices are at 1, pending user devices at 3. The load, save and clear methods use
// these positions as plain numbers.
const std::array<const char*, 4> s_registryIDsForMixpanel = {"FactoryMappings", "UserMappings",
                                                             "FactoryMappingsPending", "UserMappingsPending"};

// A value outside the table throws std::out_of_range.
const char* eventPartNameString(PartNameString part)
{
    return s_contentStrings.at(static_cast<unsigned>(part));
}

// Adds to the set without clearing it, and duplicates collapse. For "A|B" the first pass finds '|'
// at 1 and inserts "A"; the next starts at 2, finds no further separator, inserts "B" and ends.
void parseDeviceListRegistryStringIntoSet(const std::string& text, std::unordered_set<std::string>& set)
{
    if (text.empty())
        return;
    std::string::size_type begin = 0;
    for (;;)
    {
        const std::string::size_type end = text.find('|', begin);
        set.insert(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            return;
        begin = end + 1;
    }
}

MixpanelTracker::MixpanelTracker() : m_pControllers(&s_aManagerControllers) {}

MixpanelTracker::~MixpanelTracker() = default;

// --- the application's entry points ---

void MixpanelTracker::startTracking(UIA::Application& app, const GP::VersionNumber& version)
{
    initUserTracking(app, version);
    // Callbacks are connected just when the user is opted in at this moment. mappingWasEdited
    // tests the choice again, as setTrackingEnabled can change it later.
    if (m_bInitialised && m_bOptedIn)
        attachToModelEditingCallbacks(false);
}

void MixpanelTracker::savePendingEventsIfChanged()
{
    // Avoids writing the preferences when no new name was added. When something changed, both
    // lists are written in full and replace the stored ones.
    if (!takePendingChanged())
        return;
    savePendingEventsToLocalStorage(false);
    savePendingEventsToLocalStorage(true);
}

// Any value above zero opts in; zero and negative values opt out. Before initialisation the call
// has no effect.
void MixpanelTracker::setTrackingEnabled(int value)
{
    if (!m_bInitialised)
        return;
    vx::uret::setApplicationOptIn(value > 0);
    m_bOptedIn = value > 0;
}

bool MixpanelTracker::quitTracking()
{
    // Has to run before deInit and before the flags are reset: it needs the library to send, and
    // without the flags it would discard the pending names.
    const bool sent = syncWithMixpanel();
    if (m_bInitialised)
        vx::uret::deInit();
    m_bInitialised = false;
    m_bOptedIn = false;
    return sent;
}

// --- the steps ---

bool MixpanelTracker::initUserTracking(UIA::Application& app, const GP::VersionNumber& version)
{
    if (m_bInitialised)
        return true;
    // The end event carries the pending models, so the tracker sends it itself.
    vx::uret::setAutomaticEndEvent(false);
    vx::uret::init("Mapwright", version, vx::uret::ApplicationFlavour::Productive, true);
    vx::uret::addSuperProperties(app.readUretProperties());
    m_bOptedIn = vx::uret::isApplicationOptedIn();
    m_bInitialised = true;
    // Values another process of the user wrote since the preferences were read become visible.
    flushEditorPreferences();
    // With consent, the stored lists are merged into memory, so names left over from an earlier
    // run are reported too. Without it, pending names are deleted from memory and from the
    // preferences.
    if (m_bOptedIn)
    {
        syncLocallyStoredDevices(false);
        syncLocallyStoredDevices(true);
        loadPendingEventsFromLocalStorage(false);
        loadPendingEventsFromLocalStorage(true);
    }
    else
    {
        clearPendingEvents();
    }
    return true;
}

// Resets the edit counts of each model and, unless onlyReset is set, connects three signals. The
// connections are kept in m_collConnections; a second full call would add another set of them.
void MixpanelTracker::attachToModelEditingCallbacks(bool onlyReset)
{
    for (Model* model : m_pControllers->getControllerModels())
    {
        if (!model)
            continue;
        model->resetMappingEditCounts();
        if (onlyReset)
            continue;
        m_collConnections.emplace_back(model->sigMappingWasEdited.connect(
            [this](Model* edited, bool isUser) { mappingWasEdited(edited, isUser); }));
        // This signal and the next do not say which model or mapping changed, so the model is
        // captured and the change counts as a user mapping edit.
        m_collConnections.emplace_back(model->sigPageListChanged.connect([this, model](unsigned, bool)
                                                                         { mappingWasEdited(model, true); }));
        m_collConnections.emplace_back(
            model->sigTemplateListChanged.connect([this, model] { mappingWasEdited(model, true); }));
    }
}

// Notes the selected controller's name, not the edited model's. The model serves to check that
// both are of the same product type; a null model skips that check.
void MixpanelTracker::mappingWasEdited(const Model* model, bool isUser)
{
    if (!m_bInitialised || !m_bOptedIn)
        return;
    std::string name;
    const Model* selected = nullptr;
    if (!m_pControllers->getSelectedController(name, selected))
        return;
    // Only work on the selected controller's model type counts.
    if (model && (!selected || model->getProductType() != selected->getProductType()))
        return;
    // Names are kept without spaces, so "Pad One" is looked up and stored as "PadOne". The lookup
    // in the known set depends on this form.
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    if (known(isUser).count(name) != 0)
        return;
    // The flag is raised just for a name that was not yet pending, so repeated edits cause no
    // further writes.
    if (pending(isUser).insert(name).second)
        m_bPendingChanged.store(true);
}

// The end event is sent even with nothing pending. Names become known before sending, but the
// pending sets are cleared only after success. After a failure they remain, and this loop does not
// filter by the known set, so a later call includes them again.
bool MixpanelTracker::syncWithMixpanel()
{
    if (!m_bInitialised || !m_bOptedIn)
    {
        clearPendingEvents();
        return false;
    }
    vx::uret::Event event = vx::uret::makeEndEvent();
    for (const bool isUser : {false, true})
    {
        if (pending(isUser).empty())
            continue;
        for (const std::string& name : pending(isUser))
        {
            known(isUser).insert(name);
            eventForNewDeviceEdit(event, name, isUser);
        }
        syncLocallyStoredDevices(isUser);
    }
    if (!sendEventToMixpanel(event))
        return false;
    clearPendingEvents();
    return true;
}

// Merges both ways. After the insert, the known set contains all stored names, so equal sizes mean
// equal sets and nothing is written. With {A, B} stored and {B, C} in memory, the union has 3
// names against 2 and is saved.
void MixpanelTracker::syncLocallyStoredDevices(bool isUser)
{
    if (!m_bInitialised || !m_bOptedIn)
        return;
    std::unordered_set<std::string> stored;
    loadKnownDevicesFromLocalStorage(stored, isUser);
    known(isUser).insert(stored.begin(), stored.end());
    if (known(isUser).size() != stored.size())
        saveKnownDevicesToLocalStorage(known(isUser), isUser);
}

void MixpanelTracker::loadPendingEventsFromLocalStorage(bool isUser)
{
    readDeviceList(s_registryIDsForMixpanel[isUser ? 3 : 2], pending(isUser));
}

void MixpanelTracker::savePendingEventsToLocalStorage(bool isUser)
{
    writeDeviceList(s_registryIDsForMixpanel[isUser ? 3 : 2], pending(isUser));
}

void MixpanelTracker::clearPendingEvents()
{
    // Memory is cleared first, so this happens even when the preferences are not open and the
    // method returns early.
    m_setPendingFactoryDevices.clear();
    m_setPendingUserDevices.clear();
    if (!GP::Registry::isInitialized())
        return;
    GP::Registry::flush();
    GP::Registry::remove(s_registryIDsForMixpanel[2], GP::Registry::eSetUser);
    GP::Registry::remove(s_registryIDsForMixpanel[3], GP::Registry::eSetUser);
}

bool MixpanelTracker::sendEventToMixpanel(const vx::uret::Event& event) const
{
    // Any exception counts as not sent, so quitting goes on and the pending names are kept.
    try
    {
        return vx::uret::enqueueAndWait(event, nullptr, s_nSendTimeoutMs);
    }
    catch (...)
    {
        return false;
    }
}

void MixpanelTracker::eventForNewDeviceEdit(vx::uret::Event& event, const std::string& device, bool isUser)
{
    // The parts join without spaces: for user edits on "PadOne" the property is "Content:MIDI
    // Mapping (User):PadOne:Used". Setting it twice leaves a single entry with the value 1.
    const std::string name =
        std::string(eventPartNameString(PartNameString::eContent)) +
        eventPartNameString(isUser ? PartNameString::eUserMapping : PartNameString::eFactoryMapping) +
        device + eventPartNameString(PartNameString::eUsed);
    event[name] = 1.0;
}

bool MixpanelTracker::loadKnownDevicesFromLocalStorage(std::unordered_set<std::string>& set, bool isUser)
{
    return readDeviceList(s_registryIDsForMixpanel[isUser ? 1 : 0], set);
}

bool MixpanelTracker::saveKnownDevicesToLocalStorage(const std::unordered_set<std::string>& set, bool isUser)
{
    return writeDeviceList(s_registryIDsForMixpanel[isUser ? 1 : 0], set);
}

} // namespace VX
