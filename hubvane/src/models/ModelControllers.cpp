#include "vx/hbv1/ModelControllers.h"

#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/maps/AudioTrelkin1Map.h"
#include "vx/hwl2/maps/BrannikMapHandler.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinM3Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinM4Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinP4Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMapHandler.h"
#include "vx/hwl2/maps/Grovelle/HalvarMapHandler.h"
#include "vx/hwl2/maps/Grovelle/ZentroMapHandler.h"
#include "vx/hwl2/maps/RiffantaMap.h"
#include "vx/hwl2/server/AudioTrelkin1.h"
#include "vx/hwl2/server/BrannikController.h"
#include "vx/hwl2/server/DeckoraTrelkinK2.h"
#include "vx/hwl2/server/DeckoraTrelkinK2MK2.h"
#include "vx/hwl2/server/DeckoraTrelkinM3.h"
#include "vx/hwl2/server/DeckoraTrelkinM4.h"
#include "vx/hwl2/server/DeckoraTrelkinP4.h"
#include "vx/hwl2/server/DeckoraTrelkinR3.h"
#include "vx/hwl2/server/DeckoraTrelkinR3MK2.h"
#include "vx/hwl2/server/DeckoraTrelkinR5.h"
#include "vx/hwl2/server/DeckoraTrelkinR5MK2.h"
#include "vx/hwl2/server/DeckoraTrelkinR6.h"
#include "vx/hwl2/server/DeckoraTrelkinR9.h"
#include "vx/hwl2/server/DeckoraTrelkinV3.h"
#include "vx/hwl2/server/DisplayEvalBoard.h"
#include "vx/hwl2/server/GVCInstanceModeHandler.h"
#include "vx/hwl2/server/GVPInstanceModeHandler.h"
#include "vx/hwl2/server/GrovelleController.h"
#include "vx/hwl2/server/GrovelleControllerMK2.h"
#include "vx/hwl2/server/GrovelleHalvar.h"
#include "vx/hwl2/server/GrovelleHalvarInstanceModeHandler.h"
#include "vx/hwl2/server/GrovellePipsa.h"
#include "vx/hwl2/server/GrovelleZentro.h"
#include "vx/hwl2/server/InstanceModeClient.h"
#include "vx/hwl2/server/Pedalwyn.h"
#include "vx/hwl2/server/SonavexTrelkin.h"

namespace VX::HBV1
{

namespace
{

/// The map handler of a groove box, made for its unit 0.
template <class THandler>
HWL2::SERVER::GrovelleHIDController::tMapHandlerMaker grooveBoxMap()
{
    return [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
    { return std::make_unique<THandler>(controller, 0); };
}

/// The instance-mode client of a groove box with the screen thread `THandler`.
template <class THandler>
HWL2::SERVER::GrovelleHIDController::tInstanceClientMaker grooveBoxInstances()
{
    return [](HWL2::SERVER::ControllerBase* controller) -> std::unique_ptr<HWL2::SERVER::InternalClient>
    {
        return std::make_unique<HWL2::SERVER::InstanceModeClient>(controller,
                                                                  std::make_unique<THandler>(controller));
    };
}

} // namespace

std::shared_ptr<HWL2::SERVER::ControllerBase> makeModelController(const std::string& className)
{
    if (className == "Deckora Trelkin M3")
    {
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinM3>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinM3::MapHandler>(controller, 0); });
    }
    if (className == "Deckora Trelkin P4")
    {
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinP4>(
            [](HWL2::ControllerBase* controller, std::uint8_t id) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinP4::MapHandler>(controller, id); });
    }
    if (className == "Deckora Trelkin K2 MK2")
    {
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinK2MK2>(
            [](HWL2::ControllerBase* controller, std::uint8_t id) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinK2MK2::MapHandler>(controller, id); });
    }
    if (className == "Deckora Trelkin K2")
    {
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinK2>(
            [](HWL2::ControllerBase* controller, std::uint8_t id) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinK2::MapHandler>(controller, id); });
    }
    if (className == "Grovelle Zentro")
    {
        return std::make_shared<HWL2::SERVER::GrovelleZentro>(
            [](HWL2::ControllerBase* controller, std::uint8_t id) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::GrovelleZentro::MapHandler>(controller, id); });
    }
    // The V3's unit number chooses its configuration file and channels.
    if (className == "Deckora Trelkin V3")
    {
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinV3>(
            [](HWL2::ControllerBase* controller, std::uint8_t id) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinV3::MapHandler>(controller, id); });
    }
    // The decks run their own templates (unit 0).
    if (className == "Deckora Trelkin R3 MK2")
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinR3MK2>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinR3MK2::MapHandler>(controller, 0); });
    if (className == "Deckora Trelkin R3")
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinR3>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinR3::MapHandler>(controller, 0); });
    if (className == "Deckora Trelkin R5 MK2")
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinR5MK2>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinR5MK2::MapHandler>(controller, 0); });
    if (className == "Deckora Trelkin R5")
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinR5>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinR5::MapHandler>(controller, 0); });
    if (className == "Deckora Trelkin R6")
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinR6>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinR6::MapHandler>(controller, 0); });
    if (className == "Deckora Trelkin R9")
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinR9>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinR9::MapHandler>(controller, 0); });
    if (className == "Deckora Trelkin M4")
        return std::make_shared<HWL2::SERVER::DeckoraTrelkinM4>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Deckora::TrelkinM4::MapHandler>(controller, 0); });
    // The keyboards bring their own mapping client and map handler.
    if (className == "Sonavex Trelkin")
        return std::make_shared<HWL2::SERVER::SonavexTrelkin>();
    if (className == "Brannik Controller 1")
        return std::make_shared<HWL2::SERVER::Brannik1Trelkin>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::BRANNIK::Brannik1MapHandler>(controller); });
    if (className == "Brannik Controller 2")
        return std::make_shared<HWL2::SERVER::Brannik2Trelkin>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::BRANNIK::Brannik2MapHandler>(controller); });
    if (className == "Pedalwyn 2")
        return std::make_shared<HWL2::SERVER::Pedalwyn2>();
    if (className == "Pedalwyn 3")
        return std::make_shared<HWL2::SERVER::Pedalwyn3>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Riffanta::MapHandler>(true, controller); });
    if (className == "Audio Trelkin 1")
        return std::make_shared<HWL2::SERVER::AudioTrelkin1>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::AT1::MapHandler>(controller); });
    if (className == "Grovelle Controller")
        return std::make_shared<HWL2::SERVER::GrovelleController>(
            [](HWL2::ControllerBase* controller) -> std::unique_ptr<HWL2::MapHandler>
            { return std::make_unique<HWL2::Grovelle::MapHandler>(controller, 0); });
    // The HID groove boxes: their templates (unit 0) and their instance lists.
    if (className == "Grovelle Controller MK2")
        return std::make_shared<HWL2::SERVER::GrovelleControllerMK2>(
            grooveBoxMap<HWL2::GrovelleMK2::MapHandler>(),
            grooveBoxInstances<HWL2::SERVER::GVCMK2InstanceModeHandler>());
    if (className == "Grovelle Pipsa")
        return std::make_shared<HWL2::SERVER::GrovellePipsa>(
            grooveBoxMap<HWL2::GrovellePipsa::MapHandler>(),
            grooveBoxInstances<HWL2::SERVER::GVPMK1InstanceModeHandler>());
    if (className == "Grovelle Pipsa MK2")
        return std::make_shared<HWL2::SERVER::GrovellePipsaMK2>(
            grooveBoxMap<HWL2::GrovellePipsaMK2::MapHandler>(),
            grooveBoxInstances<HWL2::SERVER::GVPMK2InstanceModeHandler>());
    if (className == "Grovelle Halvar")
        return std::make_shared<HWL2::SERVER::GrovelleHalvar>(
            grooveBoxMap<HWL2::GrovelleHalvar::MapHandler>(),
            grooveBoxInstances<HWL2::SERVER::GrovelleHalvar::InstanceModeHandler>());
    if (className == "Display Eval Board")
        return std::make_shared<HWL2::SERVER::DisplayEvalBoard>();
    return nullptr;
}

} // namespace VX::HBV1
