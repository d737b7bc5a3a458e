// The lines that tell the person running the service which controllers it serves and where their MIDI is.
#include "server/DeviceLines.h"

#include "Trace.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hwl2/server/MIDIDevice.h"

namespace VX::HWL2::SERVER::DETAIL
{

namespace
{

struct tModeKeys
{
    const char* szClassName;
    const char* szKeys;
};

/// The groove boxes start in application mode and send no MIDI of their own until the unit is switched
/// to MIDI mode with these keys (held Shift first).
constexpr tModeKeys s_arrGrooveBoxModeKeys[] = {
    {"Grovelle Controller", "Shift+Control"}, {"Grovelle Controller MK2", "Shift+Control"},
    {"Grovelle Pipsa", "Shift+F1"},           {"Grovelle Pipsa MK2", "Shift+F1"},
    {"Grovelle Halvar", "Shift+Channel"},     {"Grovelle Zentro", "Shift+Cue"},
};

} // namespace

std::string describeUnit(const ControllerBase& controller)
{
    const std::string& serial = controller.getSerialNumberText();
    return serial.empty() ? controller.getDeviceName() : controller.getDeviceName() + ", serial " + serial;
}

std::string describeMidiPorts(const ControllerBase& controller)
{
    IMIDIPorts::tNames names;
    if (controller.getOpenMidiPortNames(names))
        return MIDIDevice::describePorts(names);
    const MIDIDevice* device = controller.getVirtualMidiDevice();
    if (device == nullptr)
        return "no virtual MIDI ports (its MIDI goes to the unit's own MIDI port)";
    return "no MIDI ports open (" + device->describeAbsence() +
           "; they open as soon as the MIDI system takes them)";
}

const char* getMidiModeKeys(const std::string& className)
{
    for (const tModeKeys& row : s_arrGrooveBoxModeKeys)
    {
        if (className == row.szClassName)
            return row.szKeys;
    }
    return nullptr;
}

void printArrival(const std::string& className, const ControllerBase& controller)
{
    std::string line = "Arrived: " + describeUnit(controller) + "; " + describeMidiPorts(controller) + ".";
    const char* keys = getMidiModeKeys(className);
    if (keys != nullptr && controller.getDeviceMode() != ControllerBase::eModeMidi)
        line += std::string(" It sends MIDI only in MIDI mode: press ") + keys + " on the unit.";
    HBV1::DETAIL::trace(s_szServiceLineGroup, line);
}

void printRemoval(const ControllerBase& controller)
{
    HBV1::DETAIL::trace(s_szServiceLineGroup, "Left: " + describeUnit(controller) + ".");
}

} // namespace VX::HWL2::SERVER::DETAIL
