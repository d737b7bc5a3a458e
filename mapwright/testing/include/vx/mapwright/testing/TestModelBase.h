#pragma once

#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/testing/TestDeviceController.h"
#include "vx/mapwright/testing/TestDeviceMapHandler.h"

#include <string>

namespace VX::TESTING
{

/// A model base of the test device, as the device editors' model bases are built: its own
/// `TestDeviceMapHandler` for the device id and a `TestDeviceController`, one device section. Name,
/// units, product type, the result of `init` and the default selection are set by the test;
/// `initControllerAndMapping` is left to the class built on it.
class TestModelBase : public IModelWithControllerAndMap<Model, TestDeviceController, TestDeviceMapHandler, 1>
{
public:
    static constexpr std::uint32_t kUSBProductID = 0x7E57;

    explicit TestModelBase(unsigned deviceId = 0,
                           HWL2::ProductDB::eProductType productType = HWL2::ProductDB::eProductNone);
    bool init() override { return m_bInitResult; }
    std::uint32_t getUSBProductID() const override { return kUSBProductID; }
    std::string getControllerName() const override { return m_strName; }
    unsigned getSupportedControllerDevices() const override { return m_nUnits; }
    /// Selects the default control when one is set.
    void setDefaultAssignmentSelection() override;

    void setName(const std::string& name) { m_strName = name; }
    void setUnits(unsigned units) { m_nUnits = units; }
    void setInitResult(bool result) { m_bInitResult = result; }
    void setDefaultSelection(const std::string& name) { m_strDefaultSelection = name; }

protected:
    ~TestModelBase() override;

private:
    std::string m_strName = "Test Device";
    unsigned m_nUnits = 1;
    bool m_bInitResult = true;
    std::string m_strDefaultSelection;
};

} // namespace VX::TESTING
