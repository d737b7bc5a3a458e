#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Grovelle/HalvarMapHandler.h"
#include "vx/hwl2/models/GrovelleHalvar.h"
#include "vx/mapwright/GrovelleHalvarPageSets.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Grovelle Halvar, a single unit with one device section. Its page sets are the
/// knob pages (set 0, unlimited), pad pages (set 1, at most 8, lettered), I/O and level pages (set 2, at
/// most 8) and jog-wheel pages (set 3, at most 6). The encoders and the screen buttons share the two
/// displays' eight columns, whose knob and button colours the current knob page holds. The three device
/// setters serve the preference panel: each sends its value to the device, then reports it to the map
/// handler, which passes it on to the device's screens. It keeps nothing of its own.
class GrovelleHalvarModelBase : public IModelWithControllerAndMap<Model, HWL2::GrovelleHalvar::Controller,
                                                                  HWL2::GrovelleHalvar::MapHandler, 1u>
{
public:
    /// The argument is the framework's unit id; the Halvar has only unit 0.
    explicit GrovelleHalvarModelBase(unsigned);

    /// The touch report, the special actions (caps, pad pressures, jog push, foot-switch rings) and the
    /// seven shift ranges.
    bool init() override;
    /// "Button1".
    void setDefaultAssignmentSelection() override;
    /// "Tip" or "Ring" for a foot-switch contact, the framework's text otherwise.
    std::string getDescriptionForAction(eActionType action) const override;
    std::string getDefaultPageClassName(eSetType set) const override;
    /// Pad pages are lettered from "A", the others numbered from 1.
    std::string getDefaultPageName(eSetType set, unsigned position) const override;
    /// Sets 0 to 3.
    bool arePagesOfTypeSupported(eSetType set) const override;
    bool getPagesOfTypeEnabled(eSetType set) const override;
    void setPagesOfTypeEnabled(eSetType set, bool enabled) override;
    unsigned getNumberOfPageSets() const override { return DETAIL::eHalvarPageSetCount; }
    unsigned getMaximumPageCount(eSetType set) const override;
    bool isPageCountEditable(eSetType) const override { return true; }
    std::uint32_t getUSBProductID() const override;
    /// "Grovelle Halvar".
    std::string getControllerName() const override;
    bool isDeviceEnabled() const override { return true; }
    /// False: the editor cannot switch the Halvar off.
    bool canBeDisabled() const { return false; }
    std::string getRequiredVDDFileName() const override { return std::string(); }

    Multiple<bool> getSelectedAssignmentHasLEDSettings(eActionType action) const override;
    Multiple<bool> getSelectedAssignmentHasLEDStyleType(eActionType action) const override;
    /// Sets the column colour of every selected encoder, button, foot switch or pad that has a column:
    /// the knob colour of an encoder's column, the button colour of any other's. Always signals scope 0.
    void setSelectedAssignmentDisplayColumnColor(unsigned colour) override;
    Multiple<unsigned> getSelectedAssignmentDisplayColumnColor() const override;
    bool getDisplayColumnFromAssignment(const HWL2::Assignment& assignment, unsigned& column) const override;
    void setDisplayInExplicitMCUMode(int on) override;
    bool getDisplayInExplicitMCUMode() const override;
    bool isBipolarDisplayEditNeeded(eActionType action) const override;
    bool isDisplayDirectionEditNeeded(eActionType action) const override;
    bool isDisplayColumnColorEditNeeded(eActionType action) const override;
    void setCurrentGroupPageColor(unsigned colour) override;
    unsigned getCurrentGroupPageColor() const override;

    virtual void setKnobDisplayColumnColor(unsigned column, unsigned colour);
    virtual unsigned getKnobDisplayColumnColor(unsigned column) const;
    virtual void setButtonDisplayColumnColor(unsigned column, unsigned colour);
    virtual unsigned getButtonDisplayColumnColor(unsigned column) const;

    /// The backlight value 1 to 100 of a fraction 0 to 1 (truncated).
    static std::uint32_t backlightValueOf(float fraction);
    /// A fraction 0 to 1 sent as `backlightValueOf` ('DisB', display 0).
    void setDisplayBacklight(float fraction);
    /// 0 to 1 ('PadS').
    void setPadSensitivity(float sensitivity);
    /// The encoder caps' touch sensitivity 0 to 8 ('ETSn').
    void setTouchSensitivity(unsigned level);

protected:
    ~GrovelleHalvarModelBase() override;

private:
    /// The main assignments of the selected rows, in order.
    std::vector<const HWL2::Assignment*> selectedMains() const;
    /// The slot's assignments of the selected rows that hold one, in order.
    std::vector<const HWL2::Assignment*> selectedSlot(eActionType action) const;
};

using GrovelleHalvarInstanceModel = tSingleInstanceModelOf<GrovelleHalvarModelBase>;
using GrovelleHalvarMasterModel = tSingleMasterModelOf<GrovelleHalvarModelBase>;

} // namespace VX
