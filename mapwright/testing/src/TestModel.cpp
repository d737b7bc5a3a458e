/*
 * A model over a test map handler that it creates itself, with members by which a test decides
 * what the model supports and sees which properties were applied. Edits to an assignment are made
 * on a copy, written back to the map and followed by a renewal of the selection.
 */
#include "vx/mapwright/testing/TestModel.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/testing/TestMapHandler.h"

namespace VX::TESTING
{

TestModel::TestModel(const std::string& name, unsigned sections, HWL2::ProductDB::eProductType productType)
    : Model(productType),
      m_pMap(VX::HWL2::MapHandler::make<HWL2::TESTING::TestMapHandler>(nullptr, sections)), m_strName(name)
{
    setNumberOfDeviceSections(m_pMap->getNumDeviceSections());
}

TestModel::~TestModel()
{
    // Released before the members are destroyed, so this reference to the controller goes while
    // the map handler still exists.
    m_pController.reset();
}

HWL2::MapHandler* TestModel::getMap()
{
    return m_pMap.get();
}

const HWL2::MapHandler* TestModel::getMap() const
{
    return m_pMap.get();
}

void TestModel::setController(std::shared_ptr<HWL2::Controller> controller)
{
    m_pController = std::move(controller);
}

void TestModel::disposeController()
{
    m_pController.reset();
}

void TestModel::setDefaultAssignmentSelection()
{
    if (!m_strDefaultSelection.empty())
        setAssignmentSelectionTo(m_strDefaultSelection);
}

void TestModel::setModelProperty(const HWL2::MapProperty& property)
{
    // Recorded for the test to inspect; the map is not touched.
    m_vecAppliedProperties.push_back(property);
}

bool TestModel::queryModelPropertySupport(std::uint32_t code) const
{
    return m_setSupportedProperties.count(code) != 0;
}

bool TestModel::isDisplayDirectionEditNeeded(eActionType) const
{
    return m_bDisplayDirectionEdit;
}

bool TestModel::supportsHSBFeedbackMode() const
{
    // An unset optional means that the test has no opinion, and the base class answers.
    return m_optHSBFeedback.has_value() ? *m_optHSBFeedback : Model::supportsHSBFeedbackMode();
}

bool TestModel::editAssignment(const std::string& name, const std::function<void(HWL2::Assignment&)>& edit)
{
    HWL2::Assignment copy;
    // An unknown name ends here, before the edit function has been called.
    if (!m_pMap->getAssignmentByName(name, copy))
        return false;
    edit(copy);
    m_pMap->updateAssignment(copy, false);
    // The selection holds copies of its own, which would otherwise still show the state before the
    // edit.
    renewAssignmentSelection();
    return true;
}

} // namespace VX::TESTING
