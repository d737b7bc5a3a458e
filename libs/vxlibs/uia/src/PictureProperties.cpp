/*
 * Holds the setters and the stream format of a picture's properties. Each setter stores its value
 * and then calls propertiesChanged, even when the value is the same as before. Reading and writing
 * share one fixed field order without tags, so a change to one side has to be made on the other.
 */
#include "vx/uia/PictureProperties.h"

#include "vx/gp/Stream.h"

namespace VX::UIA
{

void PictureProperties::setAlphaChannel(bool alpha)
{
    m_bAlphaChannel = alpha;
    propertiesChanged();
}

void PictureProperties::setHorizontalAnimation(bool horizontal)
{
    m_nAnimationOrientation = horizontal ? eHorizontal : eVertical;
    propertiesChanged();
}

void PictureProperties::setAnimationOrientation(eOrientation orientation)
{
    m_nAnimationOrientation = orientation;
    propertiesChanged();
}

void PictureProperties::setNumAnimations(unsigned count)
{
    m_nNumAnimations = count;
    propertiesChanged();
}

void PictureProperties::setVertResizable(bool resizable)
{
    // Clearing keeps only the horizontal bit, while setting leaves the other bits as they are.
    // With both bits set, clearing this one leaves eHorzResizable.
    m_nResizeFlags = resizable ? (m_nResizeFlags | eVertResizable) : (m_nResizeFlags & eHorzResizable);
    propertiesChanged();
}

void PictureProperties::setHorzResizable(bool resizable)
{
    m_nResizeFlags = resizable ? (m_nResizeFlags | eHorzResizable) : (m_nResizeFlags & eVertResizable);
    propertiesChanged();
}

void PictureProperties::setFixedTop(int pixels)
{
    m_nFixedTop = pixels;
    propertiesChanged();
}

void PictureProperties::setFixedBottom(int pixels)
{
    m_nFixedBottom = pixels;
    propertiesChanged();
}

void PictureProperties::setFixedLeft(int pixels)
{
    m_nFixedLeft = pixels;
    propertiesChanged();
}

void PictureProperties::setFixedRight(int pixels)
{
    m_nFixedRight = pixels;
    propertiesChanged();
}

bool PictureProperties::read(GP::Stream& stream)
{
    // The version is consumed but not evaluated; skipping the call would shift the fields after
    // it.
    stream.readU32(); // record version
    m_bAlphaChannel = stream.readU8() != 0;
    m_nAnimationOrientation = eOrientation(stream.readU32());
    m_nNumAnimations = stream.readU32();
    m_nResizeFlags = stream.readU32();
    m_nFixedTop = stream.readS32();
    m_nFixedBottom = stream.readS32();
    m_nFixedLeft = stream.readS32();
    m_nFixedRight = stream.readS32();
    // One notification after the last field, so that it does not run on a half-loaded record.
    propertiesChanged();
    return true;
}

bool PictureProperties::write(GP::Stream& stream)
{
    stream.writeU32(1);
    // Read back with readU8, so it has to stay a single byte in the record.
    stream.writeBoolean(m_bAlphaChannel);
    stream.writeU32(m_nAnimationOrientation);
    stream.writeU32(m_nNumAnimations);
    stream.writeU32(m_nResizeFlags);
    stream.writeS32(m_nFixedTop);
    stream.writeS32(m_nFixedBottom);
    stream.writeS32(m_nFixedLeft);
    stream.writeS32(m_nFixedRight);
    return true;
}

} // namespace VX::UIA
