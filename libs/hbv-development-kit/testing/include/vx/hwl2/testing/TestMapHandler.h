#pragma once

#include "vx/hwl2/MapHandler.h"

#include <atomic>
#include <map>
#include <vector>

namespace VX::HWL2::TESTING
{

class TestDeviceMap;

/// A map handler of the test device (`TestDeviceMap`) for tests and benchmarks of the mapping engine.
///
/// It stands in for the device, focus, template and configuration operations that the engine leaves to
/// other layers: device and focus reports only store the state, template selection switches the
/// current template under the write lock and resubscribes to host MIDI, page stepping and
/// configuration calls are counted. It records every update request (under the lock that the engine
/// holds when it asks) and lets a test describe page-set buttons and capacitive touch switches.
class TestMapHandler : public MapHandler
{
public:
    explicit TestMapHandler(ControllerBase* controller, unsigned sections = 1);

    ControllerMap* createNewItem() override;

    void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) override;
    void onFloatPropertyChanged(std::uint32_t id, float value) override;
    void onDeviceEvent(bool present) override;
    void onFocusEvent(bool focus) override;
    void onConnectionStateChanged(bool connected, bool update) override;
    bool loadDefaultConfiguration() override;
    void saveDefaultConfiguration() const override;
    void syncDefaultConfiguration() override;

    void selectTemplate(unsigned long index, bool notify) override;
    void selectPreviousTemplate(bool notify) override;
    void selectNextTemplate(bool notify) override;
    void selectPreviousPage(unsigned set, bool notify) override;
    void selectNextPage(unsigned set, bool notify) override;

    unsigned getNumDeviceSections() const override { return m_nSections; }
    bool isCapacitiveTouch(unsigned switchIndex) const override;
    bool getElementPageSetNavigationInfos(ControlType type, unsigned controlIndex,
                                          PageSetNavigation& info) const override;
    void updateController(const tUpdateData& data) override;

    /// Appends a new test template under the write lock; returns its index.
    unsigned long addTemplate();
    /// Template `index` (the caller makes sure no other thread changes the list meanwhile).
    TestDeviceMap& getTemplate(unsigned long index);
    std::size_t getTemplateCount() const { return m_vecMaps.size(); }
    /// Device present and focus held, as after a connection.
    void setActive(bool present, bool focus);
    void setPageSetButton(unsigned switchIndex, const PageSetNavigation& info);
    void setCapacitiveTouchSwitch(unsigned switchIndex);
    using IMapDeviceNavigationSupport::registerControlForMode;
    unsigned getLastProcessedControl() const { return m_nLastProcessedControl.load(); }
    /// The templates changed since the last save, as an edit of values marks them.
    void markModified() { m_nModificationState.store(eUpdateValues); }

    /// Update requests in order (read while no batch runs).
    std::vector<tUpdateData> m_vecUpdates;
    /// Optional action inside `updateController` (runs under the engine's lock).
    std::function<void()> m_fnOnUpdate;
    std::atomic<int> m_nNextPage{0}, m_nPreviousPage{0}, m_nNextTemplate{0}, m_nPreviousTemplate{0};
    mutable std::atomic<int> m_nSaves{0};

private:
    unsigned m_nSections;
    std::map<unsigned, PageSetNavigation> m_mapPageSetButtons;
    std::vector<unsigned> m_vecTouchSwitches;

protected:
    /// Only its handle deletes it.
    ~TestMapHandler() override = default;
};

} // namespace VX::HWL2::TESTING
