#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMapHandler.h"
#include "vx/hwl2/models/Grovelle.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Grovelle controller MK1, a single unit with one device section. Its page
/// sets are the knob pages (set 0, unlimited) and the pad-group pages (set 1, at most eight, lettered A
/// to H, switched on or off per template); while the pad-group pages are on, the group buttons select
/// pages instead of being assignable. The three setters serve the preference panel: each sends its value
/// to the device, then reports it to the map handler under its property code, so that the device's
/// settings screen and the listeners of the property follow at once.
class GrovelleModelBase
    : public IModelWithControllerAndMap<Model, HWL2::Grovelle::Controller, HWL2::Grovelle::MapHandler, 1u>
{
public:
    static constexpr std::uint32_t s_nDisplayBacklight = 0x44697342;     // 'DisB'
    static constexpr std::uint32_t s_nDisplayContrastLeft = 0x44697343;  // 'DisC'
    static constexpr std::uint32_t s_nDisplayContrastRight = 0x44697344; // 'DisD'
    static constexpr std::uint32_t s_nPadSensitivity = 0x50616453;       // 'PadS'
    /// The pad-group page set holds one page per group button.
    static constexpr unsigned s_nMaxGroupPages = 8;

    /// The argument is the framework's unit id; the MK1 has only unit 0.
    explicit GrovelleModelBase(unsigned);

    /// The pad pressures as the pads' special actions, the master knobs without the bipolar-display
    /// setting, and the seven shift ranges.
    bool init() override;
    /// "Pad1".
    void setDefaultAssignmentSelection() override;
    /// "Knob Page" for set 0, "Pad Page" for set 1, "Page" otherwise.
    std::string getDefaultPageClassName(eSetType set) const override;
    /// "Pad Page A" to "Pad Page H" for set 1; "<class name> <index + 1>" otherwise.
    std::string getDefaultPageName(eSetType set, unsigned position) const override;
    /// Sets 0 and 1.
    bool arePagesOfTypeSupported(eSetType set) const override;
    /// Set 1: whether the current template has its pad-group pages on; any other set: true.
    bool getPagesOfTypeEnabled(eSetType set) const override;
    /// Set 1 only: switches the current template's pad-group pages; switching them on while a group
    /// button is selected selects "Pad1" alone (the group buttons are no longer assignable); then
    /// notifies. Nothing for another set.
    void setPagesOfTypeEnabled(eSetType set, bool enabled) override;
    /// 2.
    unsigned getNumberOfPageSets() const override { return 2; }
    /// 8 for set 1; unlimited otherwise.
    unsigned getMaximumPageCount(eSetType set) const override;
    std::uint32_t getUSBProductID() const override;
    /// "Grovelle Controller".
    std::string getControllerName() const override;

    /// The device's backlight value 0 to 127 of a brightness position 0 to 100, truncated.
    static std::uint32_t backlightValueOf(int percent);
    /// The brightness position 0 to 100, sent as `backlightValueOf` ('DisB', display 0).
    void setDisplayBacklight(int percent);
    /// The contrast of the left (index 0, 'DisC') or right display (any other index, 'DisD').
    void setDisplayContrast(float contrast, int display);
    /// The pads' sensitivity 0 to 1 ('PadS').
    void setPadSensitivity(float sensitivity);

protected:
    ~GrovelleModelBase() override;
};

using GrovelleInstanceModel = tSingleInstanceModelOf<GrovelleModelBase>;
using GrovelleMasterModel = tSingleMasterModelOf<GrovelleModelBase>;

} // namespace VX
