#pragma once

#include "vx/gp/Rect.h"

namespace VX::UIA
{

class Picture;

/// What a paint event draws into: the window's picture and the area that needs painting.
class DeviceContext
{
public:
    DeviceContext(Picture& picture, const GP::Rect& updateRect)
        : m_rPicture(picture), m_rectUpdate(updateRect)
    {
    }

    Picture& getPicture() const { return m_rPicture; }
    const GP::Rect& getUpdateRect() const { return m_rectUpdate; }

private:
    Picture& m_rPicture;
    GP::Rect m_rectUpdate;
};

} // namespace VX::UIA
