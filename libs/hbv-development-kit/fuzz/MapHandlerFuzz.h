#pragma once

// What the map-handler fuzz targets do with one input: read it into a model's map handler as the whole
// configuration file (a template collection), as one template file, or as a page pasted from the editor's
// clipboard. Whatever reads must write out again and read back to the same text.
#include "VxFuzzScratch.h"
#include "vx/gp/FileName.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapHandler.h"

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

namespace VX::HWL2::FUZZ
{

using tMaker = std::function<tMapHandlerHandle<MapHandler>()>;

/// The handler that an input's first byte picks among `makers`, made on first use and kept for the whole
/// run: making the display models' handlers is costly. The handlers open the preferences registry: the
/// scratch home is in place before the first is made, so that they never read or write the user's own.
template <std::size_t N>
MapHandler& handlerPickedBy(const std::array<tMaker, N>& makers, std::uint8_t pick)
{
    static const bool s_bHome = (VX::FUZZ::useScratchHome(), true);
    static_cast<void>(s_bHome);
    static std::array<tMapHandlerHandle<MapHandler>, N> s_aHandlers;
    const std::size_t model = pick % N;
    if (!s_aHandlers[model])
        s_aHandlers[model] = makers[model]();
    return *s_aHandlers[model];
}

inline std::string text(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

inline std::string writtenTemplate(const MapHandler& handler)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("templates");
    handler.writeTemplate(root, 0);
    return text(doc);
}

inline std::string writtenPage(const MapHandler& handler)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("pages");
    handler.writeCurrentPage(0, root);
    return text(doc);
}

/// A configuration file of this process, named as the handlers name theirs.
inline VX::GP::FileName configurationFile()
{
    static const std::string s_strPath = VX::FUZZ::getScratchFolder() + "/models.mws";
    return VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(s_strPath));
}

inline std::string allTemplates(const MapHandler& handler)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("templates");
    for (unsigned long i = 0; i < handler.getNumTemplates(); ++i)
        handler.writeTemplate(root, unsigned(i));
    return text(doc);
}

inline void readConfiguration(MapHandler& handler, const std::uint8_t* data, std::size_t size)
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

inline void readTemplate(MapHandler& handler, const pugi::xml_document& doc)
{
    if (!handler.readTemplate(doc.document_element(), 0))
        return;
    const std::string first = writtenTemplate(handler);
    pugi::xml_document again;
    if (!again.load_string(first.c_str(), ControllerMap::kParseFlags) ||
        !handler.readTemplate(again.document_element().first_child(), 0) || writtenTemplate(handler) != first)
        __builtin_trap();
}

inline void readPage(MapHandler& handler, const pugi::xml_document& doc)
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

/// Byte 0 of the input is left to the target (it picks the model); byte 1 picks the form, the rest is the
/// document.
inline void readMapHandlerInput(MapHandler& handler, const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    const unsigned form = data[1] % 3;
    data += 2;
    size -= 2;
    if (form == 0)
    {
        readConfiguration(handler, data, size);
        return;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size, ControllerMap::kParseFlags, pugi::encoding_auto) ||
        !doc.document_element())
        return;
    if (form == 1)
        readTemplate(handler, doc);
    else
        readPage(handler, doc);
}

} // namespace VX::HWL2::FUZZ
