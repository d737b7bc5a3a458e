#pragma once

#include "vx/mapwright/DevicePropertyCodes.h"
#include "vx/mapwright/GrovelleFamilyRules.h"
#include "vx/mapwright/GrovellePadPageColours.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"

#include <cstdint>
#include <set>
#include <string>

namespace VX
{

namespace DETAIL
{

/// What tells the Grovelle controllers MK1 and MK2 apart in their models and preference panels.
struct tPadGroupUnit
{
    HWL2::ProductDB::eProductType m_eProduct;
    /// The controller name.
    const char* m_szName;
    /// The first pad: the default selection, and the selection when the group buttons stop being
    /// assignable.
    const char* m_szFirstPad;
    /// The eight group buttons, A to H.
    GrovelleFamilyRules::tGroupButtons m_aGroupButtons;
    /// The special actions, the controls without the bipolar-display setting and the shift ranges.
    void (*m_fnDeclareControls)(IAssignmentSupport& model, std::set<std::string>& noBipolarDisplay);
    /// The device's backlight value of a brightness position 0 to 100, and the position a device value
    /// stands at on the brightness slider.
    std::uint32_t (*m_fnBacklightValueOf)(int position);
    int (*m_fnBacklightPositionOf)(std::uint32_t value);
    /// The unit takes and reports the pads' sensitivity as the float property 'PadS' (else through its
    /// controller's own calls).
    bool m_bSensitivityAsProperty;
    /// The unit stores its settings with its user data ('Ds@') when the preferences close.
    bool m_bStoresSettings;
    /// Each pad-group page carries a colour, kept by the map handler.
    bool m_bPadPageColours;
};

} // namespace DETAIL

/// The editing model of a Grovelle controller (MK1, MK2): a single unit with one device section, the knob
/// pages (set 0, unlimited) and the pad-group pages (set 1, at most eight, lettered A to H, switched on or
/// off per template); while the pad-group pages are on, the group buttons select pages instead of being
/// assignable. The three setters serve the preference panel: each sends its value to the device, then
/// reports it to the map handler under its property code, so that the device's settings screen and the
/// listeners of the property follow at once. `Unit` is the controller's row.
template <class Controller, class MapHandler, const DETAIL::tPadGroupUnit& Unit>
class GrovellePadGroupModel
    : public GrovellePadPageColours<IModelWithControllerAndMap<Model, Controller, MapHandler, 1u>,
                                    Unit.m_bPadPageColours>
{
public:
    using tBase = GrovellePadPageColours<IModelWithControllerAndMap<Model, Controller, MapHandler, 1u>,
                                         Unit.m_bPadPageColours>;
    using eSetType = IPagesSupport::eSetType;

    /// The pad-group page set holds one page per group button.
    static constexpr unsigned s_nMaxGroupPages = 8;

    /// The argument is the framework's unit id; the controllers have only unit 0.
    explicit GrovellePadGroupModel(unsigned) : tBase(Unit.m_eProduct, 0) {}

    static constexpr const DETAIL::tPadGroupUnit& unit() { return Unit; }

    /// The row's special actions, controls without the bipolar display and shift ranges.
    bool init() override
    {
        Unit.m_fnDeclareControls(*this, this->m_setNoBipolarDisplayControls);
        return true;
    }
    /// The first pad.
    void setDefaultAssignmentSelection() override { this->setAssignmentSelectionTo(Unit.m_szFirstPad); }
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
        if (enabled && DETAIL::GrovelleFamilyRules::isAnyGroupButtonSelected(*this, Unit.m_aGroupButtons))
            this->setAssignmentSelectionTo(Unit.m_szFirstPad);
        this->sigPagesEnabled(set, enabled);
    }
    /// 2.
    unsigned getNumberOfPageSets() const override { return 2; }
    /// 8 for set 1; unlimited otherwise.
    unsigned getMaximumPageCount(eSetType set) const override
    {
        return set == IPagesSupport::eSetGroups ? s_nMaxGroupPages : IPagesSupport::kUnlimitedPageCount;
    }
    std::uint32_t getUSBProductID() const override { return Controller::s_nProductId; }
    std::string getControllerName() const override { return Unit.m_szName; }

    /// The brightness position 0 to 100, sent as the device's value of it ('DisB', display 0).
    void setDisplayBacklight(int percent)
    {
        const std::uint32_t value = Unit.m_fnBacklightValueOf(percent);
        if (Controller* controller = typedController())
            controller->setDisplayBacklight(0, value);
        this->getMapHandler().onUIntPropertyChanged(DETAIL::s_nDisplayBacklight, value);
    }
    /// The contrast of the left (index 0, 'DisC') or right display (any other index, 'DisD').
    void setDisplayContrast(float contrast, int display)
    {
        if (Controller* controller = typedController())
            controller->setDisplayContrast(static_cast<std::uint32_t>(display), contrast);
        this->getMapHandler().onFloatPropertyChanged(
            display == 0 ? DETAIL::s_nDisplayContrast : DETAIL::s_nPropertyContrastRight, contrast);
    }
    /// The pads' sensitivity 0 to 1 ('PadS').
    void setPadSensitivity(float sensitivity)
    {
        if (Controller* controller = typedController())
        {
            if constexpr (Unit.m_bSensitivityAsProperty)
                controller->setFloatProperty(DETAIL::s_nPadSensitivity, sensitivity);
            else
                controller->setPadSensitivity(sensitivity);
        }
        this->getMapHandler().onFloatPropertyChanged(DETAIL::s_nPadSensitivity, sensitivity);
    }

protected:
    ~GrovellePadGroupModel() override = default;

private:
    Controller* typedController() const { return dynamic_cast<Controller*>(this->getController()); }
};

} // namespace VX
