#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2MapHandler.h"
#include "vx/hwl2/models/GrovelleMK2.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Grovelle controller MK2, a single unit with one device section, with the page
/// sets of the MK1 (knob pages; pad-group pages A to H, switched per template). The master dial has its
/// push as special action, and each pad-group page carries a colour kept by the map handler. The three
/// setters serve the preference panel: each sends its value to the device, then reports it to the map
/// handler under its property code.
class GrovelleMK2ModelBase : public IModelWithControllerAndMap<Model, HWL2::GrovelleMK2::Controller,
                                                               HWL2::GrovelleMK2::MapHandler, 1u>
{
public:
    static constexpr std::uint32_t s_nDisplayBacklight = 0x44697342;     // 'DisB'
    static constexpr std::uint32_t s_nDisplayContrastLeft = 0x44697343;  // 'DisC'
    static constexpr std::uint32_t s_nDisplayContrastRight = 0x44697344; // 'DisD'
    static constexpr std::uint32_t s_nPadSensitivity = 0x50616453;       // 'PadS'
    /// The pad-group page set holds one page per group button.
    static constexpr unsigned s_nMaxGroupPages = 8;

    /// The argument is the framework's unit id; the MK2 has only unit 0.
    explicit GrovelleMK2ModelBase(unsigned);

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
    /// button is selected selects "Pad1" alone; then notifies. Nothing for another set.
    void setPagesOfTypeEnabled(eSetType set, bool enabled) override;
    /// 2.
    unsigned getNumberOfPageSets() const override { return 2; }
    /// 8 for set 1; unlimited otherwise.
    unsigned getMaximumPageCount(eSetType set) const override;
    std::uint32_t getUSBProductID() const override;
    /// "Grovelle Controller MK2".
    std::string getControllerName() const override;
    /// The dial's push and the pads' pressures as special actions, and the seven shift ranges.
    bool init() override;
    /// Stores the colour in the current template's current pad-group page, then notifies.
    void setCurrentGroupPageColor(unsigned colour) override;
    /// The colour of the current template's current pad-group page.
    unsigned getCurrentGroupPageColor() const override;

    /// The brightness position 0 to 100, which is the device value ('DisB', display 0).
    void setDisplayBacklight(int value);
    /// The contrast of the left (index 0, 'DisC') or right display (any other index, 'DisD').
    void setDisplayContrast(float contrast, int display);
    /// The pads' sensitivity 0 to 1 ('PadS').
    void setPadSensitivity(float sensitivity);

protected:
    ~GrovelleMK2ModelBase() override;
};

using GrovelleMK2InstanceModel = tSingleInstanceModelOf<GrovelleMK2ModelBase>;
using GrovelleMK2MasterModel = tSingleMasterModelOf<GrovelleMK2ModelBase>;

} // namespace VX
