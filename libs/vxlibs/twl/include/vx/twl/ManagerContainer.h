#pragma once

#include "vx/uia/Font.h"
#include "vx/uia/PictureProperties.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX::GP
{
class Stream;
}

namespace VX::UIA
{
class Picture;
}

namespace VX::TWL
{

class DeferredPicture;
class StyleSheetManager;

namespace DETAIL
{
class ResourceFileIndex;
}

/// Where resource and style-sheet error texts go: every sink, in order, gets its own copy. The toolkit adds
/// no sink; an application that wants the texts appends one.
class StyleSheetErrorsLogSource
{
public:
    using tSink = std::function<void(const std::string&)>;
    static std::vector<tSink> m_logSinks;
    static void log(const std::string& text);
};

/// The toolkit's resource manager, one while the toolkit is initialised: owns the style-sheet manager,
/// decides once where skin files are read from, opens them by name and type, and caches fonts and pictures
/// so that every user of one resource shares one object (kept until the toolkit is de-initialised).
class ManagerContainer
{
public:
    enum eResourceType : int
    {
        eResourcePicture = 0,
        eResourceStyleSheet = 1,
        eResourceFont = 2,
    };
    static const char* const s_pResTypePath[3];
    static const char* const s_pResTypes[3];

    struct tCompareFontCreateData
    {
        bool operator()(const UIA::Font::CreateData& a, const UIA::Font::CreateData& b) const;
    };

    struct tPictureKey
    {
        std::string name;
        UIA::PictureProperties properties;
        bool operator<(const tPictureKey& other) const;
    };

    ManagerContainer();
    ~ManagerContainer();
    ManagerContainer(const ManagerContainer&) = delete;
    ManagerContainer& operator=(const ManagerContainer&) = delete;

    /// The instance `Lib::init` made; null outside init and deInit.
    static ManagerContainer* get();

    StyleSheetManager* getStyleSheetManager() const { return m_pStyleSheetManager.get(); }

    /// The resource opened for reading, or empty (the failure is logged).
    std::shared_ptr<GP::Stream> getResourceStream(const std::string& name, eResourceType type);
    /// Whether the resource's file is there, found as `getResourceStream` finds it, without opening it
    /// (a missing one is logged the same way). Pictures are first looked for in one listing of the picture
    /// folder, made at the first such question and again after `reloadImages`.
    bool hasResource(const std::string& name, eResourceType type);
    void checkResourcesLocation();
    /// The skin folder in designer mode, else "(app bundle)".
    std::string getResourcesLocation() const;

    /// The cached font of that description; null when it cannot be made (then it is not kept).
    const UIA::Font* getFont(const UIA::Font::CreateData& data);
    const UIA::Font::CreateData& getDefaultFontData() const;
    /// The cached picture of that name and properties, decoded; null when it cannot be read.
    const UIA::Picture* getImage(const std::string& name, const UIA::PictureProperties& properties);
    /// The cached picture of that name and properties, decoded at its first use (`DeferredPicture`); null
    /// when its file cannot be opened. What style sheets hold.
    const UIA::Picture* getDeferredImage(const std::string& name, const UIA::PictureProperties& properties);
    /// Reloads every cached picture that has been decoded, in key order (each keeps its pixels when its
    /// file cannot be read any more); one not decoded yet reads the file as it is at its first use.
    void reloadImages();
    /// The resource list and the copy script of the resources in use.
    void getResourceDAV(std::ostream& list, std::ostream& script) const;

private:
    /// The bundle's resource folder (the editor's resource folder), ending in '/'.
    std::string getBundleResourcesFolder() const;
    /// The path of the resource's regular file, or empty (the failure is logged).
    std::string findResourceFile(const std::string& name, eResourceType type);
    /// True when the listing of the picture folder holds `name` as a regular file.
    bool isListedPicture(const std::string& name);

    std::unique_ptr<StyleSheetManager> m_pStyleSheetManager;
    int m_nResourceLocation = 0;
    std::string m_strSkinFolder;
    std::map<UIA::Font::CreateData, std::shared_ptr<UIA::Font>, tCompareFontCreateData> m_mapFonts;
    std::map<tPictureKey, std::shared_ptr<DeferredPicture>> m_mapPictures;
    std::unique_ptr<DETAIL::ResourceFileIndex> m_pPictureIndex;
};

} // namespace VX::TWL
