#pragma once

#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MapHandlerUpdateThread.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace VX::HWL2
{

/// A map handler of a controller with displays: it owns the screen thread, decides which setup screen is
/// shown, feeds the thread the data of the current template after every change, routes the navigation
/// controls of the setup screens to it and keeps the screen in the configuration file.
///
/// Three screens are kept: the one shown, the data screen to return to from the menu and the instance
/// list, and the data screen the model's menu button goes back to. Display models derive their handler
/// from this class and pass it a new instance of their screen thread.
class MapHandlerUT : public MapHandler
{
public:
    using eScreen = MapHandlerUpdateThread::eScreen;

    /// Takes ownership of `thread` (not null) and binds its property callbacks to this handler.
    MapHandlerUT(const char* typeName, ControllerMap* defaultTemplate, MapHandlerUpdateThread* thread,
                 ControllerBase* controller);

    void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) override;
    void onFloatPropertyChanged(std::uint32_t id, float value) override;
    using MapHandler::onControllerClientsChanged;
    /// The host instances changed while the instance list is shown.
    virtual void onControllerClientsChanged(const std::map<unsigned, std::string>& clients,
                                            unsigned currentId);
    void onConnectionStateChanged(bool connected, bool active) override;
    void onFocusGained() override;
    void setController(ControllerBase* controller) override;
    /// Records the cause and refreshes the screen data by it. Runs under the handler's write lock.
    void updateController(const tUpdateData& data) override;
    bool handleNavigationSwitch(unsigned controlIndex, bool pressed) override;
    bool handleNavigationPoti(unsigned controlIndex, float value) override;
    bool handleNavigationEncoder(unsigned controlIndex, int delta) override;
    void readControllerSpecific(const pugi::xml_node& root) override;
    /// Brings the device back from the menu or the instance list, then writes "display_state".
    void writeControllerSpecific(XMLStreamWriter& out) const override;
    void setTemplatePropertyForAllTemplates(const MapProperty& property) override;

    /// Shows a screen. With `lock` false the caller holds the handler's write lock.
    virtual void changeScreen(eScreen screen, bool lock);
    /// A plain refresh of the device under the write lock, then the pending updates.
    virtual void onDisplayScreenChanged();

    /// Reports a device property that the setup screens changed (no connection check).
    void notifyUIntPropertyChanged(unsigned id, unsigned value);
    void notifyFloatPropertyChanged(unsigned id, float value);
    /// The data of `screen` from the current template, under the read lock.
    void feedData(eScreen screen);

    MapHandlerUpdateThread& getUpdateThread() const { return *m_pUpdateThread; }
    eScreen getScreen() const { return m_eScreen.load(); }
    eScreen getReturnScreen() const { return m_eReturnScreen.load(); }
    eScreen getBackScreen() const { return m_eBackScreen.load(); }

protected:
    ~MapHandlerUT() override;
    /// Stops the screen thread: it reports to the handler and draws into the parts of its class.
    void onStop() override;

    /// For models whose return screen must skip a screen the base made it (a list shown in passing).
    void setReturnScreen(eScreen screen) { m_eReturnScreen.store(screen); }

private:
    /// The template list as the thread takes it; the caller holds the lock.
    std::vector<ControllerMap*> getTemplatesUnlocked() const;
    void attachDataUnlocked(eScreen screen);
    /// The screen thread's refresh of the mapping screen's data (see `setMappingRefresh`): false when the
    /// lock is taken, without waiting for it.
    bool refreshMappingData();
    /// Whether the current template asks for wrapping lists ('MpWm' 0); the caller holds the lock.
    bool listsWrapUnlocked() const;

    std::atomic<eScreen> m_eScreen{MapHandlerUpdateThread::eMapping};
    std::atomic<eScreen> m_eReturnScreen{MapHandlerUpdateThread::eMapping};
    std::atomic<eScreen> m_eBackScreen{MapHandlerUpdateThread::eMapping};
    /// Stopped (settings stored, worker joined) by `stop()` on the complete handler; deleted last.
    ControllerUpdateThread::tHandle<MapHandlerUpdateThread> m_pUpdateThread;
};

} // namespace VX::HWL2
