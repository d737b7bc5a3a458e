#pragma once

#include "vx/mapwright/DevicePropertyCodes.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// What the Grovelle family's device pages (the controllers', the Pipsas') share over their unit's row
/// (`Instance::unit()`): laid out top to bottom, live while the editor holds the unit, the pads'
/// sensitivity as the unit reads it, and a unit that stores its settings doing so when the preferences
/// close. User-interface thread only.
template <class Instance, class EditorController>
class GrovelleUnitPanel : public PreferencePanelWithModelAndController<Instance, EditorController>
{
public:
    using tBase = PreferencePanelWithModelAndController<Instance, EditorController>;
    using tController = typename Instance::tController;

    GrovelleUnitPanel(Instance* model, const EditorController* controller) : tBase(model, controller)
    {
        this->style(TWL::eAlignTopToBottom, nullptr);
    }

    /// While live, a unit that stores its settings writes its user data ('Ds@'), which hold them.
    void onPreferenceDialogClosed() override
    {
        if constexpr (Instance::unit().m_bStoresSettings)
        {
            if (tController* controller = liveController())
                controller->writeUserData();
        }
        else
            tBase::onPreferenceDialogClosed();
    }

protected:
    ~GrovelleUnitPanel() override = default;

    /// The unit's controller while the panel is live (device available and focus held), else null.
    tController* liveController() const
    {
        Instance* model = this->getInstanceModel();
        if (model == nullptr || !model->isDeviceAvailable())
            return nullptr;
        auto* controller = dynamic_cast<tController*>(model->getController());
        return controller != nullptr && controller->hasFocus() ? controller : nullptr;
    }
    /// The unit's pad sensitivity as its controller reads it.
    static float readPadSensitivity(const tController& controller)
    {
        if constexpr (Instance::unit().m_bSensitivityAsProperty)
        {
            float sensitivity = 0.0f;
            controller.getFloatProperty(DETAIL::s_nPadSensitivity, sensitivity);
            return sensitivity;
        }
        else
            return controller.getPadSensitivity();
    }
};

} // namespace VX
