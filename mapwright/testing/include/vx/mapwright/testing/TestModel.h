#pragma once

#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/Model.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace VX::HWL2::TESTING
{
class TestMapHandler;
}

namespace VX::TESTING
{

/// An editing model over the test device's map handler (`HWL2::TESTING::TestMapHandler`, templates of
/// `TestDeviceMap`): name, device sections, product type, units and default selection are set by the
/// test. It holds
/// the controller handed to `setController` and records the device properties applied to it; the
/// supported property codes are set by the test.
class TestModel : public Model
{
public:
    static constexpr std::uint32_t kUSBProductID = 0x7E57;

    explicit TestModel(const std::string& name = "Test Device", unsigned sections = 1,
                       HWL2::ProductDB::eProductType productType = HWL2::ProductDB::eProductNone);
    bool initControllerAndMapping() override { return true; }
    HWL2::MapHandler* getMap() override;
    const HWL2::MapHandler* getMap() const override;
    std::uint32_t getUSBProductID() const override { return kUSBProductID; }
    HWL2::Controller* getController() const override { return m_pController.get(); }
    HWL2::Controller* getController2() override { return m_pController.get(); }
    std::shared_ptr<HWL2::Controller> getControllerPointer() override { return m_pController; }
    /// Takes sole ownership of the controller.
    void setController(std::shared_ptr<HWL2::Controller> controller) override;
    void disposeController() override;
    std::string getControllerName() const override { return m_strName; }
    unsigned getSupportedControllerDevices() const override { return m_nUnits; }
    /// Selects the default control when one is set.
    void setDefaultAssignmentSelection() override;

    void setModelProperty(const HWL2::MapProperty& property) override;
    bool queryModelPropertySupport(std::uint32_t code) const override;
    bool isDisplayDirectionEditNeeded(eActionType action) const override;
    bool supportsHSBFeedbackMode() const override;

    HWL2::TESTING::TestMapHandler& getTestMap() { return *m_pMap; }
    void setName(const std::string& name) { m_strName = name; }
    void setUnits(unsigned units) { m_nUnits = units; }
    void setDefaultSelection(const std::string& name) { m_strDefaultSelection = name; }
    /// Controls without the bipolar display or the resolution edit, as model bases set them in `init`.
    void excludeFromBipolarDisplayEdit(const std::string& name)
    {
        m_setNoBipolarDisplayControls.insert(name);
    }
    void excludeFromResolutionEdit(const std::string& name) { m_setNoResolutionControls.insert(name); }
    /// Knobs with a display direction edit, as the models whose knobs show their value in a column.
    void setDisplayDirectionEditNeeded(bool needed) { m_bDisplayDirectionEdit = needed; }
    /// HSB feedback as the test says; the map handler's answer until it is set.
    void setHSBFeedbackSupported(bool supported) { m_optHSBFeedback = supported; }
    /// Changes the named control of the current template (for settings a device's page definition makes,
    /// such as a wheel that counts ticks); false when the template has no such control. The selection is
    /// read again from the template afterwards.
    bool editAssignment(const std::string& name, const std::function<void(HWL2::Assignment&)>& edit);
    void setSupportedProperties(std::set<std::uint32_t> codes)
    {
        m_setSupportedProperties = std::move(codes);
    }
    /// Every property applied through `setModelProperty`, in order.
    const std::vector<HWL2::MapProperty>& getAppliedProperties() const { return m_vecAppliedProperties; }

protected:
    /// The controller goes before the map handler.
    ~TestModel() override;

private:
    HWL2::tMapHandlerHandle<HWL2::TESTING::TestMapHandler> m_pMap;
    std::shared_ptr<HWL2::Controller> m_pController;
    std::string m_strName;
    unsigned m_nUnits = 1;
    std::string m_strDefaultSelection;
    std::set<std::uint32_t> m_setSupportedProperties;
    std::vector<HWL2::MapProperty> m_vecAppliedProperties;
    bool m_bDisplayDirectionEdit = false;
    std::optional<bool> m_optHSBFeedback;
};

} // namespace VX::TESTING
