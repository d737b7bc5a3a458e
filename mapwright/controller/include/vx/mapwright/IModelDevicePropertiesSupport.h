#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace VX
{

namespace HWL2
{
struct MapProperty;
}

/// Device properties of a model (settings kept by the device, such as its id or LED levels), each a
/// 16-byte property record {value, code, kind, 0}. The defaults support none; model bases implement
/// the properties of their device.
class IModelDevicePropertiesSupport
{
public:
    virtual ~IModelDevicePropertiesSupport();

    /// Applies the property to the device; nothing by default.
    virtual void setModelProperty(const HWL2::MapProperty& property);
    /// Fills the value of a supported code from the device; false by default.
    virtual bool getModelProperty(HWL2::MapProperty& property) const;
    virtual bool queryModelPropertySupport(std::uint32_t code) const;

    /// Applies {value, code, kind 1 (integer), 0}.
    void setModelIntegerProperty(std::uint32_t code, std::uint32_t value);
    /// A property the device reported: applied when its code is supported, unless the value equals the
    /// last one applied or received for that code (a device that reports its own writes back would
    /// otherwise loop).
    void onModelPropertyChanged(const HWL2::MapProperty& property);

protected:
    /// Notes a value applied under a code other than the one written (a device that reports a setting
    /// under another of its codes), so that its report is not applied again.
    void rememberModelPropertyValue(std::uint32_t code, std::uint32_t value);

private:
    /// Code to the last value applied or received; guarded by the mutex.
    std::mutex m_mtxLastValues;
    std::map<std::uint32_t, std::uint32_t> m_mapLastValues;
};

} // namespace VX
