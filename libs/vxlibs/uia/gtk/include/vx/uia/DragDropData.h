#pragma once

#include <cstdint>

namespace VX::UIA
{

class WindowBase;

/// The object a drag inside the program carries: it stays with the drag's source, only its address
/// travels. `m_nFormat` comes from the drag manager's format registry for the kind of data.
class DragDropData
{
public:
    explicit DragDropData(std::uint32_t format = 0) : m_nFormat(format) {}
    virtual ~DragDropData() = default;

    std::uint32_t m_nFormat;
};

namespace DETAIL
{

/// The drags this process runs: the in-process format accepts an address pair only while it names one,
/// so bytes from outside never become pointers.
class RunningDrags
{
public:
    static void add(const DragDropData* data, const WindowBase* window);
    static void remove(const DragDropData* data, const WindowBase* window);
    static bool contains(const DragDropData* data, const WindowBase* window);
};

} // namespace DETAIL

} // namespace VX::UIA
