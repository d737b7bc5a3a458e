#pragma once

#include "vx/mapwright/GrovelleFamilyRules.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model shared by the Grovelle controllers (MK1, MK2): a single unit with one device section,
/// the knob pages (set 0, unlimited) and the pad-group pages (set 1, at most eight, lettered A to H,
/// switched on or off per template); while the pad-group pages are on, the group buttons select pages
/// instead of being assignable. The three setters serve the preference panel: each sends its value to the
/// device, then reports it to the map handler under its property code, so that the device's settings
/// screen and the listeners of the property follow at once.
///
/// `TDevice` is the row of one controller: its client controller and map-handler classes (`tController`,
/// `tMapHandler`), `s_eProduct`, `s_szName`, the first pad (`s_szFirstPad`, the default selection), the
/// eight group buttons (`groupButtons()`), the device value of a backlight position (`backlightValueOf`)
/// and how the pads' sensitivity reaches the unit (`sendPadSensitivity`).
template <class TDevice>
class GrovellePadGroupModel : public IModelWithControllerAndMap<Model, typename TDevice::tController,
                                                                typename TDevice::tMapHandler, 1u>
{
public:
    using tBase =
        IModelWithControllerAndMap<Model, typename TDevice::tController, typename TDevice::tMapHandler, 1u>;
    using tController = typename TDevice::tController;
    using eSetType = IPagesSupport::eSetType;

    static constexpr std::uint32_t s_nDisplayBacklight = 0x44697342;     // 'DisB'
    static constexpr std::uint32_t s_nDisplayContrastLeft = 0x44697343;  // 'DisC'
    static constexpr std::uint32_t s_nDisplayContrastRight = 0x44697344; // 'DisD'
    static constexpr std::uint32_t s_nPadSensitivity = 0x50616453;       // 'PadS'
    /// The pad-group page set holds one page per group button.
    static constexpr unsigned s_nMaxGroupPages = 8;

    /// The argument is the framework's unit id; the controllers have only unit 0.
    explicit GrovellePadGroupModel(unsigned) : tBase(TDevice::s_eProduct, 0) {}

    /// The first pad.
    void setDefaultAssignmentSelection() override { this->setAssignmentSelectionTo(TDevice::s_szFirstPad); }
    /// "Knob Page" for set 0, "Pad Page" for set 1, "Page" otherwise.
    std::string getDefaultPageClassName(eSetType set) const override
    {
        return DETAIL::GrovelleFamilyRules::pageClassName(set);
    }
    /// "Pad Page A" to "Pad Page H" for set 1; "<class name> <index + 1>" otherwise.
    std::string getDefaultPageName(eSetType set, unsigned position) const override
    {
        return DETAIL::GrovelleFamilyRules::pageName(set, position);
    }
    /// Sets 0 and 1.
    bool arePagesOfTypeSupported(eSetType set) const override
    {
        return DETAIL::GrovelleFamilyRules::isPageSetSupported(set);
    }
    /// Set 1: whether the current template has its pad-group pages on; any other set: true.
    bool getPagesOfTypeEnabled(eSetType set) const override
    {
        return set != IPagesSupport::eSetGroups ||
               this->getMapHandler().getPagesOfTypeEnabled(IPagesSupport::eSetGroups);
    }
    /// Set 1 only: switches the current template's pad-group pages; switching them on while a group
    /// button is selected selects the first pad alone (the group buttons are no longer assignable); then
    /// notifies. Nothing for another set.
    void setPagesOfTypeEnabled(eSetType set, bool enabled) override
    {
        if (set != IPagesSupport::eSetGroups)
            return;
        this->getMapHandler().setPagesOfTypeEnabled(IPagesSupport::eSetGroups, enabled);
        if (enabled && DETAIL::GrovelleFamilyRules::isAnyGroupButtonSelected(*this, TDevice::groupButtons()))
            this->setAssignmentSelectionTo(TDevice::s_szFirstPad);
        this->sigPagesEnabled(set, enabled);
    }
    /// 2.
    unsigned getNumberOfPageSets() const override { return 2; }
    /// 8 for set 1; unlimited otherwise.
    unsigned getMaximumPageCount(eSetType set) const override
    {
        return set == IPagesSupport::eSetGroups ? s_nMaxGroupPages : IPagesSupport::kUnlimitedPageCount;
    }
    std::uint32_t getUSBProductID() const override { return tController::s_nProductId; }
    std::string getControllerName() const override { return TDevice::s_szName; }

    /// The brightness position 0 to 100, sent as the device's value of it ('DisB', display 0).
    void setDisplayBacklight(int percent)
    {
        const std::uint32_t value = TDevice::backlightValueOf(percent);
        if (tController* controller = typedController())
            controller->setDisplayBacklight(0, value);
        this->getMapHandler().onUIntPropertyChanged(s_nDisplayBacklight, value);
    }
    /// The contrast of the left (index 0, 'DisC') or right display (any other index, 'DisD').
    void setDisplayContrast(float contrast, int display)
    {
        if (tController* controller = typedController())
            controller->setDisplayContrast(static_cast<std::uint32_t>(display), contrast);
        this->getMapHandler().onFloatPropertyChanged(
            display == 0 ? s_nDisplayContrastLeft : s_nDisplayContrastRight, contrast);
    }
    /// The pads' sensitivity 0 to 1 ('PadS').
    void setPadSensitivity(float sensitivity)
    {
        if (tController* controller = typedController())
            TDevice::sendPadSensitivity(*controller, sensitivity);
        this->getMapHandler().onFloatPropertyChanged(s_nPadSensitivity, sensitivity);
    }

protected:
    ~GrovellePadGroupModel() override = default;

private:
    tController* typedController() const { return dynamic_cast<tController*>(this->getController()); }
};

} // namespace VX
