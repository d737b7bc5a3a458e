/*
 * Ties a connection's callbacks to a guard, so that its owner can shut them off before it goes
 * away. Establishing wraps both handlers in `guard->run` and puts the connection in the owner's
 * slot; stopping closes the guard first, then empties the slot and resets the connection.
 */
#include "vx/hwl2/CallbackGuard.h"

#include "vx/hwl2/IPCConnection.h"

namespace VX::HWL2::DETAIL
{

std::pair<Connection::tMessageHandler, Connection::tDroppedCallback>
guardedHandlers(const std::shared_ptr<CallbackGuard>& guard, Connection::tMessageHandler onMessage,
                Connection::tDroppedCallback onDropped)
{
    Connection::tMessageHandler message =
        [guard, onMessage = std::move(onMessage)](std::uint64_t id, Message& record)
    { return guard->run([&] { return onMessage(id, record); }, false); };
    // The result is of no use here; the inner lambda returns true only to give `run` a value, as
    // the message handler does.
    Connection::tDroppedCallback dropped = [guard, onDropped = std::move(onDropped)](std::uint64_t id)
    {
        guard->run(
            [&]
            {
                onDropped(id);
                return true;
            },
            false);
    };
    return {std::move(message), std::move(dropped)};
}

bool establishGuardedConnection(const std::shared_ptr<CallbackGuard>& guard, std::mutex& mtx,
                                std::shared_ptr<Connection>& slot, std::shared_ptr<Connection> connection,
                                MsgDeviceConnectBase& request, Connection::tMessageHandler onMessage,
                                Connection::tDroppedCallback onDropped, bool midi)
{
    if (!connection)
        connection = std::make_shared<IPCConnection>();
    {
        // The slot is filled before the handshake, so a stop on another thread can find and reset
        // a connection still being established.
        std::lock_guard<std::mutex> lock(mtx);
        slot = connection;
    }
    auto handlers = guardedHandlers(guard, std::move(onMessage), std::move(onDropped));
    return connection->establish(request, std::move(handlers.first), std::move(handlers.second), midi);
}

void stopGuardedConnection(CallbackGuard& guard, std::mutex& mtx, std::shared_ptr<Connection>& slot)
{
    // A handler may still run on a thread whose connection was released inside it: waited for here.
    guard.close();
    std::shared_ptr<Connection> connection;
    {
        // Only the swap needs the lock. The reset may wait for a thread that wants the same mutex,
        // so it follows outside; a second stop finds the slot empty.
        std::lock_guard<std::mutex> lock(mtx);
        connection.swap(slot);
    }
    // Stops the notification loop (joined unless this is its own thread).
    if (connection)
        connection->reset();
}

} // namespace VX::HWL2::DETAIL
