/*
 * Supplies a model, a panel and a controller that take the place of a real device in the
 * preference tests. The controller owns its model and builds a new panel each time it is asked for
 * one, handing over the log, the model and itself as plain pointers. The panel turns each hook
 * call into a line of text, so a test can compare whole sequences of events. Log and content
 * height are read while a panel is built and have to be set before that.
 */
#pragma once

#include "vx/gp/FourCC.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/twl/testing/TestWidget.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace PreferenceRig
{

/// A unit of a test model; the master and the ids it reports free are the test's.
class RigModel : public VX::TESTING::TestModel
{
public:
    // The id counts from zero and display names from one: 4 units and id 2 give "Quad - 3" for a
    // model named "Quad".
    RigModel(const std::string& name, unsigned units, unsigned id) : TestModel(name)
    {
        setUnits(units);
        setModelInstanceID(id);
    }
    VX::Model* getInstanceMasterModel() const override { return m_pMaster; }
    void getAvailableModelInstanceIDs(std::set<unsigned>& ids) const override
    {
        // Adds to the caller's set without clearing it.
        ids.insert(m_setFree.begin(), m_setFree.end());
    }

    // Not owned; null means the unit has no master.
    VX::Model* m_pMaster = nullptr;
    std::set<unsigned> m_setFree;
};

/// A device panel that writes every event it gets into a log (shared by the panels of one test), each line
/// led by the panel's name.
class RigPanel : public VX::PreferencePanel
{
public:
    RigPanel(std::string name, std::vector<std::string>* log, VX::Model* model = nullptr,
             const VX::IController* controller = nullptr)
        : m_strName(std::move(name)), m_pLog(log), m_pModel(model), m_pController(controller)
    {
    }

    void onDeviceChange() override { record("device"); }
    void onDevicePropertyChange(const VX::HWL2::MapProperty& property) override
    {
        // LED1 with the value 40 on the panel "Quad - 1" becomes "Quad - 1 property LED1=40".
        record("property " + VX::GP::fourCCToString(property.m_nId) + "=" +
               std::to_string(property.getInteger()));
    }
    void onPreferenceDialogClosed() override { record("closed"); }
    void onAnyCapacitiveTouchChange(bool touched) override { record(touched ? "touched" : "released"); }
    const VX::IController* getIController() const override { return m_pController; }
    VX::Model* getIModel() const override { return m_pModel; }

    /// A section `height` pixels high: the panel's content.
    void addContent(int height)
    {
        auto content = std::make_shared<VX::TWL::TEST::TestWidget>("Content");
        insertChild(content, "Content");
        content->setSize(VX::GP::Point{40, height});
    }

private:
    void record(const std::string& what)
    {
        // Without a log the event is dropped.
        if (m_pLog != nullptr)
            m_pLog->push_back(m_strName + " " + what);
    }

    std::string m_strName;
    std::vector<std::string>* m_pLog;
    VX::Model* m_pModel;
    const VX::IController* m_pController;
};

/// An editor controller of a unit of a test model, with a recording panel or none.
class RigController : public VX::IController
{
public:
    RigController(const std::string& name, unsigned units, unsigned id, bool withPanel,
                  std::vector<std::string>* log = nullptr)
        : m_pModel(VX::makeModel<RigModel>(name, units, id)), m_bWithPanel(withPanel), m_pLog(log)
    {
    }

    VX::Model* getModel() const override { return m_pModel.get(); }
    std::string getName() const override { return m_pModel->getControllerName(); }
    std::string getDisplayName() const override
    {
        // Worked out at each call, so a changed instance id shows in the next name.
        return VX::makeControllerDisplayName(getName(), m_pModel->getSupportedControllerDevices(),
                                             m_pModel->getModelInstanceID());
    }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override
    {
        if (!m_bWithPanel)
            return {};
        // The panel keeps the name it gets here, even if the unit's id changes later.
        auto panel = std::make_shared<RigPanel>(getDisplayName(), m_pLog, m_pModel.get(), this);
        panel->addContent(m_nContentHeight);
        // Kept weakly: the caller owns the panel, and panel() gives null once it is gone.
        m_pPanel = panel;
        return panel;
    }

    RigModel& model() const { return *m_pModel; }
    std::shared_ptr<RigPanel> panel() const { return m_pPanel.lock(); }
    // Affects panels built afterwards; an existing one keeps the log it was given.
    void setLog(std::vector<std::string>* log) { m_pLog = log; }
    void setContentHeight(int height) { m_nContentHeight = height; }

private:
    VX::tModelHandle<RigModel> m_pModel;
    bool m_bWithPanel;
    std::vector<std::string>* m_pLog;
    int m_nContentHeight = 100;
    mutable std::weak_ptr<RigPanel> m_pPanel;
};

} // namespace PreferenceRig
