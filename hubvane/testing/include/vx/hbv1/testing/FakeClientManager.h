#pragma once

#include "vx/hubvane/ClientManager.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{
class Connection;
}

namespace VX::HBV1::TESTING
{

/// A client manager for tests of model controllers, without ports: a list of clients per controller in
/// list order, the real built-in clients (on their in-process connections, whose requests go straight to
/// the controller) and stand-in clients of any type ("Slep", "SMap", "Midi", "prmy", "Inst") that only
/// record. Every message published to any client is recorded for that client, header included. Recipients
/// are collected under the list's lock and sent to after it is released, as the real manager does.
class FakeClientManager : public HWL2::SERVER::ClientManager
{
public:
    using tBytes = std::vector<std::uint8_t>;

    /// A recording stand-in client of `controller` at the end of its list; its key.
    std::uint64_t addClient(const std::shared_ptr<HWL2::SERVER::ControllerBase>& controller,
                            std::uint32_t type, const std::string& name, std::uint32_t flags = 0);
    /// Removes a client as the manager does when it leaves, telling the controller.
    void removeClient(std::uint64_t key);
    /// A request of the client `key` to its controller; false when it was not handled.
    bool request(std::uint64_t key, HWL2::Message& message);

    /// The key of the first client with this name (0: none).
    std::uint64_t keyOf(const std::string& name) const;
    /// How many clients have this name.
    std::size_t countOf(const std::string& name) const;
    /// The name of the focus client of `controller` (empty: none).
    std::string focusName(const HWL2::SERVER::ControllerBase& controller) const;
    std::vector<tBytes> getMessages(std::uint64_t key) const;
    std::vector<tBytes> getMessagesOf(std::uint64_t key, std::uint32_t code) const;
    void clearMessages();

    // ClientManager
    void connectControllerClient(std::shared_ptr<HWL2::SERVER::ControllerBase> controller,
                                 const HWL2::SERVER::ClientProperties& properties,
                                 std::shared_ptr<HWL2::SERVER::Connection> connection) override;
    void removeControllerClient(const HWL2::SERVER::ControllerBase* controller, std::uint64_t key) override;
    std::uint64_t findControllerClient(const HWL2::SERVER::ControllerBase* controller,
                                       const tPredicate& predicate) override;
    bool getControllerClientProperties(const HWL2::SERVER::ControllerBase* controller, std::uint64_t key,
                                       HWL2::SERVER::ClientProperties& out) override;
    void moveControllerClientTo(const HWL2::SERVER::ControllerBase* controller, std::uint64_t key,
                                eMoveMode mode) override;
    void publishMessageForController(const HWL2::SERVER::ControllerBase* controller, HWL2::Message& message,
                                     std::uint64_t onlyKey, std::uint64_t exceptKey) override;
    void onControllerInstancesChanged(const HWL2::SERVER::ControllerBase* controller) override;
    void onControllerRemoved(const HWL2::SERVER::ControllerBase* controller) override;
    void notifySubscribers(HWL2::Message& message) override;
    std::uint32_t getVersion() const override { return 2; }

    /// The 'DN+'/'DN-' records that subscribers would have received.
    std::vector<tBytes> getSubscriberMessages() const;
    /// Drops every client (their connections end after the lock is released).
    void clear();

private:
    struct tClient
    {
        std::uint64_t nKey = 0;
        HWL2::SERVER::ClientProperties aProperties;
        std::weak_ptr<HWL2::SERVER::ControllerBase> pController;
        const HWL2::SERVER::ControllerBase* pOwner = nullptr;
        std::shared_ptr<HWL2::SERVER::Connection> pConnection;
        std::vector<tBytes> collMessages;
    };

    std::shared_ptr<tClient> find(std::uint64_t key) const;
    std::uint64_t append(std::shared_ptr<tClient> client);

    mutable std::mutex m_mtx;
    std::vector<std::shared_ptr<tClient>> m_vecClients;
    std::vector<tBytes> m_vecSubscriberMessages;
    std::uint32_t m_nNextId = 1;
};

} // namespace VX::HBV1::TESTING
