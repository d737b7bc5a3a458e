/*
 * Reads style-sheet text from a file, stream or string and gathers the rules and constants the
 * grammar hands back. A file is opened as a stream, a stream is read whole and checked for a byte
 * order mark, and the remaining text goes to a new StyleGrammar. Imports come in through
 * processImport while the outer text is still being read, so they add to the same rules and
 * constants. The current file name and the encoding are shared state, which an import saves and
 * restores.
 */
#include "vx/twl/StyleParser2.h"

#include "StyleGrammar.h"
#include "vx/gp/FileStream.h"
#include "vx/gp/Format.h"
#include "vx/gp/Stream.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/StyleSheet.h"

#include <map>

namespace VX::TWL
{
namespace
{

/// A style sheet larger than this is not read: no skin sheet comes near it.
constexpr GP::s64 s_nMaxStyleSheetBytes = 16 * 1024 * 1024;

const std::map<StyleParser2::eEncoding, std::size_t>& encodingOffsets()
{
    static const std::map<StyleParser2::eEncoding, std::size_t> s_collEncodingOffsets{
        {StyleParser2::eEncodingNone, 0},    {StyleParser2::eEncodingUTF8, 3},
        {StyleParser2::eEncodingUTF16BE, 2}, {StyleParser2::eEncodingUTF16LE, 2},
        {StyleParser2::eEncodingUTF32BE, 4}, {StyleParser2::eEncodingUTF32LE, 4},
    };
    return s_collEncodingOffsets;
}

bool isAbsolutePath(const std::string& name)
{
    return !name.empty() && name.front() == '/';
}

// Keeps the trailing slash so that a name can be appended directly: "/skins/main.css" gives
// "/skins/", a bare name gives an empty string.
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

StyleParser2::StyleParser2(const StyleSheet* owner) : m_pOwner(owner) {}

StyleParser2::~StyleParser2() = default;

bool StyleParser2::processFile(const GP::FileName& file)
{
    GP::FileStream stream(file, GP::IStorage::eAccessRead, GP::IStorage::eLockNone);
    // m_strCurrentFile changes only once the file is open, so a failed open leaves the importer's
    // name for its error message.
    if (stream.getStorage() == nullptr || !stream.getStorage()->isOpen())
        return false;
    m_strCurrentFile = file.getPosixPath();
    return processStream(stream, file.getName());
}

bool StyleParser2::processStream(GP::Stream& stream, const std::string& name)
{
    GP::IStorage* storage = stream.getStorage();
    if (storage == nullptr)
        return false;
    storage->seek64(0, GP::IStorage::eSeekEnd);
    const GP::s64 size = storage->getPos64();
    storage->seek64(0, GP::IStorage::eSeekStart);
    // A negative position is refused before the cast to size_t could turn it into a huge length.
    if (size < 0 || size > s_nMaxStyleSheetBytes)
        return false;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (stream.readRaw(text.data(), text.size()) != text.size())
        return false;
    checkBOM(text);
    return processBuffer(text, name);
}

void StyleParser2::checkBOM(const std::string& text)
{
    m_eEncoding = eEncodingNone;
    if (text.size() < 4)
        return;
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The order matters: FF FE 00 00 also begins with the UTF-16 LE mark FF FE, so UTF-32 LE has
    // to be tested first.
    if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        m_eEncoding = eEncodingUTF8;
    else if (byte(0) == 0xFE && byte(1) == 0xFF)
        m_eEncoding = eEncodingUTF16BE;
    else if (byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0)
        m_eEncoding = eEncodingUTF32LE;
    else if (byte(0) == 0xFF && byte(1) == 0xFE)
        m_eEncoding = eEncodingUTF16LE;
    else if (byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF)
        m_eEncoding = eEncodingUTF32BE;
}

bool StyleParser2::processBuffer(const std::string& text, const std::string& name)
{
    // Relies on eEncodingNone and eEncodingUTF8 being the lowest enumerators; anything above them
    // is refused, not converted.
    if (m_eEncoding > eEncodingUTF8)
    {
        addErrorMessage(m_strCurrentFile, 0, "Unsupported buffer encoding");
        return false;
    }
    // A UTF-8 mark skips three bytes; the minimum keeps the start inside a text shorter than that.
    const std::size_t offset = std::min(encodingOffsets().at(m_eEncoding), text.size());
    return runGrammar(text.data() + offset, text.data() + text.size(), name);
}

bool StyleParser2::processString(const std::string& text)
{
    return runGrammar(text.data(), text.data() + text.size(), "(StyleParser2::processString)");
}

// Each text gets its own grammar, so its lines count from 1 and an import cannot disturb the
// half-read state of the importing text.
bool StyleParser2::runGrammar(const char* begin, const char* end, const std::string& name)
{
    StyleGrammar grammar(this, name);
    return grammar.parse(begin, end);
}

// The first definition wins: emplace leaves the existing value alone and the repeat is only
// reported.
void StyleParser2::addConstant(std::uint32_t line, const tConstant& constant)
{
    if (!m_mapConstants.emplace(constant.name, constant.value).second)
        addErrorMessage(line, GP::format("PARSER ERROR at line %1%: constant already defined", line));
}

// An undefined constant yields integer 0 without a unit, plus an error message, so parsing can go
// on.
StyleParser2::tPropertyValue StyleParser2::getConstValue(const std::string& name, std::uint32_t line)
{
    tPropertyValue value;
    if (!getConstValueImpl(name, value))
    {
        value.value = std::int32_t{0};
        value.unit = Property::eUnitNone;
        addErrorMessage(line,
                        GP::format("PARSER ERROR at line %1%: use of undefined constant ", line) + name);
    }
    return value;
}

bool StyleParser2::getConstValueImpl(const std::string& name, tPropertyValue& out) const
{
    const auto found = m_mapConstants.find(name);
    if (found == m_mapConstants.end())
        return false;
    out = found->second;
    return true;
}

void StyleParser2::processImport(std::uint32_t line, const std::string& name)
{
    const std::string savedFile = m_strCurrentFile;
    const eEncoding savedEncoding = m_eEncoding;
    const std::string key = name;
    m_strCurrentFile = key;
    bool read = true;
    // The name goes in before its text is read, so a sheet that imports itself, directly or
    // through another, stops here. Importing a name that was already read is refused in the same
    // way.
    if (!m_setImports.insert(key).second)
    {
        m_strCurrentFile = savedFile;
        addErrorMessage(line,
                        GP::format("PARSER ERROR at line %1%: recursive import of stylesheet ", line) + key);
    }
    else
    {
        if (!isAbsolutePath(name) && m_pOwner != nullptr)
        {
            ManagerContainer* manager = m_pOwner->getResourceManager();
            std::shared_ptr<GP::Stream> stream =
                manager != nullptr ? manager->getResourceStream(name, ManagerContainer::eResourceStyleSheet)
                                   : nullptr;
            read = stream && processStream(*stream, name);
        }
        else
        {
            const std::string path = isAbsolutePath(name) ? name : folderOf(savedFile) + name;
            read = processFile(GP::FileName(GP::FileName::POSIX2HFSPath(path)));
        }
        if (!read)
        {
            // processFile may have put the full path here, so it is kept for the message before
            // the importing file's name comes back.
            const std::string failedName = m_strCurrentFile;
            m_strCurrentFile = savedFile;
            addErrorMessage(line, GP::format("PARSER ERROR at line %1%: Failed to import stylesheet ", line) +
                                      failedName);
            // Forgetting the name lets a later import try it again.
            m_setImports.erase(key);
        }
    }
    m_strCurrentFile = savedFile;
    m_eEncoding = savedEncoding;
}

void StyleParser2::addErrorMessage(std::uint32_t line, const std::string& text)
{
    addErrorMessage(m_strCurrentFile, line, text);
}

void StyleParser2::addErrorMessage(const std::string& source, std::uint32_t line, const std::string& text)
{
    StyleSheetErrorsLogSource::log(GP::format("Stylesheet error: %1%:%2% - %3%", source, line, text));
}

// Rules stay in reading order, which StyleSheet relies on to rank rules of equal specificity.
void StyleParser2::addRule(tRule rule)
{
    m_vecRules.push_back(std::move(rule));
}

} // namespace VX::TWL
