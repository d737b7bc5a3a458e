// Writes the factory template of every model the editor edits into a factory folder:
// <folder>/<controller name>/<template name>.mwt<product type>, the layout the editor's "Factory Templates"
// reads below the shared program files. The content is each model's default template, as its map handler
// makes it. Usage: mapwright_factory_templates <folder>
// The map handlers read the editor's preferences as they are made, and make the user's preference folder to
// be able to write them: the tool gives them an empty home of its own beside the factory folder, removed
// when it ends, so that a build writes nothing into the home of whoever builds.
#include "vx/gp/FileName.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/ProductDB.h"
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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace VX;
/// The file's name is the template's name in the editor's menu.
constexpr const char* s_szTemplateName = "Factory Default";

using tMaker = std::function<HWL2::MapHandler::tHandle<HWL2::MapHandler>()>;

template <class tHandler>
tMaker maker()
{
    return [] { return VX::HWL2::MapHandler::make<tHandler>(nullptr, 0); };
}

struct tModel
{
    /// The editor's controller name: the name of the model's factory folder.
    const char* szController;
    HWL2::ProductDB::eProductType eProduct;
    tMaker fnMake;
};

const tModel s_arrModels[] = {
    {"Sonavex Trelkin L", HWL2::ProductDB::eProductSonavexTrelkinKeyboard,
     maker<HWL2::Sonavex::Trelkin::MapHandler>()},
    {"Grovelle Controller", HWL2::ProductDB::eProductGrovelleMK1, maker<HWL2::Grovelle::MapHandler>()},
    {"Grovelle Controller MK2", HWL2::ProductDB::eProductGrovelleMK2, maker<HWL2::GrovelleMK2::MapHandler>()},
    {"Grovelle Pipsa", HWL2::ProductDB::eProductGrovellePipsa, maker<HWL2::GrovellePipsa::MapHandler>()},
    {"Grovelle Pipsa MK2", HWL2::ProductDB::eProductGrovellePipsaMK2,
     maker<HWL2::GrovellePipsaMK2::MapHandler>()},
    {"Grovelle Halvar", HWL2::ProductDB::eProductGrovelleHalvar, maker<HWL2::GrovelleHalvar::MapHandler>()},
    {"Grovelle Zentro", HWL2::ProductDB::eProductGrovelleZentro, maker<HWL2::GrovelleZentro::MapHandler>()},
    {"Deckora Trelkin V3", HWL2::ProductDB::eProductDeckoraTrelkinV3,
     maker<HWL2::Deckora::TrelkinV3::MapHandler>()},
    {"Deckora Trelkin P4", HWL2::ProductDB::eProductDeckoraTrelkinP4,
     maker<HWL2::Deckora::TrelkinP4::MapHandler>()},
    {"Deckora Trelkin R3", HWL2::ProductDB::eProductDeckoraTrelkinR3,
     maker<HWL2::Deckora::TrelkinR3::MapHandler>()},
    {"Deckora Trelkin R3 MK2", HWL2::ProductDB::eProductDeckoraTrelkinR3MK2,
     maker<HWL2::Deckora::TrelkinR3MK2::MapHandler>()},
    {"Deckora Trelkin R5", HWL2::ProductDB::eProductDeckoraTrelkinR5,
     maker<HWL2::Deckora::TrelkinR5::MapHandler>()},
    {"Deckora Trelkin R5 MK2", HWL2::ProductDB::eProductDeckoraTrelkinR5MK2,
     maker<HWL2::Deckora::TrelkinR5MK2::MapHandler>()},
    {"Deckora Trelkin R6", HWL2::ProductDB::eProductDeckoraTrelkinR6,
     maker<HWL2::Deckora::TrelkinR6::MapHandler>()},
    {"Deckora Trelkin R9", HWL2::ProductDB::eProductDeckoraTrelkinR9,
     maker<HWL2::Deckora::TrelkinR9::MapHandler>()},
    {"Deckora Trelkin K2", HWL2::ProductDB::eProductDeckoraTrelkinK2,
     maker<HWL2::Deckora::TrelkinK2::MapHandler>()},
    {"Deckora Trelkin K2 MK2", HWL2::ProductDB::eProductDeckoraTrelkinK2MK2,
     maker<HWL2::Deckora::TrelkinK2MK2::MapHandler>()},
    {"Deckora Trelkin M3", HWL2::ProductDB::eProductDeckoraTrelkinM3,
     maker<HWL2::Deckora::TrelkinM3::MapHandler>()},
    {"Deckora Trelkin M4", HWL2::ProductDB::eProductDeckoraTrelkinM4,
     maker<HWL2::Deckora::TrelkinM4::MapHandler>()},
};

/// An empty folder made as HOME, XDG_CONFIG_HOME and XDG_DATA_HOME of this process; removed with the object.
class tPrivateHome
{
public:
    explicit tPrivateHome(const std::string& parent)
    {
        std::string pattern = parent + "/.factory-home.XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) == nullptr)
            return;
        m_strPath = name.data();
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            ::setenv(variable, m_strPath.c_str(), 1);
    }
    ~tPrivateHome()
    {
        std::error_code error;
        if (!m_strPath.empty())
            std::filesystem::remove_all(m_strPath, error);
    }
    tPrivateHome(const tPrivateHome&) = delete;
    tPrivateHome& operator=(const tPrivateHome&) = delete;

    bool isMade() const { return !m_strPath.empty(); }

private:
    std::string m_strPath;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] != '/')
    {
        std::fprintf(stderr, "usage: %s <absolute factory folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const std::string parent = std::filesystem::path(root).parent_path().string();
    std::error_code made;
    std::filesystem::create_directories(parent, made);
    const tPrivateHome home(parent);
    if (!home.isMade())
    {
        std::fprintf(stderr, "mapwright_factory_templates: cannot make a private home in %s\n",
                     parent.c_str());
        return 1;
    }
    for (const tModel& model : s_arrModels)
    {
        const HWL2::MapHandler::tHandle<HWL2::MapHandler> handler = model.fnMake();
        const std::string folder = root + "/" + model.szController;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path =
            folder + "/" + s_szTemplateName + ".mwt" + std::to_string(unsigned(model.eProduct));
        GP::FileName file;
        if (error || !file.setFull(GP::FileName::POSIX2HFSPath(path)) || !handler->saveMapAtIndexAs(0, file))
        {
            std::fprintf(stderr, "mapwright_factory_templates: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
