#pragma once

// A Trelkin model with colour displays (V3, R6, R9) on its rig: its flash and version preset, the bulk
// interface of its displays plugged, the sleep pictures made, a test map handler as its mapping client.
#include "ModelServerFixture.h"
#include "vx/hbv1/testing/LCDRecorder.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/hwl2/testing/TestResources.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DisplayDeckFixtureHelpers
{

using namespace ModelServerFixtureHelpers;

/// Writes a little-endian word into a block.
inline void putWord(Bytes& block, std::size_t offset, std::uint16_t value)
{
    block[offset] = std::uint8_t(value);
    block[offset + 1] = std::uint8_t(value >> 8);
}

inline std::uint16_t wordAt(const Bytes& block, std::size_t offset)
{
    return std::uint16_t(block[offset] | (block[offset + 1] << 8));
}

/// `TModel` the server; `kPictures` the sleep picture of each display.
template <class TModel>
class DisplayDeckFixture : public ModelServerFixture
{
protected:
    static constexpr std::uint32_t kApp = VX::HWL2::SERVER::ControllerBase::eModeApplication;
    static constexpr std::uint32_t kMidi = VX::HWL2::SERVER::ControllerBase::eModeMidi;

    void TearDown() override
    {
        m_pModel.reset();
        m_pLCD.reset();
        ModelServerFixture::TearDown();
    }
    /// A fresh rig, as after a restart of the service.
    void restart()
    {
        m_pModel.reset();
        m_pLCD.reset();
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::HIDModelRig>();
    }
    /// Plugs the device (with `version`) and its bulk interface; `reports` are preset feature reports.
    void plug(std::uint16_t version, const std::vector<std::pair<std::uint8_t, Bytes>>& reports = {})
    {
        rig().plug(TModel::s_nProductId, "DECK-1", version);
        // Each display's settings report: 480 x 272, format 96, backlight 80, contrast 60.
        for (std::uint8_t display = 0; display < displayCount(); ++display)
            rig().setFeatureReport(std::uint8_t(0xF8 + display),
                                   {0xE0, 0x01, 0x10, 0x01, 0, 96, 0, 80, 60, 0});
        for (const auto& [id, bytes] : reports)
            rig().setFeatureReport(id, bytes);
        m_pLCD = std::make_unique<VX::HBV1::TESTING::LCDRecorder>(
            rig(), 480, 272, VX::HWL2::Display::eDataFormatCompressedRGB565, displayCount());
        m_pLCD->plugBulkInterface(TModel::s_nProductId, "DECK-1");
    }
    /// The model with a test map handler, attached to the rig; the lock for application off.
    template <class TMaker>
    void attach(TMaker maker)
    {
        m_pModel = VX::HWL2::SERVER::makeController<TModel>(maker);
        rig().attach(m_pModel);
        m_nSetter = clients().addClient(m_pModel, VX::HWL2::makeFourCC("Tset"), "Settings");
        ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, 0});
    }
    unsigned displayCount() const { return TModel::s_nProductId == 0x1400 ? 1u : 2u; }

    /// Input report 1 of `size` data bytes with these switches down (switch bits from data byte `first`)
    /// and `extra` bytes placed at their data offsets.
    bool pushSwitches(std::size_t size, std::size_t first, std::initializer_list<std::uint32_t> down,
                      std::initializer_list<std::pair<std::size_t, std::uint8_t>> extra = {})
    {
        Bytes report(size + 1, 0);
        report[0] = 1;
        for (std::uint32_t s : down)
            report[1 + first + s / 8] |= std::uint8_t(1u << (s % 8));
        for (const auto& [offset, value] : extra)
            report[1 + offset] = value;
        return rig().pushInput(report);
    }
    /// An application that took the device.
    std::uint64_t addApplication()
    {
        const std::uint64_t app = clients().addClient(m_pModel, VX::HWL2::eClientRolePrimary, "App");
        acquire(app);
        return app;
    }
    /// The (id, value) pairs of the 'VNf' notifications the client `key` received.
    std::vector<std::pair<std::string, std::uint32_t>> notificationsOf(std::uint64_t key)
    {
        std::vector<std::pair<std::string, std::uint32_t>> all;
        for (Bytes bytes : clients().getMessagesOf(key, VX::HWL2::eMsgUIntPropertyChanged))
        {
            VX::HWL2::Message view(bytes.data(), bytes.size());
            const std::uint32_t id = view.readU32(16);
            const std::string text{char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
            all.emplace_back(text, view.readU32(20));
        }
        return all;
    }
    template <std::size_t N>
    std::uint32_t property(const char (&id)[N])
    {
        std::uint32_t value = 99;
        EXPECT_TRUE(m_pModel->getUIntProperty(VX::HWL2::makeFourCC(id), value)) << id;
        return value;
    }
    template <std::size_t N>
    bool setProperty(const char (&id)[N], std::uint32_t value)
    {
        return m_pModel->setUIntProperty(VX::HWL2::makeFourCC(id), value);
    }
    /// A handler maker for the models whose maker takes only the controller.
    static VX::HWL2::MapHandler::tHandle<VX::HWL2::MapHandler>
    testHandler(VX::HWL2::ControllerBase* controller)
    {
        return VX::HWL2::MapHandler::make<VX::HWL2::TESTING::TestMapHandler>(controller);
    }

    VX::HWL2::TESTING::TestResources m_aResources;
    std::shared_ptr<TModel> m_pModel;
    std::unique_ptr<VX::HBV1::TESTING::LCDRecorder> m_pLCD;
    std::uint64_t m_nSetter = 0;
};

} // namespace DisplayDeckFixtureHelpers
