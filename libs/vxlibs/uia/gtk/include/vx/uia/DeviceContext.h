#pragma once

#include "vx/gp/Rect.h"

namespace VX::UIA
{

class Picture;

/// What a paint event draws into: a picture (painting without a display) or the window system's drawing
/// context for one paint pass, and the area that needs painting.
class DeviceContext
{
public:
    /// Draws into `picture`.
    DeviceContext(Picture& picture, const GP::Rect& updateRect)
        : m_pPicture(&picture), m_rectUpdate(updateRect)
    {
    }
    /// Detached until `attachOSHandle`.
    DeviceContext() = default;
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    /// The picture drawn into; null for a window system's context.
    Picture* getPicture() const { return m_pPicture; }
    const GP::Rect& getUpdateRect() const { return m_rectUpdate; }

    /// Attaches the window system's drawing context (a `cairo_t*`) for one paint pass.
    void attachOSHandle(void* context, const GP::Rect& updateRect);
    void detachOSHandle();
    void* getOSHandle() const { return m_pOSHandle; }

    /// Draws the whole picture at the origin: opaque (its alpha bytes ignored) unless `alpha`, then blended
    /// by its straight alpha. Nothing happens while detached.
    void updateFromPicture(const Picture& picture, bool alpha);

private:
    Picture* m_pPicture = nullptr;
    void* m_pOSHandle = nullptr;
    GP::Rect m_rectUpdate;
};

} // namespace VX::UIA
