#pragma once

#include "vx/gp/Endian.h"
#include "vx/gp/FourCC.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace VX::GP
{
class Stream;
class ResourceBundle;
} // namespace VX::GP

namespace VX::UIA
{

class AppModule;

namespace DETAIL
{

/// What the module knows of the application it owns: the graphics core has no windows or events, so the
/// application class of the UI layer (`VX::UIA::Application`) reaches its module through this base.
class ModuleApplication
{
public:
    virtual ~ModuleApplication() = default;
    virtual bool init() = 0;
    virtual void deInit(bool initResult) = 0;

    AppModule* getAppModule() const { return m_pModule; }

private:
    friend class VX::UIA::AppModule;
    AppModule* m_pModule = nullptr;
};

class AppModuleStartup;

} // namespace DETAIL

/// The platform part of the program's module: the bundle it serves resources and version facts from.
/// On Linux the bundle is a `GP::ResourceBundle` (the resource folder); without one set, the program's
/// main resource folder is used.
class OSModule
{
public:
    OSModule() = default;
    virtual ~OSModule() = default;
    OSModule(const OSModule&) = delete;
    OSModule& operator=(const OSModule&) = delete;

    /// `bundle` is a `GP::ResourceBundle*`; null clears the instance.
    void setOSInstance(void* bundle);
    /// Stores the bundle and starts the localisation with the module's locale.
    void onCreateMainModule(void* bundle);

    /// Whether the module reads its locale from the preferences; the base does not.
    virtual bool initRegistry() const { return false; }
    /// The preferences' locale when `useRegistry`, else empty.
    virtual std::string getLocale(bool useRegistry) const;
    /// The first entry of the preference list "AppleLanguages" (user value, else system value); empty
    /// when it is missing or empty.
    static std::string getLocaleInRegistry();
    void* getOSInstance() const { return m_hOSInstance; }
    bool isOSInstanceSet() const { return m_bOSInstanceSet; }

    /// The bundle's "CFBundleShortVersionString", else its "CFBundleVersion", cut at the first ','.
    /// Without either, appends "?.??.???" to `out` and returns false.
    bool getVersionInfo(std::string& out) const;
    /// The bundle's version as four bytes from the top (`GP::FileManager::getFileVersion`); 0 when it
    /// cannot be read. The service reports it to its clients.
    unsigned int getVersion() const;

protected:
    GP::ResourceBundle* getBundle() const;

    void* m_hOSInstance = nullptr;
    bool m_bOSInstanceSet = false;
};

/// The program's module. The first one constructed becomes the current module.
class AppModule : public OSModule
{
public:
    AppModule();
    ~AppModule() override;

    virtual bool init() = 0;
    virtual void deInit(bool initResult) = 0;

    static AppModule* getCurrentModule() { return s_pCurrent; }
    AppModule* getMainModule() const { return m_pMainModule; }
    /// The main module's application; null before one is attached.
    DETAIL::ModuleApplication* getModuleApplication() const;
    bool getInitResult() const { return m_bInitResult; }

    /// Attaches and initialises the application, which the module then owns. False when the main module
    /// or this module already holds one (the first stays), or when the application's `init` fails (it stays
    /// attached, de-initialised).
    bool attachApplication(std::unique_ptr<DETAIL::ModuleApplication> application);
    /// De-initialises, detaches and deletes the attached application.
    void destroyApplication();

    /// A new read-only stream (owned by the caller) over the resource of a four-character type (such as
    /// "TTFd" or "PNG ") and id, from the in-memory resource map when it has the entry, else from the
    /// bundle; null when there is none.
    GP::Stream* getResource(unsigned id, const char* type, GP::Endian::eByteOrder order) const;
    /// Where the bundle keeps the resource of a four-character type and id (a POSIX path), whether or not a
    /// file is there; empty when the bundle has no folder.
    std::string getResourceLocation(unsigned id, const char* type) const;

    static AppModule* s_pCurrent;

private:
    friend class DETAIL::AppModuleStartup;
    void releaseApplication();

    bool m_bInitResult = false;
    AppModule* m_pMainModule = nullptr;
    DETAIL::ModuleApplication* m_pMainApplication = nullptr;
    std::unique_ptr<DETAIL::ModuleApplication> m_pAttachedApplication;
};

namespace DETAIL
{

/// The hooks the program's start-up calls around the platform application's launch and termination.
class AppModuleStartup
{
public:
    /// A bundle starts the current module's main-module set-up; null clears its instance.
    static void setOSInst(void* bundle);
    /// Makes the current module its own main module and runs its `init`; false without a module.
    static bool init();
    /// Runs the module's `deInit` with its init result, empties the resource map, detaches the main module.
    static void deInit();
};

} // namespace DETAIL

/// An in-memory resource table by type and id that the module consults before its bundle. The bytes are
/// the caller's and must outlive their entries.
class ResourceMap
{
public:
    struct tEntry
    {
        const void* data = nullptr;
        std::size_t size = 0;
    };

    static void add(GP::FileTypeMacMagic type, std::uint32_t id, const void* data, std::size_t size);
    static const tEntry* find(GP::FileTypeMacMagic type, std::uint32_t id);
    /// Removes one entry; nothing when there is none.
    static void remove(GP::FileTypeMacMagic type, std::uint32_t id);
    static bool isEmpty();
    static void clear();

private:
    static std::map<GP::FileTypeMacMagic, std::map<std::uint32_t, tEntry>> s_mapResources;
};

} // namespace VX::UIA
