#pragma once

// A map handler of the test device whose device, focus, template, page and configuration operations are
// the engine's own; it records update requests and notifications and marks itself modified the way
// the per-model handlers do.

#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/testing/TestDeviceMap.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace VX::HWL2::Testing
{

/// Final, so its own destructor stops the complete object: the tests keep it as a local.
class EditTestHandler final : public VX::HWL2::MapHandler
{
public:
    ~EditTestHandler() override { stop(); }

    explicit EditTestHandler(VX::HWL2::ControllerBase* controller = nullptr)
        : MapHandler(VX::HWL2::TESTING::TestDeviceMap::kTypeName, new VX::HWL2::TESTING::TestDeviceMap(),
                     controller)
    {
        m_fnTemplateChanged = [this](bool notify)
        {
            std::lock_guard<std::mutex> guard(m_mtxRecord);
            m_vecTemplateNotifications.push_back(notify);
        };
        m_fnPageChanged = [this](unsigned set, bool notify)
        {
            std::lock_guard<std::mutex> guard(m_mtxRecord);
            m_vecPageNotifications.emplace_back(set, notify);
        };
    }

    VX::HWL2::ControllerMap* createNewItem() override { return new VX::HWL2::TESTING::TestDeviceMap(); }

    void updateController(const tUpdateData& data) override
    {
        {
            std::lock_guard<std::mutex> guard(m_mtxRecord);
            m_vecUpdates.push_back(data);
        }
        // As the per-model handlers do: the first change since the last save is remembered.
        const std::uint32_t state = m_nModificationState.load();
        if ((state < 1 || state > 5) && data.m_eCause >= 1 && data.m_eCause <= 5)
            m_nModificationState.store(data.m_eCause);
    }

    unsigned getDeviceID() const override { return m_nDeviceId; }
    void setDeviceID(unsigned id) override { m_nDeviceId = id; }

    void saveDefaultConfiguration() const override
    {
        ++m_nSaves;
        MapHandler::saveDefaultConfiguration();
    }
    void syncDefaultConfiguration() override
    {
        ++m_nSyncs;
        MapHandler::syncDefaultConfiguration();
    }
    void writeControllerSpecific(VX::HWL2::XMLStreamWriter& out) const override
    {
        if (m_fnDuringWrite)
            m_fnDuringWrite();
        MapHandler::writeControllerSpecific(out);
    }

    void markModified() { m_nModificationState.store(eUpdateValues); }
    bool skipsPotiNavigation() const { return m_bSkipPotiNavigation.load(); }
    bool skipsEncoderNavigation() const { return m_bSkipEncoderNavigation.load(); }
    std::size_t getTemplateCount() const { return m_vecMaps.size(); }
    VX::HWL2::TESTING::TestDeviceMap& getTemplate(std::size_t index)
    {
        return static_cast<VX::HWL2::TESTING::TestDeviceMap&>(*m_vecMaps.at(index));
    }
    VX::HWL2::ControllerMap* getTemplatePointer(std::size_t index) { return m_vecMaps.at(index).get(); }

    std::vector<tUpdateData> takeUpdates()
    {
        std::lock_guard<std::mutex> guard(m_mtxRecord);
        std::vector<tUpdateData> updates;
        updates.swap(m_vecUpdates);
        return updates;
    }
    std::vector<bool> takeTemplateNotifications()
    {
        std::lock_guard<std::mutex> guard(m_mtxRecord);
        std::vector<bool> notifications;
        notifications.swap(m_vecTemplateNotifications);
        return notifications;
    }
    std::vector<std::pair<unsigned, bool>> takePageNotifications()
    {
        std::lock_guard<std::mutex> guard(m_mtxRecord);
        std::vector<std::pair<unsigned, bool>> notifications;
        notifications.swap(m_vecPageNotifications);
        return notifications;
    }

    mutable std::atomic<int> m_nSaves{0};
    std::atomic<int> m_nSyncs{0};
    /// Runs while the configuration document is written (the lock file is held then).
    std::function<void()> m_fnDuringWrite;

private:
    std::mutex m_mtxRecord;
    std::vector<tUpdateData> m_vecUpdates;
    std::vector<bool> m_vecTemplateNotifications;
    std::vector<std::pair<unsigned, bool>> m_vecPageNotifications;
    unsigned m_nDeviceId = 0;
};

} // namespace VX::HWL2::Testing
