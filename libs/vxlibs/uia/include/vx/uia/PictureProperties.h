#pragma once

#include <cstdint>

namespace VX::GP
{
class Stream;
}

namespace VX::UIA
{

/// The metadata of a picture: alpha flag, animation frames and nine-slice borders.
class PictureProperties
{
public:
    enum eOrientation : std::uint32_t
    {
        eVertical = 1,   ///< frames stacked top to bottom
        eHorizontal = 2, ///< frames side by side, left to right
    };

    enum eResizeFlags : std::uint32_t
    {
        eVertResizable = 0x1, ///< top and bottom borders fixed, the band between them repeated
        eHorzResizable = 0x2, ///< left and right borders fixed
    };

    PictureProperties() = default;
    virtual ~PictureProperties() = default;

    virtual void setAlphaChannel(bool alpha);
    virtual void setHorizontalAnimation(bool horizontal);
    virtual void setAnimationOrientation(eOrientation orientation);
    virtual void setNumAnimations(unsigned count);
    virtual void setVertResizable(bool resizable);
    virtual void setHorzResizable(bool resizable);
    virtual void setFixedTop(int pixels);
    virtual void setFixedBottom(int pixels);
    virtual void setFixedLeft(int pixels);
    virtual void setFixedRight(int pixels);
    /// Reads the 33-byte properties record (the version word is read and ignored); always true.
    virtual bool read(GP::Stream& stream);
    /// Writes the 33-byte properties record with version 1; always true.
    virtual bool write(GP::Stream& stream);
    /// Called after every setter; empty here.
    virtual void propertiesChanged() {}

    bool hasAlphaChannel() const { return m_bAlphaChannel; }
    eOrientation getAnimationOrientation() const { return m_nAnimationOrientation; }
    std::uint32_t getNumAnimations() const { return m_nNumAnimations; }
    std::uint32_t getResizeFlags() const { return m_nResizeFlags; }
    int getFixedTop() const { return m_nFixedTop; }
    int getFixedBottom() const { return m_nFixedBottom; }
    int getFixedLeft() const { return m_nFixedLeft; }
    int getFixedRight() const { return m_nFixedRight; }

protected:
    bool m_bAlphaChannel = false;
    eOrientation m_nAnimationOrientation = eVertical;
    std::uint32_t m_nNumAnimations = 0;
    std::uint32_t m_nResizeFlags = 0;
    std::int32_t m_nFixedTop = 0;
    std::int32_t m_nFixedBottom = 0;
    std::int32_t m_nFixedLeft = 0;
    std::int32_t m_nFixedRight = 0;
};

} // namespace VX::UIA
