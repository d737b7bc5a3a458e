/*
 * Supplies the table from which the fuzz targets make a map handler or a controller for each
 * supported model. Each entry is a pair of factories built by the model template from the two
 * concrete types. Filling the table creates no handler or controller; that happens when a factory
 * is called.
 */
#include "ModelMakers.h"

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
#include "vx/hwl2/maps/Sonavex/TrelkinMapHandler.h"
#include "vx/hwl2/models/Deckora/TrelkinK2.h"
#include "vx/hwl2/models/Deckora/TrelkinK2MK2.h"
#include "vx/hwl2/models/Deckora/TrelkinM3.h"
#include "vx/hwl2/models/Deckora/TrelkinM4.h"
#include "vx/hwl2/models/Deckora/TrelkinP4.h"
#include "vx/hwl2/models/Deckora/TrelkinR3.h"
#include "vx/hwl2/models/Deckora/TrelkinR3MK2.h"
#include "vx/hwl2/models/Deckora/TrelkinR5.h"
#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"
#include "vx/hwl2/models/Deckora/TrelkinR6.h"
#include "vx/hwl2/models/Deckora/TrelkinR9.h"
#include "vx/hwl2/models/Deckora/TrelkinV3.h"
#include "vx/hwl2/models/Grovelle.h"
#include "vx/hwl2/models/GrovelleHalvar.h"
#include "vx/hwl2/models/GrovelleMK2.h"
#include "vx/hwl2/models/GrovellePipsa.h"
#include "vx/hwl2/models/GrovellePipsaMK2.h"
#include "vx/hwl2/models/GrovelleZentro.h"
#include "vx/hwl2/models/SonavexTrelkin.h"

namespace VX::HWL2::FUZZ
{

namespace
{

// The template arguments are the only difference between entries, so both types must belong to the
// same model; the compiler does not check that they match.
template <class THandler, class TController>
tModelMakers model()
{
    // The handler gets a null controller and device ID 0, so it needs no hardware. For the Sonavex
    // handler, ID 0 gives the page types 0 and 1. The lambdas capture nothing, so they can outlive
    // this call.
    return {[] { return MapHandler::make<THandler>(nullptr, 0); },
            [] { return Controller::make<TController>(); }};
}

} // namespace

// Returns a reference to a table that is built once, on the first call, and then shared by later
// callers.
const std::array<tModelMakers, s_nModelCount>& getModelMakers()
{
    namespace D = Deckora;
    // The position is the model's index: the first entry is 0 and the last is 18. Inserting or
    // moving an entry changes which model an index, and so a stored input that selects by index,
    // stands for. Keep s_nModelCount equal to the number of rows: too many rows do not compile,
    // while missing ones would leave value-initialised entries at the end.
    static const std::array<tModelMakers, s_nModelCount> s_aMakers = {
        model<D::TrelkinM3::MapHandler, D::TrelkinM3::Controller>(),
        model<D::TrelkinP4::MapHandler, D::TrelkinP4::Controller>(),
        model<D::TrelkinK2MK2::MapHandler, D::TrelkinK2MK2::Controller>(),
        model<D::TrelkinK2::MapHandler, D::TrelkinK2::Controller>(),
        model<D::TrelkinV3::MapHandler, D::TrelkinV3::Controller>(),
        model<D::TrelkinR3MK2::MapHandler, D::TrelkinR3MK2::Controller>(),
        model<D::TrelkinR3::MapHandler, D::TrelkinR3::Controller>(),
        model<D::TrelkinR5MK2::MapHandler, D::TrelkinR5MK2::Controller>(),
        model<D::TrelkinR5::MapHandler, D::TrelkinR5::Controller>(),
        model<D::TrelkinR6::MapHandler, D::TrelkinR6::Controller>(),
        model<D::TrelkinR9::MapHandler, D::TrelkinR9::Controller>(),
        model<D::TrelkinM4::MapHandler, D::TrelkinM4::Controller>(),
        model<GrovelleZentro::MapHandler, GrovelleZentro::Controller>(),
        model<Grovelle::MapHandler, Grovelle::Controller>(),
        model<GrovelleMK2::MapHandler, GrovelleMK2::Controller>(),
        model<GrovellePipsa::MapHandler, GrovellePipsa::Controller>(),
        model<GrovellePipsaMK2::MapHandler, GrovellePipsaMK2::Controller>(),
        model<GrovelleHalvar::MapHandler, GrovelleHalvar::Controller>(),
        model<Sonavex::Trelkin::MapHandler, SonavexTrelkin::Controller>(),
    };
    return s_aMakers;
}

} // namespace VX::HWL2::FUZZ
