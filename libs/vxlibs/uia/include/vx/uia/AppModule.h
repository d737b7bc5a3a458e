#pragma once

#include "vx/gp/Endian.h"
#include "vx/gp/FourCC.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace VX::GP
{
class Stream;
class ResourceBundle;
} // namespace VX::GP

namespace VX::UIA
{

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

    /// A new read-only stream (owned by the caller) over the resource of a four-character type (such as
    /// "TTFd" or "PNG ") and id, from the in-memory resource map when it has the entry, else from the
    /// bundle; null when there is none.
    GP::Stream* getResource(unsigned id, const char* type, GP::Endian::eByteOrder order) const;

    static AppModule* s_pCurrent;
};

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
    static bool isEmpty();
    static void clear();

private:
    static std::map<GP::FileTypeMacMagic, std::map<std::uint32_t, tEntry>> s_mapResources;
};

} // namespace VX::UIA
