#pragma once

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/testing/FakeService.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestUnitController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace UnitRig
{

/// The test device's map handler with `Sections` device sections, built as the models build theirs.
template <unsigned Sections>
class UnitMapHandler : public VX::HWL2::TESTING::TestMapHandler
{
public:
    UnitMapHandler(VX::HWL2::ControllerBase* controller, unsigned deviceId)
        : TestMapHandler(controller, Sections), m_nDeviceId(deviceId)
    {
    }
    unsigned getDeviceID() const override { return m_nDeviceId; }
    /// Records, per save, whether the controller was still connected.
    void saveDefaultConfiguration() const override
    {
        const auto* controller = dynamic_cast<const VX::HWL2::Controller*>(getController());
        m_vecSavedConnected.push_back(controller != nullptr && controller->hasConnection());
        TestMapHandler::saveDefaultConfiguration();
    }

    mutable std::vector<bool> m_vecSavedConnected;

private:
    const unsigned m_nDeviceId;
};

/// A model base of a hardware model with `Units` units and `Sections` device sections over the test
/// device's map handler and a controller that talks to a (fake) service, built for a unit's id as the
/// models' own bases are; counts its set-ups and answers them with `m_bInitResult`.
template <unsigned Units, unsigned Sections = 1>
class UnitModel : public VX::IModelWithControllerAndMap<VX::Model, VX::TESTING::TestUnitController,
                                                        UnitMapHandler<Sections>, Sections>
{
public:
    explicit UnitModel(unsigned id)
        : VX::IModelWithControllerAndMap<VX::Model, VX::TESTING::TestUnitController, UnitMapHandler<Sections>,
                                         Sections>(VX::HWL2::ProductDB::eProductNone, id)
    {
    }

    bool init() override
    {
        ++m_nInits;
        return m_bInitResult;
    }
    std::uint32_t getUSBProductID() const override { return VX::TESTING::TestModel::kUSBProductID; }
    std::string getControllerName() const override { return "Test Device"; }
    unsigned getSupportedControllerDevices() const override { return Units; }
    void setDefaultAssignmentSelection() override { this->setAssignmentSelectionTo("Knob1"); }

    unsigned m_nInits = 0;
    bool m_bInitResult = true;

protected:
    ~UnitModel() override = default;
};

/// A fake service on main and client ports of the test's own, for units whose controllers really
/// connect.
class ServiceRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static std::atomic<int> s_nRun{0};
        m_optPortPrefix.emplace(
            "VXHW_PORT_PREFIX",
            ("vxmw" + std::to_string(::getpid()) + "u" + std::to_string(++s_nRun)).c_str());
        m_pService = std::make_unique<VX::HWL2::TESTING::FakeService>();
        ASSERT_TRUE(m_pService->start());
        m_nLiveControllers = VX::TESTING::TestUnitController::getLiveCount();
    }

    void TearDown() override
    {
        m_pService.reset();
        m_optPortPrefix.reset();
    }

    /// The requests of the client connected under the serial number with the code, in order.
    std::vector<VX::HWL2::TESTING::FakeService::tClientRequest> requestsOf(const std::string& serial,
                                                                           std::uint32_t code) const
    {
        std::vector<VX::HWL2::TESTING::FakeService::tClientRequest> found;
        for (auto& request : m_pService->getClientRequests())
            if (request.m_strClient == serial && request.m_nCode == code)
                found.push_back(request);
        return found;
    }

    /// Waits (at most 5 s) until the client connected under the serial number has sent `count` requests
    /// of the code: one-way requests reach the service after the sender went on.
    bool waitForRequests(const std::string& serial, std::uint32_t code, std::size_t count) const
    {
        return VX::GP::Testing::waitUntil([&] { return requestsOf(serial, code).size() >= count; });
    }

    /// The instance names the client connected under the serial number sent, in order.
    std::vector<std::string> namesOf(const std::string& serial) const
    {
        std::vector<std::string> names;
        for (auto& request : requestsOf(serial, VX::HWL2::eMsgSetInstanceName))
            names.push_back(request.m_strText);
        return names;
    }

    /// A controller connected to the fake service as the unit `serial`.
    VX::HWL2::Controller::tHandle<VX::TESTING::TestUnitController> connectedUnit(const std::string& serial)
    {
        auto controller = VX::HWL2::Controller::make<VX::TESTING::TestUnitController>();
        EXPECT_TRUE(
            controller->connect(serial, VX::HWL2::s_nApplicationCode, VX::HWL2::eClientRoleMidi, nullptr));
        return controller;
    }

    std::optional<VX::GP::Testing::ScopedEnv> m_optPortPrefix;
    std::unique_ptr<VX::HWL2::TESTING::FakeService> m_pService;
    int m_nLiveControllers = 0;
};

/// The service rig that keeps, for every request any client sent, its code and the words at offsets 16
/// and 20 (the service answers none of them itself).
class RecordingServiceRig : public ServiceRig
{
protected:
    struct tWords
    {
        std::uint32_t code;
        std::uint32_t word16;
        std::uint32_t word20;
    };

    void SetUp() override
    {
        ServiceRig::SetUp();
        m_pService->m_fnClientRequest = [this](VX::HWL2::Message& message)
        {
            std::lock_guard<std::mutex> lock(m_mtxWords);
            const std::uint32_t size = message.getPayloadSize();
            m_vecWords.push_back({message.getCode(), size >= 8 ? message.readU32(16) : 0u,
                                  size >= 12 ? message.readU32(20) : 0u});
            return false;
        };
    }

    /// Gives the model a controller of its class connected to the fake service as the unit `serial`.
    template <class Model>
    void connect(Model& model, const std::string& serial)
    {
        auto controller = VX::HWL2::Controller::make<typename Model::tController>();
        ASSERT_TRUE(
            controller->connect(serial, VX::HWL2::s_nApplicationCode, VX::HWL2::eClientRoleMidi, nullptr));
        model.setController(std::move(controller));
    }

    /// Waits for the `nth` request of the code and answers its words; fails the test without one.
    tWords waitFor(std::uint32_t code, std::size_t nth = 1)
    {
        std::vector<tWords> found;
        VX::GP::Testing::waitUntil(
            [&]
            {
                std::lock_guard<std::mutex> lock(m_mtxWords);
                found.clear();
                for (const tWords& words : m_vecWords)
                    if (words.code == code)
                        found.push_back(words);
                return found.size() >= nth;
            });
        EXPECT_GE(found.size(), nth) << "code " << code;
        return found.size() >= nth ? found[nth - 1] : tWords{0, 0, 0};
    }

    /// Gives the model's controller the focus (or takes it away) as the service does, and waits for it.
    template <class Model>
    void giveFocus(const Model& model, bool focus)
    {
        auto client = m_pService->getLastClient();
        ASSERT_TRUE(client);
        VX::HWL2::SimpleMessage<32> message(VX::HWL2::eMsgFocusState, 8);
        message.writeU32(16, focus ? VX::HWL2::s_nResultTrue : 0u);
        ASSERT_TRUE(client->sendMessage(message));
        ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return model.getController()->hasFocus() == focus; }));
    }

    /// The requests of the code that arrived so far.
    std::size_t countOf(std::uint32_t code)
    {
        std::lock_guard<std::mutex> lock(m_mtxWords);
        std::size_t count = 0;
        for (const tWords& words : m_vecWords)
            count += words.code == code ? 1u : 0u;
        return count;
    }

    std::mutex m_mtxWords;
    std::vector<tWords> m_vecWords;
};

} // namespace UnitRig
