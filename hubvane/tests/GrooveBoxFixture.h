#pragma once

// A groove-box server on a virtual device for its tests: built without a map handler and without an
// instance-mode client (only the sleep client), with a recording stand-in "Mapping" client of type 'SMap'
// that takes the focus in MIDI mode, and an application "App" that can take the device.
#include "ModelServerFixture.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/GrovelleHIDController.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/ProtocolTypes.h"

#include <memory>

namespace GrooveBoxFixtureHelpers
{

using namespace ModelServerFixtureHelpers;
using tEntries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

template <class TModel>
class GrooveBoxFixture : public ModelServerFixture
{
protected:
    void TearDown() override
    {
        m_pModel.reset();
        ModelServerFixture::TearDown();
    }
    /// Plugs the device under `serial` and attaches a new server with the stand-in clients.
    void build(const char* serial = "GB-1")
    {
        rig().plug(TModel::s_nProductId, serial);
        m_pModel = VX::HWL2::SERVER::makeController<TModel>(
            VX::HWL2::SERVER::GrovelleHIDController::tMapHandlerMaker(),
            VX::HWL2::SERVER::GrovelleHIDController::tInstanceClientMaker());
        rig().attach(m_pModel);
        m_nMapping = clients().addClient(m_pModel, VX::HWL2::eClientRoleServiceMapping, "Mapping");
        m_nApp = clients().addClient(m_pModel, VX::HWL2::eClientRolePrimary, "App");
    }
    /// Builds, connects and lets the application take the device.
    void buildWithApplication()
    {
        build();
        ASSERT_TRUE(rig().connect());
        acquire(m_nApp);
        ASSERT_EQ(clients().focusName(*m_pModel), "App");
        clients().clearMessages();
    }
    /// The device tells each display driver its size and pixel format in feature report 0xF8 + display.
    void setDisplayGeometry(unsigned count, unsigned width, unsigned height, std::uint8_t format)
    {
        for (unsigned display = 0; display < count; ++display)
            rig().setFeatureReport(std::uint8_t(0xF8 + display),
                                   {std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
                                    std::uint8_t(height >> 8), 0, format, 0, 80, 50, 0});
    }
    /// The switch entries of every 'sN' the client `key` received, in order.
    tEntries switchesSeenBy(std::uint64_t key)
    {
        tEntries all;
        for (const Bytes& bytes : clients().getMessagesOf(key, VX::HWL2::MsgSwitchesChanged::s_nCode))
            for (const auto& entry : switchesOf(bytes))
                all.push_back(entry);
        return all;
    }
    /// The (pad, type) entries and values of every 'PN' the client `key` received.
    std::vector<VX::HWL2::PadEvent> padsSeenBy(std::uint64_t key)
    {
        std::vector<VX::HWL2::PadEvent> all;
        for (Bytes bytes : clients().getMessagesOf(key, VX::HWL2::MsgPadsChanged::s_nCode))
        {
            VX::HWL2::Message view(bytes.data(), bytes.size());
            const VX::HWL2::MsgPadsChanged record(view);
            for (std::uint32_t i = 0; record.isConsistent() && i < record.getEntryCount(); ++i)
                all.push_back(record.getEntry(i));
        }
        return all;
    }
    /// An input report `id` of `size` data bytes with the given switch bits from data byte `offset`.
    bool pushSwitches(std::initializer_list<std::uint32_t> switches, std::size_t size, std::size_t offset = 0,
                      std::uint8_t id = 1)
    {
        Bytes report(size + 1, 0);
        report[0] = id;
        for (std::uint32_t s : switches)
            report[1 + offset + s / 8] |= std::uint8_t(1u << (s % 8));
        return rig().pushInput(report);
    }
    /// The transport client is the stand-in mapping client, and the application asks for transport.
    void openTransportPath()
    {
        // The service's client list keeps the kind that 'IsT' sets; this manager's clients change it here.
        VX::HWL2::SERVER::ClientProperties properties;
        ASSERT_TRUE(clients().getControllerClientProperties(m_pModel.get(), m_nApp, properties));
        properties.m_nKindFlag = 1;
        m_pModel->onClientPropertiesChanged(m_nApp, properties);
        m_pModel->setMIDITransportEnabled(true);
        ASSERT_EQ(m_pModel->getTransportClientKey(), m_nMapping);
        ASSERT_TRUE(m_pModel->needsTransportProcessing());
    }
    std::uint32_t property(const char (&id)[5])
    {
        std::uint32_t value = 0xDEAD;
        EXPECT_TRUE(m_pModel->getUIntProperty(VX::HWL2::makeFourCC(id), value)) << id;
        return value;
    }

    std::shared_ptr<TModel> m_pModel;
    std::uint64_t m_nMapping = 0;
    std::uint64_t m_nApp = 0;
};

} // namespace GrooveBoxFixtureHelpers
