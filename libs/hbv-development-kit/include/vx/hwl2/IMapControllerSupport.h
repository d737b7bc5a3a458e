#pragma once

#include "vx/gp/AtomicPointer.h"
#include "vx/hwl2/ControllerCallback.h"
#include "vx/hwl2/IMapNotifier.h"

#include <atomic>
#include <cstdint>

namespace VX::HWL2
{

class AssignmentMap;
class ControllerBase;
class ControllerMap;

/// The binding of a map handler to the client controller of its device: the controller (not owned),
/// device presence, device focus and the hooks through which per-model handlers refresh the device.
class IMapControllerSupport : public ControllerCallback, public IMapNotifier
{
public:
    /// Why the device must be refreshed; the argument of `tUpdateData` is 0 unless a cause says more.
    enum eUpdateCause : std::uint32_t
    {
        eUpdateConnection = 0,   ///< connection established: refresh everything
        eUpdateTemplateList = 1, ///< template list changed, or focus gained
        eUpdateTemplate = 2,     ///< current template or its properties changed
        eUpdatePageList = 3,     ///< page list changed
        eUpdatePage = 4,         ///< current page changed; argument = page set
        eUpdateValues = 5,       ///< control values changed
        eUpdateRedraw = 6,       ///< LEDs and displays must be redrawn
    };

    struct tUpdateData
    {
        explicit tUpdateData(eUpdateCause cause) : m_eCause(cause) {}
        tUpdateData(eUpdateCause cause, std::uint32_t argument) : m_eCause(cause), m_nArgument(argument) {}

        eUpdateCause m_eCause;
        std::uint32_t m_nArgument = 0;
    };

    /// "No control": the last touched control after construction and after a device-section change.
    static constexpr unsigned kNoControl = 0x9999999u;

    IMapControllerSupport() = default;
    ~IMapControllerSupport() override = default;

    /// Nothing in the base.
    virtual void onControllerClientsChanged();
    /// Called for every event whose control has an assignment, under the event lock.
    virtual void onControlProcessed(unsigned controlId, bool enabled, bool active) = 0;
    virtual void onConnectionStateChanged(bool connected, bool update) = 0;
    /// Nothing in the base.
    virtual void onFocusGained();
    /// Releases the controls held on a page that stops being current; nothing in the base. Its callers
    /// hold the write lock.
    virtual void onFocusLost(const AssignmentMap* page);
    /// Stores the controller (not owned, may be null) and clears the focus.
    virtual void setController(ControllerBase* controller);
    /// `setController`, then `onDeviceEvent(present)`.
    virtual void setControllerWithStatus(ControllerBase* controller, bool present);
    /// Nothing in the base; `getDeviceID` gives 0.
    virtual void setDeviceID(unsigned id);
    virtual unsigned getDeviceID() const;
    /// Refreshes the device for the cause; nothing in the base. Runs under the handler's write lock when
    /// the engine calls it, so it must not take that lock.
    virtual void updateController(const tUpdateData& data);
    /// LED hooks of per-model handlers; nothing and false in the base.
    virtual bool updateVisualisationLEDs(ControllerMap* map);
    virtual bool updateMappedLEDs(ControllerMap* map);
    virtual bool updateUnmappedLEDs(ControllerMap* map);
    virtual bool loadDefaultConfiguration() = 0;
    virtual void saveDefaultConfiguration() const = 0;
    virtual void syncDefaultConfiguration() = 0;

    ControllerBase* getController() const { return m_pController; }
    bool isDevicePresent() const { return m_bDevicePresent.load(); }
    bool hasFocus() const { return m_bHasFocus.load(); }
    bool isDisconnecting() const { return m_bDisconnecting.load(); }
    /// Set by the owner while it lets the device go; page updates, focus handling and property
    /// forwarding are skipped meanwhile. Returns the previous value.
    bool setDisconnecting(bool disconnecting) { return m_bDisconnecting.exchange(disconnecting); }
    bool runsInService() const { return m_bRunsInService; }
    /// Set once by the service's mapping client right after construction.
    void setRunsInService(bool inService) { m_bRunsInService = inService; }

protected:
    /// Set on the owner's thread while the connection's and the update thread read it.
    GP::AtomicPointer<ControllerBase> m_pController;
    std::atomic<bool> m_bDisconnecting{false};
    std::atomic<bool> m_bFocusEventBusy{false};
    /// 1 to 5: the templates need saving.
    mutable std::atomic<std::uint32_t> m_nModificationState{0};
    std::atomic<bool> m_bDevicePresent{false};
    std::atomic<bool> m_bHasFocus{false};
    bool m_bRunsInService = false;
};

} // namespace VX::HWL2
