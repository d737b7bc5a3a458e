#pragma once

#include <memory>
#include <string>

namespace VX
{

class ControllerWidget;
class Model;
class PreferencePanel;

/// The editor's controller of one unit of a hardware model: its editing model, its name, its picture
/// and its preference panel, plus the calibration, device-id and submit operations that some models add
/// (they do nothing here). Owned by the controller manager; used on the main thread.
class IController
{
public:
    IController() = default;
    virtual ~IController();
    IController(const IController&) = delete;
    IController& operator=(const IController&) = delete;

    /// The editing model of the unit the controller stands for; null when none.
    virtual Model* getModel() const = 0;
    /// The model's name without a unit number.
    virtual std::string getName() const = 0;
    /// The name shown to the user; `getName` here.
    virtual std::string getDisplayName() const;
    /// A new picture of the controller; none here.
    virtual std::shared_ptr<ControllerWidget> createGUI();
    /// The newest picture while it lives; empty here.
    virtual std::weak_ptr<ControllerWidget> getGUI() const;
    /// A new preference panel of the controller.
    virtual std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const = 0;
    virtual void recalibratePotiGroup(unsigned int group) const;
    virtual void recalibrateJogwheelWithId(unsigned int id) const;
    virtual void setDeviceInstanceID(unsigned int id) const;
    /// Leaves the text unchanged here.
    virtual void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const;
    virtual void getTextForJogwheelCalibration(unsigned int type, unsigned int id, std::string& text) const;
    virtual bool hasSubmitButton() const { return false; }
    virtual bool isSubmitButtonEnabled() const { return false; }
    virtual void submitToDevice() {}
};

} // namespace VX
