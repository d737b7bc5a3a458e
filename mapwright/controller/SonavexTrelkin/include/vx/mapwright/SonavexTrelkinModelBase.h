#pragma once

#include "vx/hwl2/maps/Sonavex/TrelkinMapHandler.h"
#include "vx/hwl2/models/SonavexTrelkin.h"
#include "vx/mapwright/DeviceUpdateThread.h"
#include "vx/mapwright/IKeyZoneSupport.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace VX
{

/// The editing model of the Sonavex Trelkin L keyboards (L25, L49, L61, L88): the generic model over the
/// keyboard's controller and map handler, plus its key zones, the pedal inputs with their action slots,
/// the keyboard's device properties and the device update thread that carries edits into the keyboard.
///
/// Threads: the main thread for editing and queries; the availability signal's thread for
/// `onDeviceAvailable`; the update thread for `submitToDevice`. The handle's `stop` ends the update thread
/// before the device traffic, while the whole model still exists.
class SonavexTrelkinModelBase : public IModelWithControllerAndMap<Model, HWL2::SonavexTrelkin::Controller,
                                                                  HWL2::Sonavex::Trelkin::MapHandler, 1>,
                                public IKeyZoneSupport
{
public:
    using tKeyZone = HWL2::Sonavex::Trelkin::KeyZone;

    static constexpr std::uint32_t kProductID = 0x1350;
    static constexpr std::uint32_t kDefaultNumberOfKeys = 49;
    /// The inspector's ranges of a zone's colour index and MIDI channel.
    static constexpr std::uint32_t kMaxKeyZoneColor = 18;
    static constexpr std::uint32_t kMaxKeyZoneChannel = 15;

    explicit SonavexTrelkinModelBase(unsigned deviceId);

    // --- fixed answers ---

    std::uint32_t getUSBProductID() const override { return kProductID; }
    std::string getControllerName() const override { return "Sonavex Trelkin L"; }
    unsigned getSupportedControllerDevices() const override { return 4; }
    unsigned getNumberOfPageSets() const override { return 1; }
    unsigned getMaximumPageCount(eSetType) const override { return 16; }
    bool arePagesOfTypeSupported(eSetType set) const override { return set == 0; }
    bool isDeviceEnabled() const override { return true; }
    bool isMCUMappingAllowed() const override { return false; }
    bool isMidiMeterVisible() const { return false; }
    std::string getRequiredVDDFileName() const override { return std::string(); }
    /// True once a keyboard with firmware 50 or later is known.
    bool supportsStandaloneMode() const override { return m_nFirmwareVersion.load() >= 50; }
    unsigned getSelectedElementType() const override { return m_nSelectedElementType; }

    // --- life ---

    /// Special actions of the foot switch, the controls without resolution, the shift ranges and the
    /// connections to the map handler and the model's own signals; true.
    bool init() override;
    /// The update thread moves the last submission to the epoch and commits the standalone default.
    void commitDefaultTemplate() override;
    /// Reads versions, number of keys and root key of an arriving keyboard; starts or stops the update
    /// thread.
    void onDeviceAvailable(bool available);
    /// Saves the configuration and asks the service to pass it to the keyboard ('MY' 'MMap') when the map
    /// handler holds unsynced changes; the send's result, false when nothing was sent.
    bool submitToDevice();
    /// Sends 'MsD' when the model has a controller.
    bool sendCommitDefaultRequest();
    /// The map handler's unsynced-changes flag (read lock).
    bool hasUnsyncedChanges() const;
    /// Stops and joins the update thread; `stop` calls it first.
    void stopDeviceUpdateThread() { m_aDeviceUpdateThread.onDeviceAvailable(false); }
    DeviceUpdateThread& getDeviceUpdateThread() { return m_aDeviceUpdateThread; }

    // --- selection and action slots ---

    void setOrAddAssignmentSelection(const std::string& name, eSelectMode mode) override;
    bool addAssignmentSelections(const std::vector<std::string>& names) override;
    void setDefaultAssignmentSelection() override;
    bool isSelectedAssignmentActionAvailable(eActionType action) const override;
    bool isSelectedAssignmentActionVisible(eActionType action) const override;
    bool isDisabledAssignmentActionMessageAvailable(eActionType action, std::string& message) const override;
    std::string getDescriptionForAction(eActionType action) const override;

    // --- device properties ---

    void setModelProperty(const HWL2::MapProperty& property) override;
    bool getModelProperty(HWL2::MapProperty& property) const override;
    bool queryModelPropertySupport(std::uint32_t code) const override;

    int getFirmwareVersion() const { return m_nFirmwareVersion.load(); }
    int getDeviceRevision() const { return m_nDeviceRevision.load(); }
    std::uint32_t getNumberOfKeys() const { return m_nNumberOfKeys.load(); }
    std::uint32_t getRootKey() const { return m_nRootKey.load(); }

    // --- key zones: selection ---

    void selectKeyZones(const std::set<std::size_t>& indexes);
    std::set<std::size_t> getSelectedKeyZoneIndexes() const;
    std::uint32_t getNumSelectedKeyZones() const override
    {
        return std::uint32_t(m_mapSelectedKeyZones.size());
    }
    void syncSelectedKeyZonesFromMap();

    // --- key zones: structure ---

    void splitKeyZone(std::uint32_t key);
    void appendKeyZone();
    /// Nothing for an index beyond the last zone.
    void deleteKeyZone(std::size_t index);
    void enableKeyZone(std::size_t index);
    void disableKeyZone(std::size_t index);

    // --- key zones: values of the selection, for the inspector ---

    IKeyZoneSupport* getKeyZoneSupport() override { return this; }
    Multiple<std::string> getSelectedKeyZoneLabel() const override;
    /// False, changing nothing, for an empty label.
    bool setSelectedKeyZoneLabel(const std::string& label) override;
    Multiple<bool> isSelectedKeyZoneOff() const override;
    void switchSelectedKeyZoneOff() override;
    void switchSelectedKeyZoneOn() override;
    Multiple<std::uint32_t> getSelectedKeyZoneColor() const override;
    /// False, changing nothing, above `kMaxKeyZoneColor`.
    bool setSelectedKeyZoneColor(std::uint32_t color) override;
    Multiple<std::uint32_t> getSelectedKeyZoneChannel() const override;
    /// False, changing nothing, above `kMaxKeyZoneChannel`.
    bool setSelectedKeyZoneChannel(std::uint32_t channel) override;
    Multiple<std::int32_t> getSelectedKeyZoneTranspose() const override;
    void setSelectedKeyZoneTranspose(std::int32_t transpose) override;
    Multiple<std::uint32_t> getSelectedKeyZoneVelocityCurve() const override;
    void setSelectedKeyZoneVelocityCurve(std::uint32_t curve) override;
    Multiple<std::uint32_t> getSelectedKeyZoneLowerKey() const override;
    Multiple<std::uint32_t> getSelectedKeyZoneUpperKey() const override;

    /// Slots on the template-changed and page-changed signals.
    void onTemplateChanged(bool fromDevice);
    void onPageChanged(bool fromDevice);

protected:
    ~SonavexTrelkinModelBase() override;

    /// The update thread calls this model's virtual functions: it ends first, then the device traffic.
    void stopTraffic() override;

private:
    /// The current zones in key order.
    std::vector<tKeyZone> copyKeyZones() const;
    /// The shown assignment of the current row in the slot, or null.
    const HWL2::Assignment* currentAssignment(eActionType action) const;
    /// 'FS0C' is readable and not 0.
    bool isFootswitchContinuous() const;
    /// Whether the version gate of a code passes.
    bool passesVersionGate(std::uint32_t code) const;
    template <class T, class TGet>
    Multiple<T> collectSelected(TGet get) const;
    template <class TSet>
    void editSelectedKeyZones(TSet set, eUpdateScope scope);
    void setKeyZoneOff(std::size_t index, bool off);
    /// Sets the off flag of every selected zone.
    void switchSelectedKeyZones(bool off);
    void announce(eUpdateScope scope) { sigSelectionUpdate(scope); }

    unsigned m_nSelectedElementType = eElementControls;
    std::map<std::size_t, tKeyZone> m_mapSelectedKeyZones;
    DeviceUpdateThread m_aDeviceUpdateThread;
    std::atomic<int> m_nFirmwareVersion{-1};
    std::atomic<int> m_nDeviceRevision{-1};
    std::atomic<std::uint32_t> m_nNumberOfKeys{kDefaultNumberOfKeys};
    std::atomic<std::uint32_t> m_nRootKey{0};
};

} // namespace VX
