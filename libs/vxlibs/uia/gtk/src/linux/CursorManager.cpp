/*
 * Keeps the program's cursors in one vector, grouped into registrations that are opened, filled
 * and closed one at a time. They work like a stack: a handle holds the registration's number and
 * the position where its cursors start, and only the latest can be taken back. init() registers
 * the standard cursors and deInit() takes them back. setSystemCursor() shows a cursor by setting
 * it on the view of each window.
 */
#include "vx/uia/CursorManager.h"

#include "GtkSession.h"
#include "GtkWindowImpl.h"

namespace VX::UIA
{

void* CursorManager::s_hStdCursors[s_nStdCursorCount] = {};
std::vector<void*> CursorManager::s_collCursors;
int CursorManager::s_nRegistrationCount = 0;
// The start position of the open registration, or -1 while none is open.
int CursorManager::s_nCurrentRegistrationPos = -1;
CursorManager::RegistrationHandle CursorManager::s_hStdRegistration = CursorManager::s_hInvalid;
bool CursorManager::s_bInit = false;
void* CursorManager::s_pCurrent = nullptr;

namespace
{

// The desktop's cursor names for the widget toolkit's standard cursors; null is the invisible one.
constexpr const char* s_aStdCursorNames[CursorManager::s_nStdCursorCount] = {
    "default",   "crosshair", "grab",      "text",      "not-allowed", "crosshair",
    "crosshair", "ns-resize", "crosshair", "ew-resize", "n-resize",    "default",
    nullptr,     "pointer",   "grabbing",  "copy",      "alias",
};

// The start goes into the upper 32 bits and the number into the lower: number 1 with start 17
// gives 0x0000001100000001. The step through uint32_t keeps the sign bits of a negative number out
// of the upper half.
CursorManager::RegistrationHandle makeHandle(int number, int start)
{
    return static_cast<CursorManager::RegistrationHandle>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(start)) << 32) |
        static_cast<std::uint32_t>(number));
}
int numberOf(CursorManager::RegistrationHandle handle)
{
    // The cast to a signed type brings negative values back: 0xFFFFFFFF becomes -1, which
    // unregister() refuses.
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(handle) & 0xFFFFFFFFu);
}
int startOf(CursorManager::RegistrationHandle handle)
{
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(handle) >> 32);
}

void* makeCursor(const char* name)
{
    if (!GTK::Session::isOpen())
        return nullptr;
    GdkDisplay* display = gdk_display_get_default();
    GdkCursor* cursor = name ? gdk_cursor_new_from_name(display, name)
                             : gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
    // A cursor theme may lack a name, so the default cursor stands in. The result can still be
    // null.
    return cursor ? cursor : gdk_cursor_new_from_name(display, "default");
}

} // namespace

bool CursorManager::init()
{
    if (s_bInit)
        return true;
    s_bInit = true;
    s_hStdRegistration = openRegistration();
    for (int i = 0; i < s_nStdCursorCount; ++i)
    {
        s_hStdCursors[i] = makeCursor(s_aStdCursorNames[i]);
        // Null is added too, when no session is open; unregister() passes over it.
        addCursor(s_hStdCursors[i]);
    }
    closeRegistration(s_hStdRegistration);
    return true;
}

void CursorManager::deInit()
{
    if (!s_bInit)
        return;
    setSystemCursor(nullptr);
    // This takes effect only if later registrations have been taken back already, so whoever made
    // them must unregister before deInit().
    unregister(s_hStdRegistration);
    for (void*& cursor : s_hStdCursors)
        cursor = nullptr;
    s_hStdRegistration = s_hInvalid;
    s_bInit = false;
}

void* CursorManager::getStdCursor(int index)
{
    return index >= 0 && index < s_nStdCursorCount ? s_hStdCursors[index] : nullptr;
}

CursorManager::RegistrationHandle CursorManager::openRegistration()
{
    // Registrations do not nest: while one is open, a second gets the invalid handle.
    if (s_nCurrentRegistrationPos >= 0)
        return s_hInvalid;
    s_nCurrentRegistrationPos = static_cast<int>(s_collCursors.size());
    return makeHandle(s_nRegistrationCount++, s_nCurrentRegistrationPos);
}

// On success the list takes over the caller's reference, which unregister() drops later. With no
// registration open the cursor is not stored and stays with the caller.
bool CursorManager::addCursor(void* cursor)
{
    if (s_nCurrentRegistrationPos < 0)
        return false;
    s_collCursors.push_back(cursor);
    return true;
}

bool CursorManager::closeRegistration(RegistrationHandle handle)
{
    // Only the handle of the open registration closes it: the number must be the last one given
    // out and the start must match.
    if (handle == s_hInvalid || numberOf(handle) != s_nRegistrationCount - 1 ||
        startOf(handle) != s_nCurrentRegistrationPos)
        return false;
    s_nCurrentRegistrationPos = -1;
    return true;
}

void CursorManager::unregister(RegistrationHandle handle)
{
    const int number = numberOf(handle);
    const int start = startOf(handle);
    // Nothing happens while a registration is open or when the handle is not the latest. With
    // numbers 0 and 1 given out, 1 has to go first; then the count drops to 1 and number 0 becomes
    // the latest.
    if (number < 0 || s_nCurrentRegistrationPos >= 0 || s_nRegistrationCount < 1 ||
        number != s_nRegistrationCount - 1 || start < 0 || start > static_cast<int>(s_collCursors.size()))
        return;
    for (std::size_t i = static_cast<std::size_t>(start); i < s_collCursors.size(); ++i)
    {
        // A cursor that is still shown is taken off the windows before its reference is dropped.
        if (s_collCursors[i] == s_pCurrent)
            setSystemCursor(nullptr);
        if (s_collCursors[i])
            g_object_unref(s_collCursors[i]);
    }
    s_collCursors.resize(static_cast<std::size_t>(start));
    --s_nRegistrationCount;
}

void CursorManager::setSystemCursor(void* cursor)
{
    // Remembered so that unregister() can tell whether it is about to drop the cursor in use.
    s_pCurrent = cursor;
    // X11 has no process-wide cursor: each window's view shows it; null is the parent's, the arrow.
    for (GTK::WindowImpl* window : GTK::WindowImpl::getAll())
        if (GtkWidget* view = window->getView())
            if (GdkWindow* native = gtk_widget_get_window(view))
                gdk_window_set_cursor(native, static_cast<GdkCursor*>(cursor));
}

} // namespace VX::UIA
