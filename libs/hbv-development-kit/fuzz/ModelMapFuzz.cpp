// Reads outside XML into the map handler of each model with a map: as the whole configuration file (a
// template collection), as one template file, or as a page pasted from the editor's clipboard. Byte 0 of
// the input picks the model, byte 1 the form; the rest is the document. Whatever reads must write out
// again and read back to the same text.
#include "vx/gp/FileName.h"
#include "vx/hwl2/ControllerMap.h"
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
#include "vx/hwl2/maps/Sonavex/TrelkinMapHandler.h"

#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

using namespace VX::HWL2;
using tMaker = std::function<std::unique_ptr<MapHandler>()>;

template <class THandler>
tMaker unit()
{
    return [] { return std::make_unique<THandler>(nullptr, 0); };
}

const std::array<tMaker, 19>& makers()
{
    static const std::array<tMaker, 19> s_aMakers = {
        unit<Deckora::TrelkinM3::MapHandler>(),    unit<Deckora::TrelkinP4::MapHandler>(),
        unit<Deckora::TrelkinK2MK2::MapHandler>(), unit<Deckora::TrelkinK2::MapHandler>(),
        unit<Deckora::TrelkinV3::MapHandler>(),    unit<Deckora::TrelkinR3MK2::MapHandler>(),
        unit<Deckora::TrelkinR3::MapHandler>(),    unit<Deckora::TrelkinR5MK2::MapHandler>(),
        unit<Deckora::TrelkinR5::MapHandler>(),    unit<Deckora::TrelkinR6::MapHandler>(),
        unit<Deckora::TrelkinR9::MapHandler>(),    unit<Deckora::TrelkinM4::MapHandler>(),
        unit<GrovelleZentro::MapHandler>(),        unit<Grovelle::MapHandler>(),
        unit<GrovelleMK2::MapHandler>(),           unit<GrovellePipsa::MapHandler>(),
        unit<GrovellePipsaMK2::MapHandler>(),      unit<GrovelleHalvar::MapHandler>(),
        unit<Sonavex::Trelkin::MapHandler>(),
    };
    return s_aMakers;
}

/// One handler per model for the whole run: making the display models' handlers is costly.
MapHandler& handlerOf(std::size_t model)
{
    static std::array<std::unique_ptr<MapHandler>, 19> s_aHandlers;
    if (!s_aHandlers[model])
        s_aHandlers[model] = makers()[model]();
    return *s_aHandlers[model];
}

std::string text(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

std::string writtenTemplate(const MapHandler& handler)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("templates");
    handler.writeTemplate(root, 0);
    return text(doc);
}

std::string writtenPage(const MapHandler& handler)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("pages");
    handler.writeCurrentPage(0, root);
    return text(doc);
}

/// A configuration file of this process, named as the handlers name theirs.
VX::GP::FileName configurationFile()
{
    static const std::string s_strPath = "/tmp/vx_fuzz_models_" + std::to_string(::getpid()) + ".mws";
    return VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(s_strPath));
}

std::string allTemplates(const MapHandler& handler)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("templates");
    for (unsigned long i = 0; i < handler.getNumTemplates(); ++i)
        handler.writeTemplate(root, unsigned(i));
    return text(doc);
}

void readConfiguration(MapHandler& handler, const std::uint8_t* data, std::size_t size)
{
    const VX::GP::FileName file = configurationFile();
    {
        std::ofstream out(file.getPosixPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    if (handler.loadConfiguration(file))
    {
        // What was read saves and reads back to the same templates.
        const std::string first = allTemplates(handler);
        if (!handler.saveConfiguration(file) || !handler.loadConfiguration(file) ||
            allTemplates(handler) != first)
            __builtin_trap();
    }
    ::unlink(file.getPosixPath().c_str());
}

void readTemplate(MapHandler& handler, const pugi::xml_document& doc)
{
    if (!handler.readTemplate(doc.document_element(), 0))
        return;
    const std::string first = writtenTemplate(handler);
    pugi::xml_document again;
    if (!again.load_string(first.c_str(), ControllerMap::kParseFlags) ||
        !handler.readTemplate(again.document_element().first_child(), 0) || writtenTemplate(handler) != first)
        __builtin_trap();
}

void readPage(MapHandler& handler, const pugi::xml_document& doc)
{
    if (handler.getNumPageSets() == 0 || !handler.readPage(doc.document_element(), 0, 0xFFFFFFFF))
        return;
    const std::string first = writtenPage(handler);
    pugi::xml_document again;
    if (!again.load_string(first.c_str(), ControllerMap::kParseFlags) ||
        !handler.readPage(again.document_element().first_child(), 0, 0xFFFFFFFF) ||
        writtenPage(handler) != first)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    MapHandler& handler = handlerOf(data[0] % makers().size());
    const unsigned form = data[1] % 3;
    data += 2;
    size -= 2;
    if (form == 0)
    {
        readConfiguration(handler, data, size);
        return 0;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size, ControllerMap::kParseFlags, pugi::encoding_auto) ||
        !doc.document_element())
        return 0;
    if (form == 1)
        readTemplate(handler, doc);
    else
        readPage(handler, doc);
    return 0;
}
