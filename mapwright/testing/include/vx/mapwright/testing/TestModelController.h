#pragma once

#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/TestModel.h"

#include <memory>
#include <string>

namespace VX::TESTING
{

/// An editor controller over a test model of `units` units, this one being unit `id`, whose picture is a
/// `Picture` (a `TestPicture` or one that records what the editor asks of it).
template <class Picture>
class TestModelController : public IController
{
public:
    TestModelController(const std::string& name, unsigned units, unsigned id)
        : m_pModel(makeModel<TestModel>(name)), m_nUnits(units)
    {
        m_pModel->setUnits(units);
        m_pModel->setModelInstanceID(id);
    }

    Model* getModel() const override { return m_pModel.get(); }
    std::string getName() const override { return m_pModel->getControllerName(); }
    std::string getDisplayName() const override
    {
        return makeControllerDisplayName(getName(), m_nUnits, m_pModel->getModelInstanceID());
    }
    std::shared_ptr<ControllerWidget> createGUI() override
    {
        auto picture = std::make_shared<Picture>(*m_pModel);
        m_pPicture = picture;
        return picture;
    }
    std::weak_ptr<ControllerWidget> getGUI() const override { return m_pPicture; }
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override { return {}; }

    TestModel& model() const { return *m_pModel; }
    std::shared_ptr<Picture> picture() const { return m_pPicture.lock(); }

private:
    tModelHandle<TestModel> m_pModel;
    std::weak_ptr<Picture> m_pPicture;
    unsigned m_nUnits;
};

} // namespace VX::TESTING
