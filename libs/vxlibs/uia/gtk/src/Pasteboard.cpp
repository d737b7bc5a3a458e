/*
 * Provides a pasteboard held in the memory of this process and a registry of private boards by
 * name. A board is a list of items numbered from 1, and each item holds its data in one or more
 * flavors, one per type. createPrivatePasteboard makes a uniquely named board and records it, and
 * findPrivatePasteboard returns it for as long as someone else keeps it alive.
 */
#include "vx/uia/backend/Pasteboard.h"

#include <atomic>
#include <map>
#include <mutex>

namespace VX::UIA::DETAIL
{

const char* const s_TypeUTF16PlainText = "public.utf16-plain-text";
const char* const s_TypeUTF8PlainText = "public.utf8-plain-text";
const char* const s_TypePlainText = "public.plain-text";
const char* const s_TypeFileURL = "public.file-url";

// Conformance runs one way: both the UTF-8 and the UTF-16 type conform to plain text, but plain
// text does not conform to them, nor they to each other.
bool typeConformsTo(const std::string& type, const std::string& conformsTo)
{
    if (type == conformsTo)
        return true;
    return conformsTo == s_TypePlainText && (type == s_TypeUTF16PlainText || type == s_TypeUTF8PlainText);
}

MemoryPasteboard::MemoryPasteboard(std::string name) : m_strName(std::move(name)) {}

bool MemoryPasteboard::clear()
{
    m_vecItems.clear();
    return true;
}

IPasteboard::tSyncState MemoryPasteboard::synchronize()
{
    // Only this process writes a board in its memory.
    return tSyncState{true, false};
}

bool MemoryPasteboard::putItemFlavor(std::size_t item, const std::string& type,
                                     const std::vector<unsigned char>& data)
{
    // An item may be filled further or be the next new one. With two items, 1 to 3 are accepted
    // and 4 is refused, so no gaps arise.
    if (item == 0 || item > m_vecItems.size() + 1)
        return false;
    if (item == m_vecItems.size() + 1)
        m_vecItems.emplace_back();
    for (tFlavor& flavor : m_vecItems[item - 1])
    {
        if (flavor.type == type)
        {
            // Putting a type again replaces its data, so an item never holds the same type twice.
            flavor.data = data;
            return true;
        }
    }
    m_vecItems[item - 1].push_back(tFlavor{type, data});
    return true;
}

bool MemoryPasteboard::getItemCount(std::size_t& count)
{
    count = m_vecItems.size();
    return true;
}

// Lists the types in the order they were first put, which matters to readers that take the first
// match. A bad item number leaves the output untouched.
bool MemoryPasteboard::copyItemFlavors(std::size_t item, std::vector<std::string>& flavors)
{
    if (item == 0 || item > m_vecItems.size())
        return false;
    flavors.clear();
    for (const tFlavor& flavor : m_vecItems[item - 1])
        flavors.push_back(flavor.type);
    return true;
}

bool MemoryPasteboard::copyItemFlavorData(std::size_t item, const std::string& flavor,
                                          std::vector<unsigned char>& data)
{
    if (item == 0 || item > m_vecItems.size())
        return false;
    for (const tFlavor& f : m_vecItems[item - 1])
    {
        // The type must match exactly, without regard to conformance, so pass a name obtained from
        // copyItemFlavors.
        if (f.type == flavor)
        {
            data = f.data;
            return true;
        }
    }
    return false;
}

namespace
{
// The weak pointers let a board die with its last user. The mutex guards the map, not the contents
// of the boards.
struct tPrivateBoards
{
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<IPasteboard>> boards;
};

tPrivateBoards& privateBoards()
{
    static tPrivateBoards s_boards;
    return s_boards;
}
} // namespace

std::shared_ptr<IPasteboard> createPrivatePasteboard()
{
    static std::atomic<unsigned long> s_nCounter{0};
    // The counter is atomic because it is raised before the lock is taken; two threads still get
    // different names.
    const std::string name = "velmora.private." + std::to_string(++s_nCounter);
    auto board = std::make_shared<MemoryPasteboard>(name);
    tPrivateBoards& boards = privateBoards();
    std::lock_guard<std::mutex> lock(boards.mutex);
    // Entries of dead boards are dropped on each creation, so they do not pile up.
    for (auto it = boards.boards.begin(); it != boards.boards.end();)
        it = it->second.expired() ? boards.boards.erase(it) : std::next(it);
    boards.boards[name] = board;
    return board;
}

std::shared_ptr<IPasteboard> findPrivatePasteboard(const std::string& name)
{
    tPrivateBoards& boards = privateBoards();
    std::lock_guard<std::mutex> lock(boards.mutex);
    const auto it = boards.boards.find(name);
    // The result is null for an unknown name and for a board that no longer exists. Otherwise the
    // caller shares ownership.
    return it == boards.boards.end() ? nullptr : it->second.lock();
}

} // namespace VX::UIA::DETAIL
