/*
 * Holds the table of supported controller models, each with its unit count and the factory that
 * creates the controller of one unit. listControllerBindings expands such a table into one row per
 * unit, which the controller manager walks to create its controllers in table order.
 * makeControllerDisplayName tells the units of one model apart in the text shown to the user.
 */
#include "vx/mapwright/ControllerBindings.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/DeckoraTrelkinR6Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR9Bindings.h"
#include "vx/mapwright/GrovelleController.h"
#include "vx/mapwright/GrovelleHalvarController.h"
#include "vx/mapwright/GrovelleMK2Controller.h"
#include "vx/mapwright/GrovellePipsaController.h"
#include "vx/mapwright/GrovellePipsaMK2Controller.h"
#include "vx/mapwright/GrovelleZentroController.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/SonavexTrelkinController.h"

namespace VX
{

// The table is built at the first call and lives until the program ends, so references to it and
// pointers to its rows stay valid.
const std::vector<tControllerModelBinding>& getControllerModelBindings()
{
    // Each model's editor adds its controller's factory to its row.
    static const std::vector<tControllerModelBinding> s_collModels = {
        {"Sonavex Trelkin L", 4, &makeController<SonavexTrelkinController>},
        {"Grovelle Controller", 1, &makeController<GrovelleController>},
        {"Grovelle Controller MK2", 1, &makeController<GrovelleMK2Controller>},
        {"Grovelle Pipsa", 1, &makeController<GrovellePipsaController>},
        {"Grovelle Pipsa MK2", 1, &makeController<GrovellePipsaMK2Controller>},
        {"Grovelle Halvar", 1, &makeController<GrovelleHalvarController>},
        {"Grovelle Zentro", 4, &makeController<GrovelleZentroController>},
        {"Deckora Trelkin V3", 2, &makeDeckoraTrelkinV3Controller},
        {"Deckora Trelkin P4", 4, &makeDeckoraTrelkinP4Controller},
        {"Deckora Trelkin R3", 1, &makeDeckoraTrelkinR3Controller},
        {"Deckora Trelkin R3 MK2", 1, &makeDeckoraTrelkinR3MK2Controller},
        {"Deckora Trelkin R5", 1, &makeDeckoraTrelkinR5Controller},
        {"Deckora Trelkin R5 MK2", 1, &makeDeckoraTrelkinR5MK2Controller},
        {"Deckora Trelkin R6", 1, &makeDeckoraTrelkinR6Controller},
        {"Deckora Trelkin R9", 1, &makeDeckoraTrelkinR9Controller},
        {"Deckora Trelkin K2", 4, &makeDeckoraTrelkinK2Controller},
        {"Deckora Trelkin K2 MK2", 4, &makeDeckoraTrelkinK2MK2Controller},
        {"Deckora Trelkin M3", 1, &makeDeckoraTrelkinM3Controller},
        {"Deckora Trelkin M4", 1, &makeDeckoraTrelkinM4Controller},
    };
    return s_collModels;
}

// Each row points into `models`, so that vector must outlive the result and stay unchanged. A
// model with 4 units gives four rows in succession, ids 0 to 3; one with 0 units gives none.
std::vector<tControllerBinding> listControllerBindings(const std::vector<tControllerModelBinding>& models)
{
    std::vector<tControllerBinding> rows;
    for (const tControllerModelBinding& model : models)
        for (unsigned id = 0; id < model.m_nUnits; ++id)
            rows.push_back({&model, id});
    return rows;
}

std::string makeControllerDisplayName(const std::string& name, unsigned units, unsigned instanceId)
{
    // A single unit needs no number. With 2 units, id 1 of "Deckora Trelkin V3" becomes "Deckora
    // Trelkin V3 - 2".
    if (units < 2)
        return name;
    // Written out: the shell asks for the shown controller's name on every turn of its event loop.
    return name + " - " + std::to_string(instanceId + 1);
}

} // namespace VX
