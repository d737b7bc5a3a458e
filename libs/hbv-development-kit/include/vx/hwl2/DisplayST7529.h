#pragma once

#include "vx/hwl2/LCDControllerTypes.h"

#include <cstdint>
#include <initializer_list>

namespace VX::HWL2::Display
{

/// The ST7529 controller of a 255 x 64 gray-level display on a legacy-driver device, programmed through
/// the device's long display transfers. The volume and scan mode last sent are kept so that unchanged
/// values cost no transfer. Without a connected device every operation only changes the stored state.
class ST7529
{
public:
    enum eDataScanDirection : std::uint32_t
    {
        eScanDirectionNormal = 0,
    };
    enum eDataPixelArrangement : std::uint32_t
    {
        ePixelArrangementNormal = 0,
    };
    enum eDataScanMode : std::uint32_t
    {
        /// Three pixels of 5 bits in two bytes.
        eScanModeThreeInTwo = 1,
        /// One byte per pixel.
        eScanModeBytePerPixel = 2,
    };

    static constexpr unsigned s_nClearBytes = 64 * 170;

    void connectToDevice(FX2Device* device, unsigned char displaySelect);
    /// The electronic volume follows the revision (2 and above, or 0 and 1).
    void setRevision(unsigned short revision);
    void initialize(bool reset);
    void setDataScanParameters(eDataScanDirection direction, eDataPixelArrangement arrangement,
                               eDataScanMode mode);
    void clear();
    float getContrast() const { return m_fContrast; }
    void setContrast(float contrast);
    void setInverted(bool inverted);
    bool isInverted() const { return m_bInverted; }
    unsigned int getVolume() const { return m_nVolume; }
    /// One byte per pixel; columns count units of 3 pixels, inclusive columns and lines.
    void draw(unsigned int column0, unsigned int line0, unsigned int column1, unsigned int line1,
              const unsigned char* data, unsigned int size);
    /// Three pixels in two bytes.
    void draw(unsigned int column0, unsigned int line0, unsigned int column1, unsigned int line1,
              const unsigned short* data, unsigned int size);

    /// Widens the rectangle to units of 3 pixels (at least two); `size` the bytes of its data in `mode`.
    static void calcDrawDataParams(eDataScanMode mode, GP::Rect& rect, unsigned int& size);
    /// Gray-level data of the rectangle in `mode`; false when it does not fit `size` or lies outside.
    static bool renderDrawData(eDataScanMode mode, const UIA::Picture& picture, unsigned int channel,
                               const GP::Rect& rect, unsigned char* data, unsigned int size);

private:
    bool isConnected() const;
    void command(unsigned char code);
    void command(unsigned char code, std::initializer_list<unsigned char> parameters);
    void sendVolume();
    void selectScanMode(eDataScanMode mode);
    void drawBytes(unsigned int column0, unsigned int line0, unsigned int column1, unsigned int line1,
                   const unsigned char* data, unsigned int size, eDataScanMode mode);
    static unsigned int volumeFor(unsigned short revision, float contrast);

    unsigned char m_nDisplaySelect = 0;
    unsigned short m_nRevision = 2;
    FX2Device* m_pDevice = nullptr;
    unsigned int m_nVolume = 175;
    float m_fContrast = 0.5f;
    bool m_bInverted = false;
    unsigned int m_nScanDirection = 0;
    unsigned int m_nPixelArrangement = 0;
    unsigned int m_nScanMode = eScanModeThreeInTwo;
};

} // namespace VX::HWL2::Display
