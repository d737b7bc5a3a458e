#include "vx/hbv1/ModelControllers.h"

#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/server/DeckoraTrelkinM3.h"
#include "vx/hwl2/server/DisplayEvalBoard.h"

namespace VX::HBV1
{

std::shared_ptr<HWL2::SERVER::ControllerBase> makeModelController(const std::string& className)
{
    if (className == "Deckora Trelkin M3")
    {
        // The M3's template and map handler are not part of this build yet: without them the M3 has no
        // mapping client, and the button combination leaves it in MIDI mode with nobody to serve it.
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinM3>(
            HWL2::SERVER::DeckoraTrelkinM3::tMapHandlerMaker());
    }
    if (className == "Display Eval Board")
        return std::make_shared<HWL2::SERVER::DisplayEvalBoard>();
    return nullptr;
}

} // namespace VX::HBV1
