/*
 * Turns a model's class name into a new controller. `makeModelController` looks the name up in a
 * constant table, whose rows pair it with a function that builds the controller. These functions
 * are instances of a few templates, which differ in what they hand to `makeController`: nothing, a
 * maker for the map handler, or a second maker for the instance list client as well. The makers
 * are lambdas that capture nothing and take the controller as an argument, so the table holds no
 * state between calls.
 */
#include "vx/hubvane/hbv1/ModelControllers.h"

#include "vx/hubvane/AudioTrelkin1.h"
#include "vx/hubvane/BrannikController.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/DeckoraTrelkinK2.h"
#include "vx/hubvane/DeckoraTrelkinK2MK2.h"
#include "vx/hubvane/DeckoraTrelkinM3.h"
#include "vx/hubvane/DeckoraTrelkinM4.h"
#include "vx/hubvane/DeckoraTrelkinP4.h"
#include "vx/hubvane/DeckoraTrelkinR3.h"
#include "vx/hubvane/DeckoraTrelkinR3MK2.h"
#include "vx/hubvane/DeckoraTrelkinR5.h"
#include "vx/hubvane/DeckoraTrelkinR5MK2.h"
#include "vx/hubvane/DeckoraTrelkinR6.h"
#include "vx/hubvane/DeckoraTrelkinR9.h"
#include "vx/hubvane/DeckoraTrelkinV3.h"
#include "vx/hubvane/DisplayEvalBoard.h"
#include "vx/hubvane/GVCInstanceModeHandler.h"
#include "vx/hubvane/GVPInstanceModeHandler.h"
#include "vx/hubvane/GrovelleController.h"
#include "vx/hubvane/GrovelleControllerMK2.h"
#include "vx/hubvane/GrovelleHalvar.h"
#include "vx/hubvane/GrovelleHalvarInstanceModeHandler.h"
#include "vx/hubvane/GrovellePipsa.h"
#include "vx/hubvane/GrovelleZentro.h"
#include "vx/hubvane/InstanceModeClient.h"
#include "vx/hubvane/Pedalwyn.h"
#include "vx/hubvane/SonavexTrelkin.h"
#include "vx/hubvane/maps/AudioTrelkin1Map.h"
#include "vx/hubvane/maps/BrannikMapHandler.h"
#include "vx/hubvane/maps/RiffantaMap.h"
#include "vx/hwl2/MapHandler.h"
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

namespace VX::HBV1
{

namespace
{

using tControllerPtr = std::shared_ptr<HWL2::SERVER::ControllerBase>;
using tMapHandlerPtr = HWL2::MapHandler::tHandle<HWL2::MapHandler>;

/// A controller whose mapping client runs the template of unit 0.
template <class TController, class THandler>
tControllerPtr withUnitZeroMap()
{
    // The 0 is fixed here because this maker is given no unit number. A model that runs as several
    // units needs `withUnitMap`, or each of its units would get the template of unit 0.
    return HWL2::SERVER::makeController<TController>(
        [](HWL2::ControllerBase* controller) -> tMapHandlerPtr
        { return VX::HWL2::MapHandler::make<THandler>(controller, 0); });
}

/// A controller whose unit number, told by the device, chooses the map handler's template and channels.
template <class TController, class THandler>
tControllerPtr withUnitMap()
{
    // The second parameter is what sets this maker apart: the number arrives when the maker is
    // called, not when the controller is made, so the handler can follow a unit number that is not
    // known yet at this point.
    return HWL2::SERVER::makeController<TController>(
        [](HWL2::ControllerBase* controller, std::uint8_t id) -> tMapHandlerPtr
        { return VX::HWL2::MapHandler::make<THandler>(controller, id); });
}

/// A controller whose map handler knows no unit.
template <class TController, class THandler>
tControllerPtr withMap()
{
    // Passes the controller alone, for handlers whose constructor has no unit parameter.
    return HWL2::SERVER::makeController<TController>(
        [](HWL2::ControllerBase* controller) -> tMapHandlerPtr
        { return VX::HWL2::MapHandler::make<THandler>(controller); });
}

/// A controller that brings its own mapping client and map handler, or has none.
template <class TController>
tControllerPtr ownClients()
{
    // Without a maker, the controller class must be constructible with no arguments, as
    // `Pedalwyn2` is.
    return HWL2::SERVER::makeController<TController>();
}

/// The Pedalwyn 3 plays the Riffanta map as a pedal board.
tControllerPtr pedalwyn3()
{
    // Written out rather than made with `withMap`, because this handler takes a flag ahead of the
    // controller and the templates have no place for it.
    return HWL2::SERVER::makeController<HWL2::SERVER::Pedalwyn3>(
        [](HWL2::ControllerBase* controller) -> tMapHandlerPtr
        { return VX::HWL2::MapHandler::make<HWL2::Riffanta::MapHandler>(true, controller); });
}

/// A HID groove box: the template of unit 0 and the instance list run by the screen thread `TInstances`.
template <class TController, class THandler, class TInstances>
tControllerPtr grooveBox()
{
    // The two makers are told apart by their position: the map handler's comes first, the instance
    // list client's second. They also see the controller through different base classes,
    // `HWL2::ControllerBase` and `HWL2::SERVER::ControllerBase`.
    return HWL2::SERVER::makeController<TController>(
        [](HWL2::ControllerBase* controller) -> tMapHandlerPtr
        { return VX::HWL2::MapHandler::make<THandler>(controller, 0); },
        [](HWL2::SERVER::ControllerBase* controller) -> std::unique_ptr<HWL2::SERVER::InternalClient>
        {
            // The screen thread object is made first and handed straight to the client, and both
            // get the same controller pointer. `TInstances` is the part that differs between the
            // groove boxes; the client class is the same for them.
            return std::make_unique<HWL2::SERVER::InstanceModeClient>(
                controller, HWL2::ControllerUpdateThread::make<TInstances>(controller));
        });
}

/// One model class the service drives: its name and how its controller is made.
struct tModelControllerRow
{
    // Points to a string literal, so the row owns nothing and the table can be `constexpr`.
    const char* szClassName;
    // A plain function pointer without arguments: whatever a model needs beyond its type has to be
    // fixed in the function itself, as `pedalwyn3` does.
    tControllerPtr (*fnMake)();
};

namespace SV = HWL2::SERVER;
namespace DK = HWL2::Deckora;

// To add a model, add a row with the template that fits its controller's constructor and its map
// handler's parameters. The order of the rows does not matter while the names differ; if a name
// stood twice, the first row would win. Pedalwyn 2 uses `ownClients` because its constructor takes
// no maker: it registers its mapping client with an empty map handler.
constexpr tModelControllerRow s_arrModelControllers[] = {
    {"Deckora Trelkin M3", &withUnitZeroMap<SV::DeckoraTrelkinM3, DK::TrelkinM3::MapHandler>},
    {"Deckora Trelkin P4", &withUnitMap<SV::DeckoraTrelkinP4, DK::TrelkinP4::MapHandler>},
    {"Deckora Trelkin K2 MK2", &withUnitMap<SV::DeckoraTrelkinK2MK2, DK::TrelkinK2MK2::MapHandler>},
    {"Deckora Trelkin K2", &withUnitMap<SV::DeckoraTrelkinK2, DK::TrelkinK2::MapHandler>},
    {"Grovelle Zentro", &withUnitMap<SV::GrovelleZentro, HWL2::GrovelleZentro::MapHandler>},
    {"Deckora Trelkin V3", &withUnitMap<SV::DeckoraTrelkinV3, DK::TrelkinV3::MapHandler>},
    {"Deckora Trelkin R3 MK2", &withUnitZeroMap<SV::DeckoraTrelkinR3MK2, DK::TrelkinR3MK2::MapHandler>},
    {"Deckora Trelkin R3", &withUnitZeroMap<SV::DeckoraTrelkinR3, DK::TrelkinR3::MapHandler>},
    {"Deckora Trelkin R5 MK2", &withUnitZeroMap<SV::DeckoraTrelkinR5MK2, DK::TrelkinR5MK2::MapHandler>},
    {"Deckora Trelkin R5", &withUnitZeroMap<SV::DeckoraTrelkinR5, DK::TrelkinR5::MapHandler>},
    {"Deckora Trelkin R6", &withUnitZeroMap<SV::DeckoraTrelkinR6, DK::TrelkinR6::MapHandler>},
    {"Deckora Trelkin R9", &withUnitZeroMap<SV::DeckoraTrelkinR9, DK::TrelkinR9::MapHandler>},
    {"Deckora Trelkin M4", &withUnitZeroMap<SV::DeckoraTrelkinM4, DK::TrelkinM4::MapHandler>},
    {"Sonavex Trelkin", &ownClients<SV::SonavexTrelkin>},
    {"Brannik Controller 1", &withMap<SV::Brannik1Trelkin, HWL2::BRANNIK::Brannik1MapHandler>},
    {"Brannik Controller 2", &withMap<SV::Brannik2Trelkin, HWL2::BRANNIK::Brannik2MapHandler>},
    {"Pedalwyn 2", &ownClients<SV::Pedalwyn2>},
    {"Pedalwyn 3", &pedalwyn3},
    {"Audio Trelkin 1", &withMap<SV::AudioTrelkin1, HWL2::AT1::MapHandler>},
    {"Grovelle Controller", &withUnitZeroMap<SV::GrovelleController, HWL2::Grovelle::MapHandler>},
    {"Grovelle Controller MK2",
     &grooveBox<SV::GrovelleControllerMK2, HWL2::GrovelleMK2::MapHandler, SV::GVCMK2InstanceModeHandler>},
    {"Grovelle Pipsa",
     &grooveBox<SV::GrovellePipsa, HWL2::GrovellePipsa::MapHandler, SV::GVPMK1InstanceModeHandler>},
    {"Grovelle Pipsa MK2",
     &grooveBox<SV::GrovellePipsaMK2, HWL2::GrovellePipsaMK2::MapHandler, SV::GVPMK2InstanceModeHandler>},
    {"Grovelle Halvar", &grooveBox<SV::GrovelleHalvar, HWL2::GrovelleHalvar::MapHandler,
                                   SV::GrovelleHalvar::InstanceModeHandler>},
    {"Display Eval Board", &ownClients<SV::DisplayEvalBoard>},
};

} // namespace

// Makes a new controller at each successful call; nothing is cached, so asking twice for one name
// gives two controllers.
std::shared_ptr<HWL2::SERVER::ControllerBase> makeModelController(const std::string& className)
{
    for (const tModelControllerRow& row : s_arrModelControllers)
    {
        // The whole name must match, case included. "Deckora Trelkin K2" therefore passes over the
        // row "Deckora Trelkin K2 MK2", although that one stands earlier and begins with the same
        // text.
        if (className == row.szClassName)
            return row.fnMake();
    }
    // An unknown or empty name ends here, so the caller must test the pointer before using it.
    return nullptr;
}

} // namespace VX::HBV1
