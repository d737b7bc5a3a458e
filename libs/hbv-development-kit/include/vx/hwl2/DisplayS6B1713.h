#pragma once

#include "vx/hwl2/LCDControllerTypes.h"

#include <array>
#include <cstdint>

namespace VX::HWL2::Display
{

/// The S6B1713 controller of a 128 x 64 monochrome display on a legacy-driver device, programmed command
/// by command. A shadow of the display memory keeps unchanged 32-column blocks off the wire. Without a
/// connected device every operation only changes the stored state.
class S6B1713
{
public:
    static constexpr unsigned s_nWidth = 128;
    static constexpr unsigned s_nPages = 8;

    void connectToDevice(FX2Device* device) { m_pDevice = device; }
    void initialize(bool reset);
    void clear();
    /// `data` holds, page by page, the bytes of columns x0 to x1 (inclusive columns and pages).
    void draw(unsigned int x0, unsigned int page0, unsigned int x1, unsigned int page1,
              const unsigned char* data, unsigned int size);
    /// 0 to 1, as electronic volume 0 to 63.
    void setContrast(float contrast);
    void setInverted(bool inverted);
    unsigned int getContrastValue() const { return m_nContrast; }
    bool isInverted() const { return m_bInverted; }

    /// Whole 8-row pages of the rectangle; `size` the bytes of its page data.
    static void calcDrawDataParams(GP::Rect& rect, unsigned int& size);
    /// Page data with bright pixels set (top bit of `channel` 1); false when it does not fit `size`.
    static bool renderDrawData(const UIA::Picture& picture, unsigned int channel, const GP::Rect& rect,
                               unsigned char* data, unsigned int size);

private:
    bool isConnected() const;

    FX2Device* m_pDevice = nullptr;
    unsigned int m_nContrast = 35;
    bool m_bInverted = false;
    std::array<unsigned char, s_nWidth * s_nPages> m_aShadow{};
};

} // namespace VX::HWL2::Display
