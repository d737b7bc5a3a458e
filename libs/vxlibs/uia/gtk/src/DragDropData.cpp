/*
 * Keeps a mutex-guarded list of the data and window pairs now being dragged, so that an address
 * read from a pasteboard can be checked without following it.
 */
#include "vx/uia/DragDropData.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace VX::UIA::DETAIL
{

namespace
{
using tDrag = std::pair<const DragDropData*, const WindowBase*>;

struct tRunning
{
    std::mutex mutex;
    std::vector<tDrag> drags;
};

tRunning& running()
{
    static tRunning s_running;
    return s_running;
}
} // namespace

void RunningDrags::add(const DragDropData* data, const WindowBase* window)
{
    tRunning& r = running();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.drags.emplace_back(data, window);
}

void RunningDrags::remove(const DragDropData* data, const WindowBase* window)
{
    tRunning& r = running();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Takes out a single entry, so a pair added twice stays listed until its second removal; an
    // unknown pair is ignored.
    const auto it = std::find(r.drags.begin(), r.drags.end(), tDrag(data, window));
    if (it != r.drags.end())
        r.drags.erase(it);
}

bool RunningDrags::contains(const DragDropData* data, const WindowBase* window)
{
    tRunning& r = running();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Null data never counts as running, but a null window matches if the drag was added with one.
    return data && std::find(r.drags.begin(), r.drags.end(), tDrag(data, window)) != r.drags.end();
}

} // namespace VX::UIA::DETAIL
