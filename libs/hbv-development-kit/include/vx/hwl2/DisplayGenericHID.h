#pragma once

#include "vx/gp/Rect.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/USBDeviceInfo.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::HWL2
{
class HIDDevice;
class USBDeviceFilter;
class XMOSDevice;
} // namespace VX::HWL2

namespace VX::HWL2::Display
{

namespace Bulk
{
struct Request;
} // namespace Bulk

/// One display behind the HID interface of a device: its settings travel in feature report 0xF8 + index
/// (read from the device at initialisation and written back whole on every change), its pixels in output
/// reports 0xE0 + index of at most 256 pixel bytes (240 on the Sonavex Trelkin keyboards), rectangle by
/// rectangle. Colour displays may instead take their pixels as compressed bulk updates over pipe 2 of the
/// device's vendor interface, found by the HID device's serial number and shared by the device's further
/// displays. Without a HID device every operation only changes the stored state.
///
/// The service draws a display from more than one thread (the update thread's screens, the sleep
/// picture on the input thread, a client's draw messages on its port's thread, settings from requests):
/// one lock of the display guards its settings report, its output report and bulk buffer, and is held
/// until the reports or the bulk transfer made from them went out, so that no frame is torn.
class GenericHID
{
public:
    /// Feature report bytes after the id.
    enum eFeatureByte : std::uint32_t
    {
        eFeatureWidth = 0,
        eFeatureHeight = 2,
        eFeatureFormat = 5,
        eFeatureBacklight = 7,
        eFeatureContrast = 8,
        eFeatureInverted = 9,
        eFeatureSize = 10,
    };
    static constexpr std::uint32_t s_nHeaderSize = 8;
    /// The most backlight and contrast levels.
    static constexpr unsigned int s_nMaxLevel = 100;
    /// The largest display (in pixels) for which a bulk buffer is made; the device reports the size.
    static constexpr std::uint32_t s_nMaxBulkPixels = 2048 * 2048;
    /// The vendor interface of the bulk path: its subclass, and the pipe taken from it.
    static constexpr std::uint8_t s_nBulkSubclass = 189;
    /// The pause before the second search for the bulk interface.
    static constexpr unsigned int s_nBulkSearchRetryMs = 500;

    explicit GenericHID(unsigned char index);
    ~GenericHID();
    GenericHID(const GenericHID&) = delete;
    GenericHID& operator=(const GenericHID&) = delete;

    /// Before the display is shared between threads.
    void connectToDevice(HIDDevice* device) { m_pDevice = device; }
    /// Reads the feature report, fixes the most pixel bytes per report and makes the output report, or with
    /// a bulk interface the bulk buffer.
    void initialize();
    /// With a partner (a further display of the same device) shares the partner's connected bulk interface;
    /// without one searches the device's vendor interface by the HID device's serial number (a second time
    /// after 500 ms when the first search finds none). Then `initialize`. Runs synchronously.
    void initializeWithBulkInterface(GenericHID* partner);
    /// The device search's callback: connects the candidate as the bulk interface when its serial number is
    /// `serial` and its vendor interface opens.
    void connectToBulkDevice(const std::string& serial, const USBDeviceOSHandle& handle,
                             const USBDeviceFilter& filter);
    /// Disconnects an owned bulk interface, forgets a shared one and frees the bulk buffer.
    void disconnectBulkInterface();
    bool isBulkInterfaceAvailable() const;
    /// Writes prepared bulk requests to the bulk pipe in one transfer; false without a bulk interface.
    bool bulkRequest(const Bulk::Request* request, unsigned long size);

    /// Backlight levels above 100 are taken as 100.
    void setBacklight(unsigned int value);
    void setContrast(unsigned int value);
    void setInverted(bool inverted);
    /// Stores a backlight level in the feature report without sending it.
    void storeBacklight(unsigned int value);

    unsigned char getIndex() const { return m_nIndex; }
    unsigned int getWidth() const;
    unsigned int getHeight() const;
    unsigned int getDataFormat() const;
    unsigned int getBacklight() const;
    unsigned int getContrast() const;
    bool isInverted() const;
    std::uint32_t getMaxPixelBytes() const;

    /// Draws the rectangle of `picture` (display coordinates) in the display's format: over the bulk
    /// interface when there is one (only units that differ from `previous` are sent), else in HID reports.
    void draw(const UIA::Picture& picture, const GP::Rect& rect, const UIA::Picture* previous);
    /// Sends bytes a client encoded, row by row: `size` / `height` bytes per row, whole rows per report.
    /// Nothing is sent when a row does not fit into one report or the data is shorter than its rows.
    void sendReportData(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                        const unsigned char* data, unsigned int size);

private:
    using tLock = std::lock_guard<std::mutex>;

    // Below, the caller holds the display's lock.
    unsigned int featureWidth() const;
    unsigned int featureHeight() const;
    unsigned int featureFormat() const { return m_aFeature.getPayload()[eFeatureFormat]; }
    void storeBacklightLocked(unsigned int value);
    /// The bulk interface shared with a further display.
    std::shared_ptr<XMOSDevice> getBulkDevice() const;
    void initializeLocked();
    void sendFeature();
    bool clipToDisplay(GP::Rect& rect) const;
    void drawBulk(const UIA::Picture& picture, const GP::Rect& rect, const UIA::Picture* previous);
    void drawHID(const UIA::Picture& picture, const GP::Rect& rect);
    void drawHIDMonoCol(const UIA::Picture& picture, GP::Rect rect);
    void drawHIDMonoRow(const UIA::Picture& picture, GP::Rect rect);
    /// The widest strip of at most `units` units of `unitBytes` bytes that fits into one report.
    std::uint32_t stripWidth(std::uint32_t units, std::uint32_t unitBytes) const;
    /// Fills the header and sends the output report.
    void sendReport(unsigned int x, unsigned int y, unsigned int width, unsigned int height);

    unsigned char m_nIndex;
    mutable std::mutex m_mtx;
    HIDDevice* m_pDevice = nullptr;
    HIDReport::tPtr m_pOutputReport;
    /// The vendor interface; a further display of the device shares display 0's.
    std::shared_ptr<XMOSDevice> m_pBulkDevice;
    bool m_bOwnsBulkDevice = false;
    /// Window request, pixel data and end request of one bulk update; 4-byte aligned.
    std::unique_ptr<std::uint32_t[]> m_pBulkBuffer;
    std::size_t m_nBulkBufferSize = 0;
    HIDReport m_aFeature;
    std::uint32_t m_nMaxPixelBytes = 0;
};

} // namespace VX::HWL2::Display
