#pragma once

#include "vx/gp/FileRef.h"
#include "vx/gp/FileType.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX::GP
{

/// A location in the file system in the colon form Volume:Folder:Sub:name.ext, with the parts parsed out
/// of it. On Linux the one volume is "Root", standing for '/': /home/u/a.mws is Root:home:u:a.mws; a ':'
/// inside a POSIX component is a '/' in the colon form and the other way round. Names are byte strings:
/// text that is not valid UTF-8 is carried unchanged. Every setter rebuilds the complete name from the
/// parts and parses it again; existing items are examined on disk, others are split as text.
class FileName
{
public:
    static constexpr char DIR_SEPARATOR = ':';

    enum eMode : std::int32_t
    {
        eModeNone = 0,
        eModeFile = 1,
        eModeDirectory = 2,
        eModeVolume = 3
    };

    enum eWithVolume
    {
        eWithoutVolume = 0, ///< the given folder lacks the volume; the current one is put in front
        eIncludesVolume = 1
    };

    enum eWithExtension
    {
        eWithoutExtension = 0, ///< the given name lacks the extension; the current one stays
        eIncludesExtension = 1
    };

    /// Walks the components of a colon-form text, from the start or from the end; an empty part marks
    /// the end. The volume is a component of its own.
    class DirPartIterator
    {
    public:
        explicit DirPartIterator(const FileName& name, bool fromEnd = false);
        DirPartIterator(const std::string& colonText, bool fromEnd);

        const std::string& getPart() const { return m_strPart; }
        bool atEnd() const { return m_strPart.empty(); }
        void next();

    private:
        std::string m_strPart;
        std::string m_strSource;
        std::int32_t m_nPos = 0;
        std::int32_t m_bFromEnd = 0;
    };

    FileName();
    explicit FileName(const std::string& full);
    explicit FileName(const char* full);
    FileName(const FileName& other);
    /// A derived name: the same file, the source's folder or the source's volume (eModeNone: empty).
    FileName(const FileName& source, eMode mode);
    FileName& operator=(const FileName& other);
    ~FileName();

    // Setting
    bool setFull(const std::string& full);
    void setPath(const std::string& path, eWithVolume withVolume);
    void setName(const std::string& name, eWithExtension withExtension);
    void setNameBody(const std::string& body);
    void setExtension(const std::string& extension);
    void setNameExt(const std::string& extension, bool extensionHasDot);
    bool setType(FileTypeHandle type);
    void clear();
    /// The name of an existing item; false (and the name empty) when it cannot be had.
    bool setFullFromFileRef(const FileRef& ref, const FileRefInfo* info, bool resolveAlias);
    /// Parses the complete name; with `reportSuccess` false the result says whether it is well formed.
    bool init(bool reportSuccess);
    /// Parses the complete name as the existing item `ref`, whose facts may be given.
    bool initFromFileRef(const FileRef& ref, const FileRefInfo* info, bool resolveAlias);

    // Reading
    const std::string& getFull() const { return m_strFull; }
    const std::string& getVolume() const { return m_strVolume; }
    const std::string& getPath() const { return m_strPath; }
    const std::string& getNameBody() const { return m_strNameBody; }
    const std::string& getExtension() const { return m_strExtension; }
    const std::string& getSubpath() const { return m_strSubpath; }
    /// Body and extension.
    std::string getName() const { return m_strNameBody + m_strExtension; }
    FileTypeHandle getType() const { return m_hType; }
    eMode getMode() const { return m_eMode; }
    bool isPackage() const { return m_bPackage; }
    bool isBareName() const { return m_bBareName; }
    /// The name as given, when parsing resolved an alias; null otherwise.
    const FileName* getAliasName() const { return m_pAliasName.get(); }
    bool empty() const { return m_eMode == eModeNone; }

    /// The enclosing folder or volume; false (parent empty) at the root folder, or for a volume (parent a
    /// copy) and an empty name.
    bool getParent(FileName& parent) const;

    /// The POSIX path: through the item on disk (aliases resolved) when `useFileRef` is set and that
    /// works, else by mapping the colon form; no closing '/' except for "/" itself. A name without a
    /// volume gives a relative path. Empty when the name has none (a volume other than "Root", an empty,
    /// "." or ".." component, a NUL byte). Linux keeps names as bytes, so both representations are equal.
    std::string getSystemPath(bool useFileRef, bool fileSystemRepresentation) const;
    /// Empty for an empty name, else `getSystemPath(false, ...)`.
    std::string getPosixPath(bool fileSystemRepresentation = true) const;
    /// A reference to the existing item; with `resolveAlias` a symbolic link is followed to its target.
    bool getFileRef(FileRef& ref, bool resolveAlias, bool* isFolder = nullptr) const;

    /// A POSIX path in the colon form ("." and ".." resolved, a relative path taken from the current
    /// folder, a trailing '/' kept as a trailing ':'); empty on failure.
    static std::string POSIX2HFSPath(const unsigned char* posixPath);
    static std::string POSIX2HFSPath(const std::string& posixPath);
    /// The colon form of an existing item, without a closing ':'; false when it cannot be made.
    static bool getFullFromFileRef(const FileRef& ref, std::string& out);
    /// Moves a container sub-path ("<item" after the last ':') from `name` into `subpath`.
    static void stripSubpath(std::string& name, std::string& subpath);

private:
    std::string m_strFull;
    std::string m_strVolume;
    std::string m_strPath;
    std::string m_strNameBody;
    std::string m_strExtension;
    std::string m_strSubpath;
    FileTypeHandle m_hType = nullptr;
    eMode m_eMode = eModeNone;
    std::unique_ptr<FileName> m_pAliasName;
    bool m_bBareName = false;
    bool m_bPackage = false;
};

} // namespace VX::GP
