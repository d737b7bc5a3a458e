#pragma once

#include <functional>

namespace VX::HWL2
{

struct MapProperty;

/// The eight notifications a map handler gives its owner (the editor's instance model or the
/// service's mapping client). The owner assigns the function objects; an empty one is skipped. Each
/// is called on the thread that caused it, in whatever lock state that thread holds the handler's
/// lock: a callback must never call a locked operation of the same handler.
class IMapNotifier
{
public:
    IMapNotifier() = default;
    virtual ~IMapNotifier();
    IMapNotifier(const IMapNotifier&) = delete;
    IMapNotifier& operator=(const IMapNotifier&) = delete;

    /// Call the matching callback with their arguments.
    virtual void onPageChanged(unsigned pageSet, bool notify);
    virtual void onTemplateChanged(bool notify);
    virtual void onAnyCapacitiveTouchChanged(bool touched);

    std::function<void(bool present)> m_fnDeviceAvailabilityChanged;
    std::function<void(bool focus)> m_fnFocusChanged;
    std::function<void(bool notify)> m_fnTemplateChanged;
    std::function<void(unsigned pageSet, bool notify)> m_fnPageChanged;
    std::function<void(unsigned controlId, bool enabled, bool active)> m_fnControlTouched;
    std::function<void(unsigned char in, unsigned char out)> m_fnMidiActivity;
    std::function<void(const MapProperty& property)> m_fnDevicePropertyChanged;
    std::function<void(bool touched)> m_fnCapacitiveTouchChanged;
};

} // namespace VX::HWL2
