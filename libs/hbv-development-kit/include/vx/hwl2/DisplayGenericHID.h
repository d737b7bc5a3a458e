#pragma once

#include "vx/gp/Rect.h"
#include "vx/hwl2/HIDReport.h"

#include <cstdint>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::HWL2
{
class HIDDevice;
} // namespace VX::HWL2

namespace VX::HWL2::Display
{

/// One display behind the HID interface of a device: its settings travel in feature report 0xF8 + index
/// (read from the device at initialisation and written back whole on every change), its pixels in output
/// reports 0xE0 + index of at most 256 pixel bytes (240 on the Sonavex Trelkin keyboards), rectangle by
/// rectangle. Without a HID device every operation only changes the stored state.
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

    explicit GenericHID(unsigned char index);
    ~GenericHID();
    GenericHID(const GenericHID&) = delete;
    GenericHID& operator=(const GenericHID&) = delete;

    void connectToDevice(HIDDevice* device) { m_pDevice = device; }
    /// Reads the feature report, fixes the most pixel bytes per report and makes the output report.
    void initialize();

    void setBacklight(unsigned int value);
    void setContrast(unsigned int value);
    void setInverted(bool inverted);
    /// Stores a backlight level in the feature report without sending it.
    void storeBacklight(unsigned int value)
    {
        m_aFeature.getPayload()[eFeatureBacklight] = std::uint8_t(value);
    }

    unsigned char getIndex() const { return m_nIndex; }
    unsigned int getWidth() const;
    unsigned int getHeight() const;
    unsigned int getDataFormat() const { return m_aFeature.getPayload()[eFeatureFormat]; }
    unsigned int getBacklight() const { return m_aFeature.getPayload()[eFeatureBacklight]; }
    unsigned int getContrast() const { return m_aFeature.getPayload()[eFeatureContrast]; }
    bool isInverted() const { return m_aFeature.getPayload()[eFeatureInverted] != 0; }
    std::uint32_t getMaxPixelBytes() const { return m_nMaxPixelBytes; }

    /// Draws the rectangle of `picture` (display coordinates) in the display's format.
    void draw(const UIA::Picture& picture, const GP::Rect& rect, const UIA::Picture* previous);
    /// Sends bytes a client encoded, row by row: `size` / `height` bytes per row, whole rows per report.
    /// Nothing is sent when a row does not fit into one report or the data is shorter than its rows.
    void sendReportData(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                        const unsigned char* data, unsigned int size);

private:
    void sendFeature();
    bool clipToDisplay(GP::Rect& rect) const;
    void drawHID(const UIA::Picture& picture, const GP::Rect& rect);
    void drawHIDMonoCol(const UIA::Picture& picture, GP::Rect rect);
    void drawHIDMonoRow(const UIA::Picture& picture, GP::Rect rect);
    /// The widest strip of at most `units` units of `unitBytes` bytes that fits into one report.
    std::uint32_t stripWidth(std::uint32_t units, std::uint32_t unitBytes) const;
    /// Fills the header and sends the output report.
    void sendReport(unsigned int x, unsigned int y, unsigned int width, unsigned int height);

    unsigned char m_nIndex;
    HIDDevice* m_pDevice = nullptr;
    HIDReport::tPtr m_pOutputReport;
    HIDReport m_aFeature;
    std::uint32_t m_nMaxPixelBytes = 0;
};

} // namespace VX::HWL2::Display
