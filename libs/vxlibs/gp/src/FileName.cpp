/*
 * Keeps a colon-separated name both as full text and split into volume, path, name body, extension
 * and container sub-path. The setters put a new full text together from the parts and run init(),
 * which derives all the parts again. init() looks up a name with a volume on disk and otherwise
 * splits it as text, so a name that does not exist yet works as well. The volume is held without a
 * colon, the path with its leading and closing colon, and the extension with its dot.
 */
#include "vx/gp/FileName.h"

#include "vx/gp/FileTypeManager.h"

#include "FileText.h"
#include "linux/PathOSImpl.h"

namespace VX::GP
{
namespace
{

using DETAIL::PathOSImpl;

FileTypeHandle stdType(FileTypeManager::eStdFileType type)
{
    return FileTypeManager::getStdType(type);
}

/// Splits the extension off a name body: from its last '.', when that is not the first character.
void splitExtension(std::string& body, std::string& extension)
{
    // "a.tar.gz" becomes "a.tar" and ".gz", while ".profile" stays whole, because a leading dot
    // starts a name and not an extension.
    const std::size_t dot = body.rfind('.');
    if (body.empty() || dot == std::string::npos || dot < 1)
        return;
    extension = body.substr(dot);
    body.erase(dot);
}

/// The textual split of a complete name (no file system); returns the mode it describes.
FileName::eMode splitPath(const std::string& full, FileName::eMode mode, std::string& volume,
                          std::string& path, std::string& body, std::string& extension)
{
    volume.clear();
    path.clear();
    body.clear();
    extension.clear();
    std::string s = full;

    // Colons at both ends mean a relative folder: there is no volume, and the whole text is the
    // path.
    if (!s.empty() && s.front() == ':' && s.back() == ':')
        path = s;
    else
    {
        const std::size_t p = s.find(':');
        const bool hasVolume = p != std::string::npos || mode == FileName::eModeVolume;
        if (!s.empty() && s.back() == ':')
        {
            if (hasVolume)
            {
                // "Disk:a:" gives the volume "Disk" and the path ":a:"; the colon behind the
                // volume stays with the path.
                volume = s.substr(0, p);
                s.erase(0, p);
            }
            path = s;
        }
        else
        {
            // "Disk:a:x.txt" gives the volume "Disk", the path ":a:" and the name "x.txt". In
            // volume mode a text without a colon is the volume as a whole.
            if (hasVolume)
            {
                volume = s.substr(0, p);
                s = p == std::string::npos ? std::string() : s.substr(p);
            }
            const std::size_t last = s.rfind(':');
            if (last != std::string::npos)
            {
                path = s.substr(0, last + 1);
                s.erase(0, last + 1);
            }
            body = s;
        }
    }

    if (!path.empty() && path.back() != ':')
        path += ':';
    splitExtension(body, extension);

    // The most specific part that is present decides the mode: a name before a path, and a path
    // before a volume.
    if (!body.empty())
        return FileName::eModeFile;
    if (!path.empty())
        return FileName::eModeDirectory;
    if (!volume.empty())
        return FileName::eModeVolume;
    return FileName::eModeNone;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Construction and assignment

FileName::FileName() = default;

FileName::FileName(const std::string& full) : m_strFull(full)
{
    init(true);
}

FileName::FileName(const char* full) : m_strFull(full != nullptr ? full : "")
{
    init(true);
}

// The alias name is owned through a pointer, so the copy gets one of its own.
FileName::FileName(const FileName& other)
    : m_strFull(other.m_strFull), m_strVolume(other.m_strVolume), m_strPath(other.m_strPath),
      m_strNameBody(other.m_strNameBody), m_strExtension(other.m_strExtension),
      m_strSubpath(other.m_strSubpath), m_hType(other.m_hType), m_eMode(other.m_eMode),
      m_pAliasName(other.m_pAliasName ? std::make_unique<FileName>(*other.m_pAliasName) : nullptr),
      m_bBareName(other.m_bBareName), m_bPackage(other.m_bPackage)
{
}

FileName::FileName(const FileName& source, eMode mode)
{
    switch (mode)
    {
    case eModeFile:
        // The sub-path is joined on again because init() cuts it off the full text and stores it.
        // The type is taken over afterwards, as init() may have set another one.
        m_strFull = source.m_strFull + source.m_strSubpath;
        m_eMode = eModeFile;
        init(true);
        m_hType = source.m_hType;
        break;
    case eModeDirectory:
        setPath(source.m_strVolume + source.m_strPath, eIncludesVolume);
        m_hType = stdType(FileTypeManager::eDirectory);
        break;
    case eModeVolume:
        // Set directly without init(), so the volume need not be among the mounted ones.
        m_strFull = source.m_strVolume;
        m_strVolume = source.m_strVolume;
        m_eMode = eModeVolume;
        m_hType = stdType(FileTypeManager::eVolume);
        break;
    case eModeNone:
        break;
    }
}

FileName& FileName::operator=(const FileName& other)
{
    if (this != &other)
    {
        // Copying first leaves this name unchanged if the copy throws. It also covers assigning
        // from this name's own alias, which is replaced further down.
        FileName copy(other);
        m_strFull = std::move(copy.m_strFull);
        m_strVolume = std::move(copy.m_strVolume);
        m_strPath = std::move(copy.m_strPath);
        m_strNameBody = std::move(copy.m_strNameBody);
        m_strExtension = std::move(copy.m_strExtension);
        m_strSubpath = std::move(copy.m_strSubpath);
        m_hType = copy.m_hType;
        m_eMode = copy.m_eMode;
        m_pAliasName = std::move(copy.m_pAliasName);
        m_bBareName = copy.m_bBareName;
        m_bPackage = copy.m_bPackage;
    }
    return *this;
}

FileName::~FileName() = default;

// ---------------------------------------------------------------------------------------------------
// Setting

bool FileName::setFull(const std::string& full)
{
    // init() uses the current mode as a hint for the split, so the mode of the old name must not
    // remain.
    m_eMode = eModeNone;
    m_strFull = full;
    return init(true);
}

// Replaces the folder and keeps the name and extension: "Disk:a:x.txt" with the new path "Disk:b"
// becomes "Disk:b:x.txt". An old sub-path is lost, here and in the other setters that rebuild the
// text from the parts.
void FileName::setPath(const std::string& path, eWithVolume withVolume)
{
    if (m_eMode == eModeNone || m_eMode == eModeVolume)
        m_eMode = eModeDirectory;
    std::string folder = path;
    // Without a closing colon the last folder would be read as part of the file name.
    if (!folder.empty() && folder.back() != ':')
        folder += ':';
    if (withVolume == eWithoutVolume)
        folder = m_strVolume + folder;
    m_strFull = folder + m_strNameBody + m_strExtension;
    init(true);
}

void FileName::setName(const std::string& name, eWithExtension withExtension)
{
    m_strFull = m_strVolume + m_strPath + name;
    // eWithoutExtension means that the given name brings no extension, so the present one is kept:
    // "Disk:a:x.txt" with "y" becomes "Disk:a:y.txt".
    if (withExtension == eWithoutExtension)
        m_strFull += m_strExtension;
    // A folder or volume type does not fit the file that the name now stands for.
    if (m_eMode == eModeDirectory || m_eMode == eModeVolume)
        m_hType = nullptr;
    m_eMode = eModeFile;
    init(true);
}

void FileName::setNameBody(const std::string& body)
{
    setName(body, eWithoutExtension);
}

void FileName::setExtension(const std::string& extension)
{
    setNameExt(extension, false);
}

void FileName::setNameExt(const std::string& extension, bool extensionHasDot)
{
    // An empty extension together with extensionHasDot set removes the extension, dot included.
    m_strFull = m_strVolume + m_strPath + m_strNameBody + (extensionHasDot ? "" : ".") + extension;
    init(true);
}

// Returns whether the type changed; false does not mean an error.
bool FileName::setType(FileTypeHandle type)
{
    if (m_hType == type)
        return false;
    m_hType = type;
    return true;
}

void FileName::clear()
{
    m_strFull.clear();
    m_strVolume.clear();
    m_strPath.clear();
    m_strNameBody.clear();
    m_strExtension.clear();
    m_strSubpath.clear();
    m_hType = nullptr;
    m_eMode = eModeNone;
    m_bBareName = false;
    m_bPackage = false;
    m_pAliasName.reset();
}

bool FileName::setFullFromFileRef(const FileRef& ref, const FileRefInfo* info, bool resolveAlias)
{
    // Cleared before anything can fail, so every early false leaves an empty name.
    clear();
    FileRefInfo local;
    if (info == nullptr)
    {
        if (!ref.getInfo(local))
            return false;
        info = &local;
    }
    if (!getFullFromFileRef(ref, m_strFull))
    {
        clear();
        return false;
    }
    return initFromFileRef(ref, info, resolveAlias);
}

// ---------------------------------------------------------------------------------------------------
// Parsing

bool FileName::init(bool reportSuccess)
{
    // The alias belongs to the previous text and would be wrong for the new one.
    m_pAliasName.reset();
    if (m_strFull.empty())
    {
        m_eMode = eModeNone;
        m_strVolume.clear();
        m_strPath.clear();
        m_strNameBody.clear();
        m_strExtension.clear();
        m_strSubpath.clear();
        m_bBareName = false;
        return true;
    }

    m_strVolume.clear();
    m_strNameBody.clear();
    m_strExtension.clear();
    m_strSubpath.clear();
    // This root path remains for a text that is only a volume name, which returns from the loop
    // below. In the other cases the split sets the path anew.
    m_strPath = ":";
    m_bBareName = false;
    m_bPackage = false;

    for (const std::string& volume : PathOSImpl::volumeNames())
    {
        if (DETAIL::equalsNoCase(m_strFull, volume))
        {
            // A mode chosen beforehand is kept; only an undecided name becomes a volume.
            if (m_eMode == eModeNone)
                m_eMode = eModeVolume;
            m_strVolume = m_strFull;
            m_hType = stdType(FileTypeManager::eVolume);
            return true;
        }
    }

    // Must come before the lookup, because the sub-path is not part of any path on disk. m_strFull
    // itself is shortened here.
    stripSubpath(m_strFull, m_strSubpath);

    // Only a name with a volume is looked up on disk; a relative or bare name is split as text.
    bool parsed = false;
    const std::size_t firstColon = m_strFull.find(':');
    std::string posix;
    FileRef ref;
    if (firstColon != std::string::npos && firstColon > 0 &&
        PathOSImpl::colonToPosix(m_strFull, m_eMode == eModeDirectory, posix) && FileRef::make(posix, ref))
        parsed = initFromFileRef(ref, nullptr, false);
    // Also reached when the item does not exist, so a file still to be created gets its parts too.
    if (!parsed)
        m_eMode = splitPath(m_strFull, m_eMode, m_strVolume, m_strPath, m_strNameBody, m_strExtension);

    switch (m_eMode)
    {
    case eModeFile:
        // A relative name such as ":a:x.txt" counts as bare too, since it has no volume.
        m_bBareName = m_strVolume.empty() || m_strPath.empty();
        break;
    case eModeVolume:
        m_strSubpath.clear();
        m_hType = stdType(FileTypeManager::eVolume);
        break;
    case eModeDirectory:
        m_strSubpath.clear();
        m_hType = stdType(FileTypeManager::eDirectory);
        break;
    case eModeNone:
        break;
    }

    // With reportSuccess set the result of the split is not judged; the checks below apply only
    // without it.
    if (reportSuccess)
        return true;
    if ((m_eMode == eModeFile || m_eMode == eModeDirectory) && m_strPath.empty() && !m_bBareName)
        return false;
    if (m_eMode == eModeFile)
        return !m_strNameBody.empty();
    return m_strExtension.empty();
}

// Splits m_strFull by what the item on disk really is, so a folder given without a closing colon
// is still recognised. The caller must have set m_strFull before. When info is null, it is read
// from the reference.
bool FileName::initFromFileRef(const FileRef& ref, const FileRefInfo* info, bool resolveAlias)
{
    m_bPackage = false;
    FileRefInfo local;
    if (info == nullptr)
    {
        if (!ref.getInfo(local))
            return false;
        info = &local;
    }

    // A symbolic link stands for an alias: the name becomes its target's, the name as given is kept.
    if (info->m_bAlias && resolveAlias)
    {
        FileRef target;
        FileRefInfo targetInfo;
        std::string targetFull;
        if (ref.resolveAlias(target) && target.getInfo(targetInfo) && getFullFromFileRef(target, targetFull))
        {
            // Saved first, because clear() wipes both.
            const std::string given = m_strFull;
            const std::string givenSubpath = m_strSubpath;
            clear();
            m_strFull = targetFull;
            // The target is taken with alias resolving off, so this goes only one level deeper.
            if (!initFromFileRef(target, &targetInfo, false))
                return false;
            // A target with the same full name as the link leads nowhere new, so it is refused.
            if (m_strFull == given)
                return false;
            m_pAliasName = std::make_unique<FileName>(given);
            m_strSubpath = givenSubpath;
            return true;
        }
        // An alias that cannot be resolved is taken as the item it is.
    }

    m_strVolume.clear();
    m_strPath.clear();
    m_strNameBody.clear();
    m_strExtension.clear();

    bool isFile = !info->m_bFolder;
    if (info->m_bFolder)
    {
        // A folder can count as a file when it is a package. Only text after the last colon is
        // searched for a dot, so a name with a closing colon is always a plain folder.
        const std::size_t lastColon = m_strFull.rfind(':');
        if (lastColon != std::string::npos && m_strFull.find('.', lastColon) != std::string::npos)
        {
            const std::string& path = ref.getPath();
            // If the path has no '/', rfind() gives npos and adding 1 wraps to 0, so the whole
            // path is tested.
            m_bPackage = PathOSImpl::isPackageName(path.substr(path.rfind('/') + 1));
            isFile = m_bPackage;
        }
    }

    if (isFile)
    {
        const std::size_t firstColon = m_strFull.find(':');
        if (firstColon == std::string::npos)
        {
            // Without a colon the text can only name a volume, which is treated as its root
            // folder.
            m_eMode = eModeDirectory;
            m_strVolume = m_strFull;
            m_strPath = ":";
            m_hType = stdType(FileTypeManager::eDirectory);
            return true;
        }
        m_eMode = eModeFile;
        m_strVolume = m_strFull.substr(0, firstColon);
        const std::string rest = m_strFull.substr(firstColon);
        const std::size_t lastColon = rest.rfind(':');
        m_strPath = rest.substr(0, lastColon + 1);
        m_strNameBody = rest.substr(lastColon + 1);
        splitExtension(m_strNameBody, m_strExtension);

        // The type lookup wants the extension without its dot. Without an extension, a type set
        // earlier stays.
        if (!m_strExtension.empty())
            m_hType = FileTypeManager::getUniqueTypeForExtension(m_strExtension.substr(1));
        // The type code from the file information is only asked when the extension has not led to
        // a known type.
        if (m_hType == nullptr || m_hType == stdType(FileTypeManager::eUnknown))
            m_hType = FileTypeManager::getUniqueTypeForMacMagic(info->m_nType);
        return true;
    }

    m_eMode = eModeDirectory;
    // The colon is added to the full text too, so that it stays equal to volume plus path:
    // "Disk:a" becomes "Disk:a:", split into "Disk" and ":a:". It also makes sure that the search
    // below finds a colon.
    if (m_strFull.empty() || m_strFull.back() != ':')
        m_strFull += ':';
    const std::size_t firstColon = m_strFull.find(':');
    m_strVolume = m_strFull.substr(0, firstColon);
    m_strPath = m_strFull.substr(firstColon);
    m_hType = stdType(FileTypeManager::eDirectory);
    return true;
}

void FileName::stripSubpath(std::string& name, std::string& subpath)
{
    const std::size_t lastColon = name.rfind(':');
    // Only the last component is searched, so a '<' in a folder name is left alone.
    // "Disk:a:lib.fcs<logo" is cut to "Disk:a:lib.fcs", with the sub-path "<logo".
    const std::size_t from = lastColon == std::string::npos ? 0 : lastColon + 1;
    const std::size_t lt = name.find('<', from);
    if (lt == std::string::npos)
        return;
    subpath = name.substr(lt);
    name.erase(lt);
}

// ---------------------------------------------------------------------------------------------------
// Reading

bool FileName::getParent(FileName& parent) const
{
    switch (m_eMode)
    {
    case eModeVolume:
        // A volume has no parent: it hands back itself, and false tells the caller to stop
        // climbing.
        parent = *this;
        return false;
    case eModeNone:
        parent.clear();
        return false;
    case eModeFile:
        parent = FileName(m_strVolume + m_strPath);
        return true;
    case eModeDirectory:
        break;
    }

    const std::string s = m_strVolume + m_strPath;
    if (s.size() < 2)
    {
        parent.clear();
        return false;
    }
    // The search starts before the closing colon. For "Disk:a:b:" it finds index 6 and then a
    // second colon at 4, so the parent is "Disk:a:". For "Disk:a:" there is no second colon, and
    // the parent is the volume "Disk".
    const std::size_t first = s.rfind(':', s.size() - 2);
    if (first == std::string::npos)
    {
        parent.clear();
        return false;
    }
    // With the first colon at index 0, first - 1 would wrap round and search the whole text.
    const std::size_t second = first == 0 ? std::string::npos : s.rfind(':', first - 1);
    if (second == std::string::npos)
        parent = FileName(*this, eModeVolume);
    else
        parent = FileName(s.substr(0, first + 1));
    return true;
}

// With useFileRef, links are resolved if the item exists; otherwise the path comes from the text
// alone. An empty result means that the name has no POSIX form.
std::string FileName::getSystemPath(bool useFileRef, bool /*fileSystemRepresentation*/) const
{
    FileRef ref;
    if (useFileRef && getFileRef(ref, true))
        return ref.getPath();
    std::string posix;
    if (!PathOSImpl::colonToPosix(m_strFull, false, posix))
        return {};
    // A folder comes out without a closing slash, but the root "/" keeps its only one.
    while (posix.size() > 1 && posix.back() == '/')
        posix.pop_back();
    return posix;
}

std::string FileName::getPosixPath(bool fileSystemRepresentation) const
{
    if (m_strFull.empty())
        return {};
    return getSystemPath(false, fileSystemRepresentation);
}

bool FileName::getFileRef(FileRef& ref, bool resolveAlias, bool* isFolder) const
{
    const std::string posix = getSystemPath(false, true);
    if (posix.empty() || !FileRef::make(posix, ref, isFolder))
        return false;
    // A link whose target cannot be found makes the call fail, even though the link itself exists.
    if (resolveAlias && ref.isAlias())
    {
        FileRef target;
        if (!ref.resolveAlias(target))
            return false;
        ref = target;
    }
    return true;
}

std::string FileName::POSIX2HFSPath(const unsigned char* posixPath)
{
    if (posixPath == nullptr)
        return {};
    return POSIX2HFSPath(std::string(reinterpret_cast<const char*>(posixPath)));
}

std::string FileName::POSIX2HFSPath(const std::string& posixPath)
{
    std::string colon;
    if (!PathOSImpl::posixToColon(posixPath, colon))
        return {};
    return colon;
}

bool FileName::getFullFromFileRef(const FileRef& ref, std::string& out)
{
    std::string colon;
    if (ref.empty() || !PathOSImpl::posixToColon(ref.getPath(), colon) || colon.empty())
        return false;
    // The output is set only on success.
    out = std::move(colon);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Components

FileName::DirPartIterator::DirPartIterator(const FileName& name, bool fromEnd)
    : DirPartIterator(name.getFull(), fromEnd)
{
}

FileName::DirPartIterator::DirPartIterator(const std::string& colonText, bool fromEnd)
    : m_strSource(colonText), m_bFromEnd(fromEnd ? 1 : 0)
{
    // Moves to the first part at once, so a loop can test and use it before calling next() itself.
    next();
}

// Steps to the next non-empty part; a run of colons counts as one separator. Going forwards,
// m_nPos is the index behind the current part; from the end, it is the number of characters
// already used up.
void FileName::DirPartIterator::next()
{
    const std::int32_t size = std::int32_t(m_strSource.size());
    if (m_bFromEnd == 0)
    {
        std::int32_t pos = m_nPos;
        while (pos < size && m_strSource[std::size_t(pos)] == ':')
            ++pos;
        if (pos >= size)
        {
            m_nPos = size;
            // The last real part may also leave m_nPos at the size, so it is the cleared part that
            // shows that nothing is left.
            m_strPart.clear();
            return;
        }
        std::size_t end = m_strSource.find(':', std::size_t(pos));
        if (end == std::string::npos)
            end = std::size_t(size);
        m_strPart = m_strSource.substr(std::size_t(pos), end - std::size_t(pos));
        m_nPos = std::int32_t(end);
        return;
    }

    // For "Disk:a:b:" the first step drops the closing colon, takes "b" from index 7 and sets
    // m_nPos to 2. The next steps give "a" with 4 and "Disk" with 9, the full size.
    std::int32_t end = size - m_nPos;
    while (end > 0 && m_strSource[std::size_t(end - 1)] == ':')
        --end;
    if (end <= 0)
    {
        m_nPos = size;
        m_strPart.clear();
        return;
    }
    const std::size_t colon = m_strSource.rfind(':', std::size_t(end - 1));
    const std::size_t start = colon == std::string::npos ? 0 : colon + 1;
    m_strPart = m_strSource.substr(start, std::size_t(end) - start);
    m_nPos = size - std::int32_t(start);
}

} // namespace VX::GP
