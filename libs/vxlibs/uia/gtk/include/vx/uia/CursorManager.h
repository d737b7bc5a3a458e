#pragma once

#include <cstdint>
#include <vector>

namespace VX::UIA
{

/// The standard mouse cursors and registrations of further ones, undone last in, first out. A cursor is
/// a platform handle (`GdkCursor*`). Main thread only.
class CursorManager
{
public:
    /// Number of the registration in the low half, its start position in the high half; -1/-1 invalid.
    using RegistrationHandle = std::int64_t;
    static constexpr RegistrationHandle s_hInvalid = -1;
    static constexpr int s_nStdCursorCount = 17;

    /// Fills the standard table once (entries stay null without a display); true.
    static bool init();
    static void deInit();
    static bool isInitialized() { return s_bInit; }

    /// The standard cursor of the widget toolkit's number; null out of range or before `init`.
    static void* getStdCursor(int index);

    /// Opens a registration; the invalid handle while one is open.
    static RegistrationHandle openRegistration();
    /// Adds a cursor (owned from now on) to the open registration; false when none is open.
    static bool addCursor(void* cursor);
    static bool closeRegistration(RegistrationHandle handle);
    /// Frees the cursors of the last registration; anything else does nothing.
    static void unregister(RegistrationHandle handle);
    static int getRegistrationCount() { return s_nRegistrationCount; }

    /// Shows `cursor` (the arrow when null) over the program's windows.
    static void setSystemCursor(void* cursor);
    static void resetSystemCursor() { setSystemCursor(nullptr); }
    static void* getSystemCursor() { return s_pCurrent; }

private:
    static void* s_hStdCursors[s_nStdCursorCount];
    static std::vector<void*> s_collCursors;
    static int s_nRegistrationCount;
    static int s_nCurrentRegistrationPos;
    static RegistrationHandle s_hStdRegistration;
    static bool s_bInit;
    static void* s_pCurrent;
};

} // namespace VX::UIA
