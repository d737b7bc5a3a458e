#pragma once

// A model controller on its rig, with a fresh preferences folder and the service's registry open.
#include "TestRequest.h"
#include "vx/gp/Registry.h"
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/hbv1/testing/ModelRig.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MsgControlEvents.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace ModelServerFixtureHelpers
{

using Bytes = std::vector<std::uint8_t>;

using HubvaneTest::Request;

/// The (switch, state) entries of an 'sN' record.
inline std::vector<std::pair<std::uint32_t, std::uint32_t>> switchesOf(Bytes bytes)
{
    VX::HWL2::Message view(bytes.data(), bytes.size());
    const VX::HWL2::MsgSwitchesChanged record(view);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
    for (std::uint32_t i = 0; record.isConsistent() && i < record.getEntryCount(); ++i)
        entries.emplace_back(record.getEntry(i).m_nIndex, record.getEntry(i).m_nState);
    return entries;
}

/// `TRig` is the device layer's rig: `HIDModelRig` or `FX2ModelRig`.
template <class TRig>
class ModelServerFixtureOn : public VX::GP::Testing::PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        ASSERT_TRUE(VX::GP::Registry::init("Controller Settings", "Controller Settings"));
    }
    void TearDown() override
    {
        // The controller writes its preferences while the registry is still open.
        m_pRig.reset();
        PreferencesFixture::TearDown();
    }

    TRig& rig() { return *m_pRig; }
    VX::HBV1::TESTING::FakeClientManager& clients() { return m_pRig->getClients(); }

    /// A request of the client `key`; the word at `offset` afterwards.
    std::uint32_t ask(std::uint64_t key, std::uint32_t code, std::initializer_list<std::uint32_t> words,
                      std::uint32_t offset = 20)
    {
        Request request(code, words);
        EXPECT_TRUE(clients().request(key, request));
        return request.readU32(offset);
    }
    /// The data of every feature report of this id written to the device so far, oldest first.
    std::vector<Bytes> featureWrites(std::uint8_t id)
    {
        std::vector<Bytes> writes;
        for (const auto& write : rig().getBus().getWrites(rig().getHandle()))
        {
            if (write.nKind == VX::HWL2::TESTING::tVirtualWrite::eFeatureReport && write.nTarget == id)
                writes.push_back(write.collBytes);
        }
        return writes;
    }
    /// The switch entries of every 'sN' the client `key` received.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> switchesSeenBy(std::uint64_t key)
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> all;
        for (Bytes bytes : clients().getMessagesOf(key, VX::HWL2::MsgSwitchesChanged::s_nCode))
            for (const auto& entry : switchesOf(bytes))
                all.push_back(entry);
        return all;
    }
    /// The client takes the device ('CC' as a user).
    void acquire(std::uint64_t key)
    {
        Request request(VX::HWL2::eMsgRequestController, {VX::HWL2::eControllerRequestUser});
        EXPECT_TRUE(clients().request(key, request));
    }

    std::unique_ptr<TRig> m_pRig = std::make_unique<TRig>();
};

/// The HID models' fixture, a class of its own so that derived fixtures name it.
class ModelServerFixture : public ModelServerFixtureOn<VX::HBV1::TESTING::HIDModelRig>
{
};

/// A legacy-driver model on the simulated driver, with a fresh preferences folder and the service's
/// registry open. The test's controller goes in `m_pController`; it is released before the rig.
class FX2ModelServerFixture : public ModelServerFixtureOn<VX::HBV1::TESTING::FX2ModelRig>
{
protected:
    void TearDown() override
    {
        m_pController.reset();
        ModelServerFixtureOn::TearDown();
    }
    /// A recording application that took the device ('CC' as a user).
    std::uint64_t addApplication()
    {
        const std::uint64_t key =
            clients().addClient(m_pController, VX::HWL2::makeFourCC("prmy"), "Application");
        Request request(VX::HWL2::eMsgRequestController, {VX::HWL2::eControllerRequestUser});
        EXPECT_TRUE(clients().request(key, request));
        return key;
    }

    std::shared_ptr<VX::HWL2::SERVER::ControllerBase> m_pController;
};

} // namespace ModelServerFixtureHelpers
