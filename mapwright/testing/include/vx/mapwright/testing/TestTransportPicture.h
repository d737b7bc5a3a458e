#pragma once

#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/IGuiTransportSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace VX::TESTING
{

/// A picture of the test device as the groove boxes build theirs (style class "TestTransportPicture"):
/// on top the row "Controls" of the knobs Knob1 to Knob4, below it the transport panel "TransportPanel"
/// (style class "TransportPanel", "forController" "TestDevice", "isTransport" "false") holding the
/// transport buttons Button1 ("play"), Button2 ("stop") and Button3 ("record"), which it registers, and
/// Button4 ("loop"), an ordinary control it does not register. Every element is filed under (0, 8).
/// Built complete by its constructor, as the editor controller makes it.
class TestTransportPicture : public IGuiTransportSupport<ControllerWidget>, public IGuiPageSupport
{
public:
    /// The registered transport buttons, in registration order.
    static const std::vector<std::string>& getTransportButtonNames();
    /// The control in the transport panel that is not a transport button.
    static const char* const s_szPanelControl;

    explicit TestTransportPicture(Model* model);
    ~TestTransportPicture() override;

    /// Every element shows the model's label.
    void updatePageEntries(unsigned pageSet) override;
    /// None: the test device's pages are not switched from the picture.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;

    const std::shared_ptr<TWL::Bar>& getControlsBar() const { return m_pControls; }

private:
    std::shared_ptr<TWL::Bar> m_pControls;
};

} // namespace VX::TESTING
