#pragma once

#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/mapwright/Model.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX::HWL2::Grovelle
{
class MapHandler;
}

namespace VX::TESTING
{

/// An editing model over the Grovelle MK1's map handler: its templates have sound pages (set 0, "Page 1"
/// and "Page 2") and pad pages (set 1, "Pad Page A" to "H") and no shift pages. With `groupPages` the
/// model offers both sets, set 1 switched on or off by the user; without, the page support is the
/// default one (set 0 only). The USB product id is set by the test.
class TestGroupPagesModel : public Model
{
public:
    static constexpr std::uint32_t kDefaultUSBProductID = 0x0808;

    explicit TestGroupPagesModel(bool groupPages, const std::string& name = "Group Device");

    bool initControllerAndMapping() override { return true; }
    HWL2::MapHandler* getMap() override;
    const HWL2::MapHandler* getMap() const override;
    std::uint32_t getUSBProductID() const override { return m_nProductID; }
    HWL2::Controller* getController() const override { return nullptr; }
    HWL2::Controller* getController2() override { return nullptr; }
    std::shared_ptr<HWL2::Controller> getControllerPointer() override { return nullptr; }
    /// Takes ownership and frees the controller: the model talks to no device.
    void setController(std::shared_ptr<HWL2::Controller> controller) override;
    void disposeController() override {}
    std::string getControllerName() const override { return m_strName; }

    bool arePagesOfTypeSupported(eSetType set) const override;
    bool getPagesOfTypeEnabled(eSetType set) const override;
    /// Set 1 only; notifies the panels.
    void setPagesOfTypeEnabled(eSetType set, bool enabled) override;
    unsigned getNumberOfPageSets() const override { return m_bGroupPages ? 2u : 1u; }
    std::string getDefaultPageClassName(eSetType set) const override;

    void setUSBProductID(std::uint32_t id) { m_nProductID = id; }

protected:
    ~TestGroupPagesModel() override;

private:
    HWL2::tMapHandlerHandle<HWL2::Grovelle::MapHandler> m_pMap;
    const bool m_bGroupPages;
    bool m_bGroupsEnabled = true;
    std::uint32_t m_nProductID = kDefaultUSBProductID;
    std::string m_strName;
};

} // namespace VX::TESTING
