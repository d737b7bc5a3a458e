#pragma once

#include "vx/hubvane/BrannikController.h"
#include "vx/hubvane/InstanceModeClient.h"
#include "vx/hubvane/brannik/DisplayDrawer.h"

namespace VX::HWL2::SERVER::BRANNIK
{

/// The instance list on the Brannik's LCD: the connected applications under the header
/// "BRANNIK INSTANCES" | "MIDI". Switch 3 hands the device to the highlighted one, 9 and 10 move the
/// highlight, 2 goes to MIDI mode and 0, 5 and 6 leave the list for the current mode's client.
class Controller::InstanceModeHandler : public InstanceModeClient::UpdateThread,
                                        public HWL2::BRANNIK::DisplayDrawer
{
public:
    explicit InstanceModeHandler(Controller* controller);

protected:
    ~InstanceModeHandler() override;

public:
    bool handleSwitch(unsigned id, bool pressed) override;

protected:
    void drawDisplays(std::uint32_t mask) override;

private:
    Controller* const m_pBrannik;
};

} // namespace VX::HWL2::SERVER::BRANNIK
