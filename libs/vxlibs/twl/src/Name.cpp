#include "vx/twl/Name.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace VX::TWL
{

namespace
{

/// The table of interned texts. Each text is stored once on its own and keyed by a view of itself, so
/// looking up a text that is there already copies nothing.
struct NameTable
{
    std::mutex m_aMutex;
    std::unordered_map<std::string_view, std::unique_ptr<const std::string>> m_mapTexts;

    const std::string* intern(std::string_view text)
    {
        std::lock_guard<std::mutex> lock(m_aMutex);
        const auto found = m_mapTexts.find(text);
        if (found != m_mapTexts.end())
            return found->second.get();
        auto stored = std::make_unique<const std::string>(text);
        const std::string* address = stored.get();
        m_mapTexts.emplace(std::string_view(*address), std::move(stored));
        return address;
    }
};

NameTable& nameTable()
{
    // Never destroyed: names in static widgets may outlive every other static.
    static NameTable* s_pTable = new NameTable;
    return *s_pTable;
}

const std::string* emptyName()
{
    static const std::string* s_pEmpty = nameTable().intern({});
    return s_pEmpty;
}

} // namespace

Name::Name() : m_pText(emptyName()) {}

Name::Name(std::string_view text) : m_pText(text.empty() ? emptyName() : nameTable().intern(text)) {}

} // namespace VX::TWL
