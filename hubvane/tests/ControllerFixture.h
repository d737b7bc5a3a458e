/*
 * Runs focus and mode tests against the server's own client list, so a test checks what the
 * controller did to that list and not a copy of it. A test calls start first, which fills the
 * server and controller pointers that the helpers dereference. addClient then joins recording
 * clients through an in-process connection, and the lookups find them again by name. Each lookup
 * walks the list at the time of the call, so it shows the state after the last request.
 */
#pragma once

// A test model of the service controller on a real IPC server (as its client manager), with the built-in
// clients the test asks for and in-process stand-ins for applications.
#include "TestRequest.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/FakeDeviceManager.h"
#include "vx/hbv1/testing/TestServerController.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/InternalConnection.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/testing/TestMapHandler.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ControllerFixtureHelpers
{

using namespace std::chrono_literals;
using VX::HBV1::TESTING::RecordingClient;
using VX::HBV1::TESTING::TestServerController;
using VX::HWL2::Message;
using VX::HWL2::SimpleMessage;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::InternalConnection;
using Entry = VX::HWL2::SERVER::IPCServer::ClientEntry;

// The word for yes in focus and device state messages; the matching no is 0.
constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");
constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;
constexpr std::uint32_t kInst = ControllerBase::eModeInstance;
constexpr std::uint32_t kPrimary = VX::HWL2::eClientRolePrimary;
constexpr std::uint32_t kMidiRole = VX::HWL2::eClientRoleMidi;

using HubvaneTest::Request;

class ControllerFixture : public testing::Test
{
protected:
    void TearDown() override
    {
        for (const auto& client : m_vecClients)
            client->release();
        // Null when a test ends before it has a server. A test that shut the server down itself
        // gets here for a second call.
        if (m_pServer)
            m_pServer->shutdown();
    }

    /// Builds the server and the controller, registers the built-in clients and chooses the first focus.
    void start(const TestServerController::tBuiltIns& builtIns, bool connect = true,
               ControllerBase::eMode startupMode = ControllerBase::eModeApplication)
    {
        m_pServer = VX::HBV1::IPCServer::make(std::make_shared<VX::HBV1::TESTING::FakeDeviceManager>());
        m_pController = VX::HWL2::SERVER::makeController<TestServerController>("Test Model");
        m_pController->setBuiltIns(builtIns);
        m_pController->init();
        m_pController->setClientManager(m_pServer.get());
        // Skipped for the default mode because setStartupMode also saves the preferences, which
        // would show up among the recorded hooks.
        if (startupMode != ControllerBase::eModeApplication)
            m_pController->setStartupMode(startupMode);
        m_pController->registerInternalClientsFor(m_pController);
        if (connect)
        {
            // A failed ASSERT leaves start but not the calling test. It also needs a function that
            // returns void.
            ASSERT_TRUE(m_pController->connect(1));
        }
    }

    /// An in-process application client (direct unless queued), added at the end of the client list.
    std::shared_ptr<RecordingClient> addClient(std::uint32_t type, const std::string& name,
                                               bool queued = false, std::uint32_t midiMask = 0)
    {
        auto client = std::make_shared<RecordingClient>(type, name, midiMask);
        m_pServer->connectControllerClient(
            m_pController, client->getProperties(),
            std::make_shared<InternalConnection>(name, client, queued ? 1 : 0));
        // Kept so that TearDown can release the client.
        m_vecClients.push_back(client);
        return client;
    }

    /// The list entry whose client has this name.
    std::shared_ptr<Entry> entryOf(const std::string& name) const
    {
        // With two clients of one name, the one nearer the front is found.
        for (const auto& entry : m_pServer->getClientList())
        {
            if (entry->m_aProperties.m_strName == name)
                return entry;
        }
        return nullptr;
    }
    std::uint64_t keyOf(const std::string& name) const
    {
        auto entry = entryOf(name);
        // An unknown name gives 0, the value the transport client key also has when no client
        // holds that role.
        return entry ? entry->m_nKey : 0;
    }
    std::uint32_t idOf(const std::string& name) const
    {
        auto entry = entryOf(name);
        return entry ? entry->m_aProperties.m_nClientId : 0;
    }
    std::string focusName() const
    {
        for (const auto& entry : m_pServer->getClientList())
        {
            if (entry->m_nKey == m_pController->getFocusClientKey())
                return entry->m_aProperties.m_strName;
        }
        // No entry in the list holds the focus key.
        return "";
    }

    std::uint32_t askWord(RecordingClient& client, std::uint32_t code,
                          std::initializer_list<std::uint32_t> words, std::uint32_t offset = 20)
    {
        Request request(code, words);
        // The marker shows whether the handler wrote an answer: an untouched word reads back as
        // 0xDEADBEEF, not as a plausible 0. It is written after the request words, so the offset
        // must not lie on one of them.
        request.writeU32(offset, 0xDEADBEEF);
        EXPECT_TRUE(client.request(request));
        return request.readU32(offset);
    }

    VX::HWL2::TESTING::TestMapHandler& handler() const { return *m_pController->getTestMapHandler(); }

    // Null until start, or a test that builds its model by hand, sets both pointers.
    std::shared_ptr<VX::HBV1::IPCServer> m_pServer;
    std::shared_ptr<TestServerController> m_pController;
    std::vector<std::shared_ptr<RecordingClient>> m_vecClients;
};

/// Waits until the condition holds (2 s at most).
template <class tCondition>
bool eventually(tCondition&& condition)
{
    // Meant for effects that may arrive after the causing call has returned, such as the mapping
    // handler's focus. A timeout comes back as false.
    return VX::GP::Testing::waitUntil(std::forward<tCondition>(condition), 2s);
}

} // namespace ControllerFixtureHelpers
