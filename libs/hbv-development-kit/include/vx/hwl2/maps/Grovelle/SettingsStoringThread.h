#pragma once

#include "vx/hwl2/MapHandlerUpdateThread.h"

namespace VX::HWL2::Grovelle::DETAIL
{

/// Tells the device to store its user settings in its own memory ("FUsr" = 1); nothing without one.
void storeDeviceSettings(ControllerBase* controller);

/// The screen thread of a model that keeps its display and pad settings in its own memory (Grovelle MK2,
/// Pipsa MK2): settings changed on the device are stored once the settings screen is left or the
/// controller goes away. `TThread` marks such changes and hands them over with `takeSettingsModified`.
template <class TThread>
class SettingsStoringThread : public TThread
{
public:
    using TThread::TThread;

    void onControllerAvailable(bool available) override
    {
        if (!available)
            storeIfModified();
        TThread::onControllerAvailable(available);
    }

protected:
    void onScreenChanged(MapHandlerUpdateThread::eScreen previous,
                         MapHandlerUpdateThread::eScreen next) override
    {
        if (previous == MapHandlerUpdateThread::eSettings && next != MapHandlerUpdateThread::eSettings)
            storeIfModified();
        TThread::onScreenChanged(previous, next);
    }

private:
    void storeIfModified()
    {
        if (this->takeSettingsModified())
            storeDeviceSettings(this->getController());
    }
};

} // namespace VX::HWL2::Grovelle::DETAIL
