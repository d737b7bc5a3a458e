#pragma once

#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX
{

namespace DETAIL
{

/// The device-property codes of the Pipsa units' settings.
constexpr std::uint32_t s_nPipsaBacklight = 0x44697342;   // 'DisB'
constexpr std::uint32_t s_nPipsaContrast = 0x44697343;    // 'DisC'
constexpr std::uint32_t s_nPipsaSensitivity = 0x50616453; // 'PadS'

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

/// The model base of both Pipsa units over their controller and map handler: one device section, the
/// knob pages (set 0, always on, unbounded) and the pad pages (set 1, at most 8, switched in the
/// template). It keeps nothing of its own.
template <class Controller, class MapHandler>
class PipsaModel : public IModelWithControllerAndMap<Model, Controller, MapHandler, 1>
{
public:
    using tBase = IModelWithControllerAndMap<Model, Controller, MapHandler, 1>;
    using eSetType = IPagesSupport::eSetType;

    explicit PipsaModel(HWL2::ProductDB::eProductType type) : tBase(type, 0) {}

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

protected:
    ~PipsaModel() override = default;

    /// The display settings: written to the unit (the result does not matter: with no unit there is
    /// nothing to tell), then reported to the map handler as the unit would, so that the on-device
    /// screens and the preference panel follow at once.
    void writeBacklight(int value)
    {
        const auto level = static_cast<std::uint32_t>(value < 0 ? 0 : value);
        if (Controller* controller = this->typedController())
            controller->setDisplayBacklight(0, level);
        this->getMapHandler().onUIntPropertyChanged(s_nPipsaBacklight, level);
    }
    void writeContrast(float value, int display)
    {
        if (Controller* controller = this->typedController())
            controller->setDisplayContrast(static_cast<std::uint32_t>(display), value);
        this->getMapHandler().onFloatPropertyChanged(s_nPipsaContrast, value);
    }
    Controller* typedController() const { return static_cast<Controller*>(this->getController()); }
};

} // namespace DETAIL

} // namespace VX
