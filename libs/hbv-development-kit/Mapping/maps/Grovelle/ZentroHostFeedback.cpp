// The host program's feedback to a Zentro in MIDI mode: button LEDs, matrix LEDs, touch-strip values,
// modes and colours, addressed by position in the message rather than by MIDI number.
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/MidiSysEx.h"
#include "vx/hwl2/maps/Grovelle/ZentroMap.h"

#include <algorithm>
#include <cstddef>

namespace VX::HWL2::GrovelleZentro
{

namespace
{

enum eHostCommand : std::uint8_t
{
    eHostButtonLEDs = 1,
    eHostMatrixLEDs = 2,
    eHostStripFeedback = 3,
    eHostStripValues = 4,
    eHostStripModes = 5,
};

/// The most values each command takes, by command (index 0 unused).
constexpr std::size_t s_arrHostLimits[6] = {0, 34, 80, 8, 8, 16};
/// The header and the command byte.
constexpr std::size_t kHostValuesOffset = 7;

/// The switches of command 1's values, in order.
constexpr unsigned s_arrHostButtons[34] = {0,   9,   10,  11,  12,  13,  14,  15,  16,  17,  90,  91,
                                           92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103,
                                           104, 106, 107, 108, 109, 110, 111, 112, 113, 114};

/// The control of value `j` of `command`.
ControlId hostTarget(std::uint8_t command, std::size_t j)
{
    switch (command)
    {
    case eHostButtonLEDs:
        return makeControlId(ControlIdType::Switch, s_arrHostButtons[j]);
    case eHostMatrixLEDs:
        // The scene buttons, then the matrix (row 1 first) and the group buttons in switch order.
        return makeControlId(ControlIdType::Switch, unsigned(j < 8 ? j + 1 : j + 10));
    default:
        return makeControlId(ControlIdType::Touch, unsigned(j));
    }
}

bool isHostFeedbackFor(const MIDI::SysEx& message)
{
    const std::vector<std::uint8_t>& data = message.getData();
    if (message.getManufacturerId() != kManufacturerId || data.size() < kHostValuesOffset + 1)
        return false;
    if (!std::equal(std::begin(kHostFeedbackHeader), std::end(kHostFeedbackHeader), data.begin()))
        return false;
    const std::uint8_t command = data[6];
    return command >= eHostButtonLEDs && command <= eHostStripModes &&
           data.size() - kHostValuesOffset <= s_arrHostLimits[command];
}

} // namespace

unsigned colorIndexOfHostByte(std::uint8_t v)
{
    if (v < 4)
        return 16;
    if (v < 80)
        return v / 4u - 1;
    if (v >= 120 && v < 124)
        return 17;
    return 18;
}

bool Map::onSysExEvent(const MIDI::SysEx& message)
{
    if (!isHostFeedbackFor(message))
        return false;
    const std::vector<std::uint8_t>& data = message.getData();
    const std::uint8_t command = data[6];
    const std::size_t n = data.size() - kHostValuesOffset;
    const std::uint8_t* values = data.data() + kHostValuesOffset;
    if (command == eHostStripModes)
    {
        for (std::size_t k = 0; k < n / 2; ++k)
        {
            Assignment* strip = getAssignmentByID(hostTarget(command, k));
            if (strip == nullptr)
                continue;
            strip->setLEDPattern(values[2 * k] & 3);
            if (!strip->getChildren().empty())
                strip->getChildren().front()->setLEDOnColorIndex(colorIndexOfHostByte(values[2 * k + 1]));
        }
        return true;
    }
    for (std::size_t j = 0; j < n; ++j)
    {
        Assignment* a = getAssignmentByID(hostTarget(command, j));
        if (a == nullptr || !a->isEnabled())
            continue;
        if (command == eHostStripValues)
            a->setMidiValue(values[j], false);
        else
            a->feedbackMidiValue(values[j]);
    }
    return true;
}

} // namespace VX::HWL2::GrovelleZentro
