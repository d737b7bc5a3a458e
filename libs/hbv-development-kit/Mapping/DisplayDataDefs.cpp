/*
 * Provides what display drawers share: fixed-size lists and texts, bar scaling, screenshots and
 * PNG resources. Lists hold their rows in place, and a fractional position turns encoder movement
 * into a highlighted row and a scroll offset. Screenshot options come from the registry into an
 * atomic flag and a mutex-guarded folder; saving resolves the folder again, picks an unused name
 * and writes a TGA file. PNG pictures pass through a process-wide cache that is read and changed
 * under the resource lock. Failures to save go to the debug trace and are returned as false.
 */
#include "vx/hwl2/DisplayDataDefs.h"

#include "vx/hwl2/ControllerUpdateThread.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/Endian.h"
#include "vx/gp/FileManager.h"
#include "vx/gp/FileStream.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/MemoryStream.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/Picture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace VX::HWL2::Display
{

std::atomic<bool> s_bScreenShotsEnabled{false};
GP::FileName s_fnScreenShotDirectory;
// Guards s_fnScreenShotDirectory; the enabled flag is atomic and needs no lock.
std::mutex s_mtxScreenShotSettings;
std::mutex s_resourceAccess;

namespace
{

constexpr const char* s_strTraceGroup = "HWL.Display";

/// A PNG resource as the service last decoded it: its file, to tell whether the resource still holds the
/// same picture, and its pixels. Pictures are decoded once per process, under the resource lock.
struct tDecodedPNG
{
    std::vector<std::uint8_t> file;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
// Access it only with s_resourceAccess held. The module is part of the key because the same
// resource number can occur in several modules.
std::map<std::pair<const UIA::AppModule*, unsigned int>, tDecodedPNG> s_mapDecodedPNGs;

/// The rest of a stream, from its position to its end.
std::vector<std::uint8_t> readRest(GP::Stream& stream)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    for (;;)
    {
        const std::size_t read = stream.readRaw(chunk, sizeof(chunk));
        bytes.insert(bytes.end(), chunk, chunk + read);
        // A short read marks the end. A stream of exactly 16384 bytes therefore takes a second
        // read, which yields 0 bytes and ends the loop.
        if (read < sizeof(chunk))
            return bytes;
    }
}

void traceFailure(const std::string& text)
{
    if (GP::DebugTrace::isGroupEnabled(s_strTraceGroup))
        GP::DebugTrace::printLine(s_strTraceGroup, text);
}

/// A folder name from a preference text: a POSIX path, or the colon form of the file names.
GP::FileName folderFromText(const std::string& text)
{
    GP::FileName folder;
    if (text.empty())
        return folder;
    std::string colon;
    // Both branches make the text end in a separator, so that its last component is taken as a
    // folder and not as a file name; isExistingFolder insists on directory mode.
    if (text.front() == '/')
        colon = GP::FileName::POSIX2HFSPath(text + "/");
    else
        colon = text.back() == GP::FileName::DIR_SEPARATOR ? text : text + GP::FileName::DIR_SEPARATOR;
    if (!colon.empty())
        folder.setFull(colon);
    return folder;
}

bool isExistingFolder(const GP::FileName& folder)
{
    return !folder.empty() && folder.getMode() == GP::FileName::eModeDirectory &&
           GP::FileManager::existsDir(folder);
}

/// Serialises choosing a free screenshot name and creating the file, so that two drawing threads of this
/// process never pick the same name.
std::mutex s_mtxScreenShotWrite;

} // namespace

// ---------------------------------------------------------------------------------------------------
// List

DataDefs::List::List()
{
    for (tText& row : m_aRows)
        row[0] = '\0';
}

void DataDefs::List::clearList()
{
    for (tText& row : m_aRows)
        row[0] = '\0';
    m_nCount = 0;
}

bool DataDefs::List::pushBack(const std::string& text)
{
    // A full list refuses the row and stays unchanged; callers learn this only from the return
    // value.
    if (m_nCount >= kMaxListRows)
        return false;
    copyText(m_aRows[m_nCount], text);
    ++m_nCount;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// InstanceList

void DataDefs::InstanceList::clearList()
{
    for (tText& row : m_aRows)
        row[0] = '\0';
    for (std::uint32_t& value : m_aValues)
        value = 0;
    m_nCount = 0;
}

bool DataDefs::InstanceList::pushBack(unsigned int value, const std::string& name)
{
    if (m_nCount >= kMaxListRows)
        return false;
    m_aValues[m_nCount] = value;
    copyText(m_aRows[m_nCount], name);
    ++m_nCount;
    return true;
}

// Moves the highlight by a scaled encoder delta and scrolls the window along. Returns true only if
// another row is highlighted, so small movements that merely add to the position report false.
bool DataDefs::List::highlight(float delta)
{
    if (m_nCount < 2)
        return false;
    const long last = long(m_nCount) - 1;
    const long previous = long(m_nHighlighted);

    // The fraction is kept between calls. With a scale of 0.25 and steps of 1 from row 0, the
    // position goes to 0.25, which still rounds to row 0, and then to 0.5, which rounds to row 1.
    m_fPosition += delta * m_fStepScale;
    const long candidate = std::lround(m_fPosition);
    long row = std::clamp(candidate, 0L, last);
    // Wrapping tests the unrounded position, so any step beyond an end jumps to the other one.
    // With 5 rows, 4.25 already leads to row 0. The position is reset with the row, or the next
    // step would start from outside the list.
    if (m_bWrap && m_fPosition < 0.0f)
    {
        row = last;
        m_fPosition = float(last);
    }
    else if (m_bWrap && m_fPosition > float(last))
    {
        row = 0;
        m_fPosition = 0.0f;
    }
    else if (m_fPosition < 0.0f)
        m_fPosition = 0.0f;
    else
        m_fPosition = std::min(m_fPosition, float(last));

    if (row == previous)
        return false;
    m_nHighlighted = std::uint32_t(row);

    long first = long(m_nFirstVisible);
    const long visible = long(m_nVisibleRows);
    // Scrolls one row early so that the next row stays in view. With 5 visible rows starting at 0,
    // moving down to row 4 sets the first row to 4 - 5 + 2 = 1, which shows rows 1 to 5.
    if (row > previous && row - first >= visible - 1)
        first = row - visible + 2;
    else if (row < previous && row - first <= 0)
        first = row - 1;
    // Takes back the extra row at either end of the list. The inner maximum keeps the upper bound
    // at 0 when the list is shorter than the window, as std::clamp needs ordered bounds.
    first = std::clamp(first, 0L, std::max(0L, long(m_nCount) - visible));
    m_nFirstVisible = std::uint32_t(first);
    return true;
}

bool DataDefs::List::highlightInt(int rows)
{
    // Divides by the scale that highlight multiplies with, so the position moves by whole rows: 2
    // rows at a scale of 0.5 become a delta of 4 and then 2 again. The scale must not be 0.
    return highlight(float(rows) / m_fStepScale);
}

// ---------------------------------------------------------------------------------------------------
// Texts and values

void DataDefs::copyText(tText& target, const std::string& text)
{
    // Longer texts are cut to kMaxTextLength bytes. The terminator may land at that very index, so
    // tText needs room for one more character.
    const std::size_t length = std::min(text.size(), kMaxTextLength);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

void DataDefs::copyText(tText& target, const char* text)
{
    std::size_t length = 0;
    // Stops at the limit without looking further, so the source needs no terminator within reach
    // beyond kMaxTextLength characters. A null pointer gives an empty text.
    if (text != nullptr)
        while (length < kMaxTextLength && text[length] != '\0')
            ++length;
    if (length > 0)
        std::memcpy(target, text, length);
    target[length] = '\0';
}

// Converts a MIDI value from 0 to 127 into a bar length in pixels, about one for three steps.
// Unipolar results run from 0 to 42; bipolar ones run from -22 to 20, the sign giving the side,
// with 63 and 64 both counting as the centre.
int DataDefs::getBarValueForMidi(int value, bool bipolar)
{
    if (!bipolar)
        return value == 0 ? 0 : value / 3;
    if (value == 63 || value == 64)
        return 0;
    if (value <= 62)
        return value / 3 - 22;
    return (value - 65) / 3;
}

bool DataDefs::hasUpdateRect(UIA::Picture& shown, const UIA::Picture& next, GP::Rect& rect, bool copy)
{
    return ControllerUpdateThread::calcUpdateRect(shown, next, rect, copy);
}

// ---------------------------------------------------------------------------------------------------
// When drawers make their resources

namespace
{
std::atomic<bool> s_bResourcesOnFirstUse{false};
} // namespace

void DataDefs::setResourcesOnFirstUse(bool onFirstUse)
{
    // DisplayDrawer reads this in its constructor, so a change has no effect on whether drawers
    // already built prepared their fonts there.
    s_bResourcesOnFirstUse.store(onFirstUse);
}

bool DataDefs::getResourcesOnFirstUse()
{
    return s_bResourcesOnFirstUse.load();
}

// ---------------------------------------------------------------------------------------------------
// Screenshots

void DataDefs::readRegistryOptions()
{
    GP::Registry2::tKey key;
    const std::string domain = std::string(GP::Registry::s_strDomainPrefix) + "Mapwright";
    if (!key.open(domain.c_str(), GP::Registry2::eOpenRead | GP::Registry2::eOpenWrite |
                                      GP::Registry2::eOpenCreate | GP::Registry2::eOpenUserScope))
        return;
    bool active = false;
    key.getValueBool("ScreenshotActive", active);
    // Read for completeness: every screenshot is a TGA file.
    bool asPNG = false;
    key.getValueBool("ScreenshotAsPNG", asPNG);
    std::string location;
    key.getValueString("ScreenshotSaveLocation", location);
    applyScreenshotOptions(active, location);
}

void DataDefs::applyScreenshotOptions(bool active, const std::string& saveLocation)
{
    s_bScreenShotsEnabled.store(active);
    GP::FileName folder = folderFromText(saveLocation);
    // An unusable folder is stored as empty, which makes getScreenshotFolder fall back to the
    // desktop. The check touches the file system and is done before the lock is taken.
    if (!isExistingFolder(folder))
        folder.clear();
    std::lock_guard<std::mutex> lock(s_mtxScreenShotSettings);
    s_fnScreenShotDirectory = folder;
}

bool DataDefs::areScreenshotsEnabled()
{
    return s_bScreenShotsEnabled.load();
}

bool DataDefs::getScreenshotFolder(GP::FileName& folder)
{
    {
        std::lock_guard<std::mutex> lock(s_mtxScreenShotSettings);
        folder = s_fnScreenShotDirectory;
    }
    // The folder is tested again because it may have been removed since the options were applied.
    if (isExistingFolder(folder))
        return true;
    folder.clear();
    if (GP::FileManager::getUserDesktopDir(folder))
        return true;
    folder.clear();
    GP::FileName home;
    if (!GP::FileManager::getUserHomeDir(home))
        return false;
    // Last resort when the system names no desktop: a folder called Desktop inside the home
    // folder, accepted only if it exists.
    home.setPath(home.getVolume() + home.getPath() + "Desktop", GP::FileName::eIncludesVolume);
    if (!isExistingFolder(home))
        return false;
    folder = home;
    return true;
}

bool DataDefs::saveScreenshotPicture(UIA::Picture& picture, bool previous)
{
    GP::FileName folder;
    if (!getScreenshotFolder(folder))
    {
        traceFailure("Couldn't get user desktop directory!!");
        return false;
    }
    return saveScreenshotPictureToFolder(folder, picture, previous);
}

bool DataDefs::saveScreenshotPictureToFolder(const GP::FileName& folder, UIA::Picture& picture, bool previous)
{
    if (!isExistingFolder(folder))
    {
        traceFailure("Couldn't create image file!! The folder " + folder.getPosixPath() + " does not exist.");
        return false;
    }
    const std::string body = previous ? "screenshotold" : "screenshot";

    // Held until the function returns, because a name counts as taken only once its file has been
    // created.
    std::lock_guard<std::mutex> lock(s_mtxScreenShotWrite);
    GP::FileName file(folder);
    file.setName(body + ".tga", GP::FileName::eIncludesExtension);
    // The plain name is tried first, then screenshot-1.tga, screenshot-2.tga and so on until one
    // is unused.
    for (unsigned suffix = 1; GP::FileManager::existsFile(file); ++suffix)
        file.setName(body + "-" + std::to_string(suffix) + ".tga", GP::FileName::eIncludesExtension);
    file.setType(GP::FileTypeManager::getStdType(GP::FileTypeManager::ePicture));

    GP::FileStream stream;
    if (!stream.open(file, GP::IStorage::eAccessWrite, GP::IStorage::eLockNone))
    {
        traceFailure("Couldn't create image file!! " + file.getPosixPath());
        return false;
    }
    const std::uint32_t expected = picture.writeTGA(stream, UIA::PictureProperties::eOrientation(0));
    // A short write (a full disk, a file size limit) shows in the storage's state or in the size the
    // file has once the buffered bytes are flushed.
    GP::FileStorage& storage = stream.getFileStorage();
    storage.flush();
    const bool written = storage.isGood() && storage.getSize() == expected;
    stream.close();
    if (!written)
    {
        // A torn picture is not left behind under a screenshot's name.
        GP::FileManager::deleteFile(file);
        traceFailure("Couldn't write image file!! " + file.getPosixPath());
    }
    return written;
}

// ---------------------------------------------------------------------------------------------------
// Resources

bool DataDefs::loadPNG(UIA::Picture& picture, unsigned int resourceId)
{
    std::lock_guard<std::mutex> lock(s_resourceAccess);
    UIA::AppModule* module = UIA::AppModule::getCurrentModule();
    if (module == nullptr)
        return false;
    std::unique_ptr<GP::Stream> stream(module->getResource(resourceId, "PNG ", GP::Endian::eLittleEndian));
    if (!stream)
        return false;
    // Reading the file is cheap next to decoding it: an unchanged file takes the pixels decoded before.
    std::vector<std::uint8_t> file = readRest(*stream);
    // Creates an empty entry for a resource seen for the first time; its empty file then leads
    // into the decoding branch.
    tDecodedPNG& decoded = s_mapDecodedPNGs[{module, resourceId}];
    if (decoded.file.empty() || decoded.file != file)
    {
        GP::MemoryStream memory;
        // An empty resource ends up here too, since it either meets a new entry or differs from
        // the cached bytes, and it counts as a failure.
        if (file.empty() || !memory.init(GP::IStorage::eAccessRead, file.data(), file.size()) ||
            !picture.readPNG(memory, UIA::PictureProperties::eOrientation(0), false))
        {
            // Drops the new entry, or the outdated one, so that the next call decodes afresh. The
            // reference `decoded` is invalid from here on.
            s_mapDecodedPNGs.erase({module, resourceId});
            return false;
        }
        const std::uint32_t* pixels = picture.getPixels();
        decoded.file = std::move(file);
        decoded.width = picture.getWidth();
        decoded.height = picture.getHeight();
        // Copies width times height pixels in one run, which relies on the rows lying directly
        // behind one another.
        decoded.pixels.assign(pixels, pixels + std::size_t(decoded.width) * std::size_t(decoded.height));
        return true;
    }
    // On a cache hit the picture must have the stored size before the copy below, which writes
    // every cached pixel without further checks.
    if (!picture.sizeForReading(decoded.width, decoded.height))
        return false;
    std::copy(decoded.pixels.begin(), decoded.pixels.end(), picture.getPixels());
    picture.setAlphaChannel(false);
    return true;
}

} // namespace VX::HWL2::Display
