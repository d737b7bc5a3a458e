#include "vx/twl/Name.h"

#include <mutex>
#include <unordered_set>

namespace VX::TWL
{

namespace
{

/// The table of interned texts. Node-based, so the stored strings never move.
struct NameTable
{
    std::mutex m_aMutex;
    std::unordered_set<std::string> m_setTexts;

    const std::string* intern(std::string_view text)
    {
        std::lock_guard<std::mutex> lock(m_aMutex);
        // Looked up first: emplacing builds a node even for a text that is already there.
        std::string key(text);
        const auto found = m_setTexts.find(key);
        if (found != m_setTexts.end())
            return &*found;
        return &*m_setTexts.insert(std::move(key)).first;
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
