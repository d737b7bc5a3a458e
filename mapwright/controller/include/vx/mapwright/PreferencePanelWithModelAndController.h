#pragma once

#include "vx/mapwright/PreferencePanel.h"

namespace VX
{

/// A model's preference panel bound to the unit it edits: the unit's instance model (whose device
/// properties the panel sets) and its editor controller. Neither is owned; both outlive the panel.
template <class Instance, class Controller>
class PreferencePanelWithModelAndController : public PreferencePanel
{
public:
    PreferencePanelWithModelAndController(Instance* model, const Controller* controller)
        : m_pModel(model), m_pController(controller)
    {
        setupPreferencePanel(0);
    }
    ~PreferencePanelWithModelAndController() override = default;

    const IController* getIController() const override { return m_pController; }
    Model* getIModel() const override { return m_pModel; }

protected:
    /// The two with their own classes, for the model's panel.
    Instance* getInstanceModel() const { return m_pModel; }
    const Controller* getEditorController() const { return m_pController; }

private:
    Instance* m_pModel;
    const Controller* m_pController;
};

} // namespace VX
