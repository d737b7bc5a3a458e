#pragma once

#include "vx/uia/AppModule.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace VX::HWL2
{
class MessageReceivePort;
}

namespace VX::HBV1
{

class DeviceManager;
class IPCServer;

/// The service's application module: initialises the libraries, owns the main port, the device manager
/// and the IPC server, and opens the service to its clients.
class Hubvane1AppModule : public UIA::AppModule
{
public:
    /// Name of the service's well-known port.
    static constexpr const char* s_szMainPortName = "VXHWMainHandler";
    /// The preference domain of the service.
    static constexpr const char* s_szPreferenceRoot = "Controller Settings";

    Hubvane1AppModule() = default;
    ~Hubvane1AppModule() override;

    /// Libraries, trace settings, device manager, IPC server and the (not yet opened) main port.
    bool init() override;
    /// Releases the main port, the IPC server and the device manager, then the libraries.
    void deInit(bool initResult) override;

    /// Takes the main port's name, before anything else is started, so that a refused start touches no
    /// device and prints only its refusal; false, with the refusal and its reason traced, when the name
    /// cannot be taken.
    bool openMainPort();
    /// Opens the main port (unless `openMainPort` did), loads the devices, then serves the port; false when
    /// the port cannot be opened (nothing loaded then).
    bool startService();
    /// Stops and closes the main port, unloads the devices and clears the device manager's client manager.
    void stopService();

    const std::shared_ptr<HWL2::MessageReceivePort>& getMainPort() const { return m_pMainPort; }
    const std::shared_ptr<DeviceManager>& getDeviceManager() const { return m_pDeviceManager; }
    const std::shared_ptr<IPCServer>& getIPCServer() const { return m_pIPCServer; }

protected:
    /// The device manager the module runs: the service's, without model controllers in this build.
    virtual std::shared_ptr<DeviceManager> makeDeviceManager();

private:
    std::shared_ptr<HWL2::MessageReceivePort> m_pMainPort;
    std::shared_ptr<DeviceManager> m_pDeviceManager;
    std::shared_ptr<IPCServer> m_pIPCServer;
    bool m_bLibrariesUp = false;
};

/// Applies the service's trace preferences: "EnableTrace" (absent or 0: tracing stays off, values above 2
/// count as 2) and "TraceGroups" (";"-separated, empty pieces skipped; absent: the default groups).
void applyTraceSettings(std::optional<std::int32_t> enableTrace,
                        const std::optional<std::string>& traceGroups);

/// The program: command line, signal bridge, start-up, main loop and shutdown. `signalMask` has bit (n - 1)
/// set for every signal n that stops the service or asks for its status; `argc` and `argv` are main's
/// ("--help", "--version"). Returns the exit code: 0 after a stop by signal, 1 after a refused start or an
/// error, 2 for a command line it does not know.
int serviceMain(Hubvane1AppModule& module, std::uint32_t signalMask, int argc = 0,
                const char* const* argv = nullptr);

/// SIGHUP, SIGINT, SIGTERM (stop) and SIGUSR1 (status).
constexpr std::uint32_t s_nServiceSignalMask =
    (1u << (1 - 1)) | (1u << (2 - 1)) | (1u << (15 - 1)) | (1u << (10 - 1));

} // namespace VX::HBV1
