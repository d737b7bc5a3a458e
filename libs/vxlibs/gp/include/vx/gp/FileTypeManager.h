#pragma once

#include "vx/gp/FileType.h"

#include <string>

namespace VX::GP
{

class FileName;

/// The process-wide registry of file types and groups. Types and groups are registered in batches
/// (`beginRegister` ... `endRegister`) that are undone last-first with `unregister`. `init` registers
/// the standard types and groups; a file name's type is looked up here by its extension.
class FileTypeManager
{
public:
    /// Indices of the standard types registered by `init`.
    enum eStdFileType
    {
        eUnknown = 0,
        eDirectory,
        eVolume,
        eWAV,
        eAIFF,
        eSD2,
        eMIDI,
        eExecutable,
        eDynamicLibrary,
        eGIF,
        eBitmap,
        ePicture,
        eJPEG,
        ePNG,
        eTrueTypeFont,
        eXML,
        eNumStdFileTypes
    };

    /// Indices of the standard groups registered by `init`.
    enum eStdGroupType
    {
        eAllFiles = 0,
        eAudioFiles,
        eSampleFiles,
        eBitmapFiles,
        eMidiSequences,
        eNumStdGroupTypes
    };

    /// One batch of registrations. The invalid handle holds -1 in all three numbers.
    struct RegistrationHandle
    {
        int m_nIndex = -1;      ///< batches open or registered before this one
        int m_nTypeCount = -1;  ///< types registered when the batch began
        int m_nGroupCount = -1; ///< groups registered when the batch began

        bool isValid() const { return m_nIndex >= 0 && m_nTypeCount >= 0 && m_nGroupCount >= 0; }
    };

    /// Registers the standard types and groups; true (also when already initialised).
    static bool init();
    /// Unregisters the standard batch and frees every type and group still registered.
    static void deInit();
    static bool isInitialized();

    /// Opens a batch; the invalid handle while another batch is open.
    static RegistrationHandle beginRegister();
    /// Closes the open batch when `handle` is that batch; otherwise nothing. True when it closed.
    static bool endRegister(const RegistrationHandle& handle);
    /// Frees the types and groups of the last batch when `handle` is that batch and no batch is open;
    /// otherwise nothing. The freed types are also taken out of the groups of earlier batches. True when
    /// it unregistered.
    static bool unregister(const RegistrationHandle& handle);

    /// A new empty group; null outside an open batch or before `init`.
    static FileTypeGroupHandle registerGroup(const char* name, const char* descr);
    /// A new type with one extension (without '.') and one Mac type code, member of its own new group;
    /// null outside an open batch or before `init`.
    static FileTypeHandle registerType(const char* name, const char* descr, const char* extension,
                                       const FileTypeMacMagic& magic);
    /// The same, and the type also joins `group`.
    static FileTypeHandle registerType(const char* name, const char* descr, const char* extension,
                                       const FileTypeMacMagic& magic, FileTypeGroupHandle group);

    /// The standard handles stored by `init` (null before it).
    static FileTypeHandle getStdType(eStdFileType type);
    static FileTypeGroupHandle getStdGroup(eStdGroupType group);
    /// The group, or standard group 0 for a null handle.
    static const FileTypeGroupDescr* getGroupDescrFor(FileTypeGroupHandle group);

    /// The one type listing `extension` (without '.', letter case ignored): "Unknown" when no type lists
    /// it, null when two or more do (or before `init`).
    static FileTypeHandle getUniqueTypeForExtension(const std::string& extension);
    /// The one type listing the Mac type code: "Unknown" for '????' and when no type lists it, null when
    /// two or more do. Items on Linux carry no code (0), which no type lists.
    static FileTypeHandle getUniqueTypeForMacMagic(FileTypeMacMagic magic);

    /// Sets the type of a file name (mode file) from its extension, or from the item on disk; returns
    /// whether the type changed.
    static bool determineType(FileName& name);

private:
    static void addExtension(FileTypeHandle type, const char* extension);
    static void addMacMagic(FileTypeHandle type, FileTypeMacMagic magic);
    static void addToGroup(FileTypeGroupHandle group, FileTypeHandle type);
};

} // namespace VX::GP
