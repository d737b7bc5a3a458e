#pragma once

#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/DevicePropertyCodes.h"
#include "vx/mapwright/GrovellePadPageColours.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX
{

namespace DETAIL
{

/// Pad page sets hold at most this many pages, one per pad of the two top rows.
constexpr unsigned s_nPipsaPadPages = 8;

/// What the two Pipsa models share that needs nothing of their hardware classes: the page sets' names,
/// the special actions and Shift-click ranges, the check of the selection when pad pages come on. The
/// models' names of these controls are the same text.
class PipsaModelRules
{
public:
    /// "Knob Page" (set 0), "Pad Page" (set 1), "Page" (any other).
    static std::string pageClassName(unsigned set);
    /// Pad pages are lettered from "A", the others numbered from 1.
    static std::string pageName(const std::string& className, unsigned set, unsigned position);
    /// "Dial" with "Push", each pad with its pressure; then the six ranges, `mainRange` second.
    static void declareControls(IAssignmentSupport& model, std::vector<std::string> mainRange);
    /// Pad pages replace pads 9 to 16 as the pads' meaning: a selection holding one of them becomes "Pad1".
    static void leaveUpperPads(IAssignmentSupport& model);
};

/// What tells the Pipsa units apart in their models and preference panels.
struct tPipsaUnit
{
    HWL2::ProductDB::eProductType m_eProduct;
    /// The controller name.
    const char* m_szName;
    /// The second Shift-click range: the fourth buttons of the first and the third control row.
    const char* m_aMainRange[2];
    /// The unit takes and reports the pads' sensitivity as the float property 'PadS' (else through its
    /// controller's own calls).
    bool m_bSensitivityAsProperty;
    /// The unit stores its settings with its user data ('Ds@') when the preferences close.
    bool m_bStoresSettings;
    /// Each pad page carries a colour, kept by the map handler.
    bool m_bPadPageColours;
};

/// The model of a Pipsa unit over its controller and map handler: one device section, the knob pages
/// (set 0, always on, unbounded) and the pad pages (set 1, at most 8, switched in the template), and the
/// display and pad settings of its preference panel. It keeps nothing of its own.
template <class Controller, class MapHandler, const tPipsaUnit& Unit>
class PipsaModel : public GrovellePadPageColours<IModelWithControllerAndMap<Model, Controller, MapHandler, 1>,
                                                 Unit.m_bPadPageColours>
{
public:
    using tBase = GrovellePadPageColours<IModelWithControllerAndMap<Model, Controller, MapHandler, 1>,
                                         Unit.m_bPadPageColours>;
    using eSetType = IPagesSupport::eSetType;

    /// The argument is the framework's unit id; a Pipsa has only unit 0.
    explicit PipsaModel(unsigned) : tBase(Unit.m_eProduct, 0) {}

    static constexpr const tPipsaUnit& unit() { return Unit; }

    /// The special actions and the Shift-click ranges.
    bool init() override
    {
        PipsaModelRules::declareControls(*this, {Unit.m_aMainRange[0], Unit.m_aMainRange[1]});
        return true;
    }
    std::uint32_t getUSBProductID() const override { return Controller::s_nProductId; }
    std::string getControllerName() const override { return Unit.m_szName; }

    /// "Pad1".
    void setDefaultAssignmentSelection() override { this->setAssignmentSelectionTo("Pad1"); }
    std::string getDefaultPageClassName(eSetType set) const override
    {
        return PipsaModelRules::pageClassName(set);
    }
    std::string getDefaultPageName(eSetType set, unsigned position) const override
    {
        return PipsaModelRules::pageName(getDefaultPageClassName(set), set, position);
    }
    bool arePagesOfTypeSupported(eSetType set) const override { return set < 2; }
    /// Knob pages are always on; the pad pages' state is the current template's.
    bool getPagesOfTypeEnabled(eSetType set) const override
    {
        return set != IPagesSupport::eSetGroups || this->getMapHandler().getPagesOfTypeEnabled(set);
    }
    /// Only the pad pages switch; turning them on leaves no pad of the upper rows selected.
    void setPagesOfTypeEnabled(eSetType set, bool enabled) override
    {
        if (set != IPagesSupport::eSetGroups)
            return;
        this->getMapHandler().setPagesOfTypeEnabled(set, enabled);
        if (enabled)
            PipsaModelRules::leaveUpperPads(*this);
        this->sigPagesEnabled(set, enabled);
    }
    unsigned getNumberOfPageSets() const override { return 2; }
    unsigned getMaximumPageCount(eSetType set) const override
    {
        return set == IPagesSupport::eSetGroups ? s_nPipsaPadPages : IPagesSupport::kUnlimitedPageCount;
    }
    bool isDeviceEnabled() const override { return true; }

    /// The settings are written to the unit (the result does not matter: with no unit there is nothing
    /// to tell), then reported to the map handler as the unit would, so that the on-device screens and
    /// the preference panel follow at once. Display 0's backlight, 0 to 100 ('DisB').
    void setDisplayBacklight(int value)
    {
        const auto level = static_cast<std::uint32_t>(value < 0 ? 0 : value);
        if (Controller* controller = typedController())
            controller->setDisplayBacklight(0, level);
        this->getMapHandler().onUIntPropertyChanged(s_nDisplayBacklight, level);
    }
    /// A display's contrast, 0 to 1 ('DisC').
    void setDisplayContrast(float value, int display)
    {
        if (Controller* controller = typedController())
            controller->setDisplayContrast(static_cast<std::uint32_t>(display), value);
        this->getMapHandler().onFloatPropertyChanged(s_nDisplayContrast, value);
    }
    /// The pads' sensitivity, 0 to 1 ('PadS').
    void setPadSensitivity(float value)
    {
        if (Controller* controller = typedController())
        {
            if constexpr (Unit.m_bSensitivityAsProperty)
                controller->setFloatProperty(s_nPadSensitivity, value);
            else
                controller->setPadSensitivity(value);
        }
        this->getMapHandler().onFloatPropertyChanged(s_nPadSensitivity, value);
    }

protected:
    ~PipsaModel() override = default;

    Controller* typedController() const { return static_cast<Controller*>(this->getController()); }
};

} // namespace DETAIL

} // namespace VX
