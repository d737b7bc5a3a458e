/*
 * Turns GTK's key events into key, modifier, text and command events for the window. A press goes
 * through stages until one claims it: the key-down event, the input method, an editing command for
 * the text client, then the shortcut. The stages share member flags that say whether text or a
 * shortcut was handled, and a release clears them. Input method results arrive in onCommit and
 * onPreeditChanged, which record in m_bTextHandled whether the window took them.
 */
#include "GtkSession.h"
#include "GtkWindowImpl.h"

#include "vx/gp/FourCC.h"
#include "vx/uia/Application.h"
#include "vx/uia/EventData.h"
#include "vx/uia/TextInputBase.h"
#include "vx/uia/backend/Keys.h"

#include <gdk/gdkkeysyms.h>

#include <set>

namespace VX::UIA::GTK
{

namespace
{

constexpr int s_nCommandQuit = static_cast<int>(GP::makeFourCC("quit"));

// One row ties a GDK key value to the command number sent in KeyCommandEventData. Keypad keys have
// rows of their own, as GDK gives them other key values than the main block's.
struct tEditingKey
{
    guint keyval;
    std::uint32_t command;
    bool extends;
};

// The editing commands a text-input client gets for keys the input method leaves: moves (Shift extends
// the selection), start and end of line, and the two deletions.
constexpr tEditingKey s_aEditingKeys[] = {
    {GDK_KEY_Left, 0, true},     {GDK_KEY_KP_Left, 0, true},    {GDK_KEY_Right, 1, true},
    {GDK_KEY_KP_Right, 1, true}, {GDK_KEY_Up, 2, true},         {GDK_KEY_KP_Up, 2, true},
    {GDK_KEY_Down, 3, true},     {GDK_KEY_KP_Down, 3, true},    {GDK_KEY_Home, 4, true},
    {GDK_KEY_KP_Home, 4, true},  {GDK_KEY_End, 5, true},        {GDK_KEY_KP_End, 5, true},
    {GDK_KEY_Delete, 8, false},  {GDK_KEY_KP_Delete, 8, false}, {GDK_KEY_BackSpace, 9, false},
};

/// The commands whose shortcut is running now: a shortcut that comes back while its command runs is
/// taken without running it again.
std::set<int>& runningCommands()
{
    // One set for the whole program, not one per window: a command started from one window also
    // holds back its shortcut in another.
    static std::set<int> s_setRunning;
    return s_setRunning;
}

/// The modifier state after a modifier key went down or up.
guint stateAfter(const GdkEventKey& event)
{
    // GDK reports the state from before the event, so the key's own bit has to be added or removed
    // here. Pressing Shift arrives with state 0 and gives GDK_SHIFT_MASK; releasing it arrives
    // with that mask and gives 0.
    guint bit = 0;
    switch (event.keyval)
    {
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        bit = GDK_SHIFT_MASK;
        break;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        bit = GDK_CONTROL_MASK;
        break;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
        bit = GDK_MOD1_MASK;
        break;
    case GDK_KEY_Super_L:
    case GDK_KEY_Super_R:
        bit = GDK_MOD4_MASK;
        break;
    case GDK_KEY_Caps_Lock:
        return event.state ^ GDK_LOCK_MASK;
    default:
        break;
    }
    return event.type == GDK_KEY_PRESS ? (event.state | bit) : (event.state & ~bit);
}

/// A press's key value and scan value; falls back to the tables for keys that type nothing.
std::uint32_t keyOf(const GdkEventKey& event, std::uint32_t& scan, bool& fromCharacters)
{
    // The first lookup goes by the key value and its character. If it yields neither a key code
    // nor a scan value, the second goes by hardware keycode and sets scan anew. fromCharacters
    // tells the caller which of the two answered.
    const std::uint32_t modifiers = DETAIL::translateModifiers(event.state);
    const char32_t character = gdk_keyval_to_unicode(event.keyval);
    const std::uint32_t key =
        DETAIL::Keys::convertKeyEvent(event.keyval, character, event.hardware_keycode, modifiers, scan);
    fromCharacters = (key & DETAIL::Keys::s_nCodeMask) != 0 || scan != 0;
    if (fromCharacters)
        return key;
    return DETAIL::Keys::toUIA(event.hardware_keycode, scan);
}

/// The caret of a composition in UTF-16 units from a position in characters.
std::uint64_t utf16Caret(const char* text, int characters)
{
    // Characters above U+FFFF take a surrogate pair: for "a", an emoji and "b", position 2 gives 1
    // + 2 = 3 units. A position past the end stops at the end, and a null text gives 0.
    std::uint64_t units = 0;
    const char* p = text;
    for (int i = 0; i < characters && p && *p; ++i, p = g_utf8_next_char(p))
        units += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
    return units;
}

} // namespace

// Event states are passed to translateModifiers unconverted, which works only while both sets of
// bits agree.
static_assert(std::uint32_t{DETAIL::eNativeShift} == GDK_SHIFT_MASK &&
                  std::uint32_t{DETAIL::eNativeLock} == GDK_LOCK_MASK &&
                  std::uint32_t{DETAIL::eNativeControl} == GDK_CONTROL_MASK &&
                  std::uint32_t{DETAIL::eNativeAlt} == GDK_MOD1_MASK &&
                  std::uint32_t{DETAIL::eNativeMod4} == GDK_MOD4_MASK &&
                  std::uint32_t{DETAIL::eNativeSuper} == GDK_SUPER_MASK,
              "the modifier bits are the window system's");

// The result is the receiver's answer, true when the event was handled. firstPress matters for
// key-down alone; other ids ignore it.
bool WindowImpl::sendKeyEvent(unsigned id, std::uint32_t key, std::uint32_t scan, bool firstPress)
{
    if (id == eEventKeyDown)
    {
        KeyDownEventData data;
        data.key = key;
        data.scan = scan;
        data.firstPress = firstPress;
        return sendEvent(id, &data, true);
    }
    KeyEventData data;
    data.key = key;
    data.scan = scan;
    return sendEvent(id, &data, true);
}

// FALSE whatever the receiver answers, so GTK still sees the modifier key.
gboolean WindowImpl::onModifierKey(const GdkEventKey& event)
{
    ModifiersEventData data;
    data.modifiers = DETAIL::translateModifiers(stateAfter(event));
    data.platformKey = event.hardware_keycode;
    sendEvent(eEventModifiers, &data, true);
    return FALSE;
}

gboolean WindowImpl::onKeyPress(const GdkEventKey& event)
{
    if (event.is_modifier)
        return onModifierKey(event);
    // A key arriving while another is being handled is left to GTK.
    if (m_nKeyDownDepth > 0)
        return FALSE;
    // Counts down on every way out of this method, including the early returns below.
    struct tDepth
    {
        int& depth;
        explicit tDepth(int& d) : depth(d) { ++depth; }
        ~tDepth() { --depth; }
    } depth(m_nKeyDownDepth);

    // X11 repeats a held key as further presses without releases.
    m_bKeyRepeat = !m_setHeldKeys.insert(event.hardware_keycode).second;
    m_bHaveKey = true;
    m_bShortcutTried = false;
    std::uint32_t scan = 0;
    bool fromCharacters = false;
    const std::uint32_t key = keyOf(event, scan, fromCharacters);
    m_nKeyValue = key;
    // Keys found by the fallback lookup end here: they get a key-down event but reach neither the
    // input method nor the shortcuts.
    if (!fromCharacters)
        return (key != 0 || scan != 0) && sendKeyEvent(eEventKeyDown, key, scan, !m_bKeyRepeat) ? TRUE
                                                                                                : FALSE;

    // While a composition is open the key-down event is held back, so that keys such as Return or
    // the arrows reach the input method first.
    TextInputBase* client = getWindow().getTextInputClient();
    if (!client || client->getMarkedRange().length == 0)
    {
        if (sendKeyEvent(eEventKeyDown, key, scan, !m_bKeyRepeat))
            return TRUE;
    }
    const bool inputMethodTook =
        m_pInputMethod && gtk_im_context_filter_keypress(m_pInputMethod, const_cast<GdkEventKey*>(&event));
    // sendEditingCommand sets m_bTextHandled itself when it succeeds. The second call below
    // matters when the input method took the key but nobody took its text; if the shortcut was
    // already tried, it just repeats the answer.
    if (!inputMethodTook && !(client && sendEditingCommand(event)))
        m_bTextHandled = handleKeyShortcut();
    if (m_bTextHandled || handleKeyShortcut())
    {
        // Must be false again before the next press, or handleKeyShortcut would report that key as
        // handled without looking at it.
        m_bShortcutHandled = false;
        return TRUE;
    }
    return FALSE;
}

gboolean WindowImpl::onKeyRelease(const GdkEventKey& event)
{
    if (m_pInputMethod)
        gtk_im_context_filter_keypress(m_pInputMethod, const_cast<GdkEventKey*>(&event));
    if (event.is_modifier)
        return onModifierKey(event);
    // Forgetting the keycode makes the key's next press a first press instead of a repeat.
    m_setHeldKeys.erase(event.hardware_keycode);
    m_nKeyValue = 0;
    m_bHaveKey = false;
    m_bKeyRepeat = false;
    m_bShortcutHandled = false;
    m_bTextHandled = false;
    std::uint32_t scan = 0;
    bool fromCharacters = false;
    const std::uint32_t key = keyOf(event, scan, fromCharacters);
    if (key == 0 && scan == 0)
        return FALSE;
    return sendKeyEvent(eEventKeyUp, key, scan, false) ? TRUE : FALSE;
}

bool WindowImpl::sendEditingCommand(const GdkEventKey& event)
{
    // Chords are left to the shortcuts, so Ctrl+Left is no caret move. Shift is not among them:
    // Shift+Left sends command 0 with extendSelection 1, while Shift+Delete sends command 8 with
    // 0.
    const guint chords = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_MOD4_MASK | GDK_SUPER_MASK;
    if (event.state & chords)
        return false;
    for (const tEditingKey& entry : s_aEditingKeys)
    {
        if (entry.keyval != event.keyval)
            continue;
        KeyCommandEventData data;
        data.command = entry.command;
        data.extendSelection = entry.extends && (event.state & GDK_SHIFT_MASK) ? 1 : 0;
        if (!sendEvent(eEventKeyCommand, &data, true))
            return false;
        m_bTextHandled = true;
        return true;
    }
    return false;
}

bool WindowImpl::handleKeyShortcut()
{
    if (m_bShortcutHandled)
        return true;
    // Both the text input's leftovers and the key-down's end ask for the shortcut: it runs once per press.
    if (m_bShortcutTried)
        return m_bShortcutHandled;
    m_bShortcutTried = true;
    Application* application = Application::getApplication();
    // A held key runs its shortcut once, since repeats stop here.
    if (!application || application->getGPTarget() != 1 || !m_bHaveKey || m_bKeyRepeat)
        return m_bShortcutHandled;
    // The application's accelerators come before the built-in keys below, which get their turn
    // only if the command was not handled.
    const int command = application->getAccelerators().getCommand(m_nKeyValue);
    // 'quit' is left to the application's menu.
    if (command > 0 && command != s_nCommandQuit)
    {
        std::set<int>& running = runningCommands();
        if (running.count(command))
        {
            m_bShortcutHandled = true;
            return true;
        }
        // Stays in the set just while sendEvent runs; the erase must follow whatever the answer,
        // or the shortcut would stay blocked.
        running.insert(command);
        CommandEventData data;
        data.command = static_cast<std::uint32_t>(command);
        if (sendEvent(eEventCommand, &data, true))
            m_bShortcutHandled = true;
        running.erase(command);
        if (m_bShortcutHandled)
            return true;
    }
    if ((m_nKeyValue & eModCommand) && m_pWindow)
    {
        switch (m_nKeyValue & DETAIL::Keys::s_nCodeMask)
        {
        case 'A':
            // The composition is reset before everything is selected. The key counts as handled
            // even without a text client.
            textInputResetMarkedRange();
            if (TextInputBase* client = getWindow().getTextInputClient())
                client->selectAll();
            m_bShortcutHandled = true;
            break;
        case 'H':
            // Hiding the other programs has no counterpart on this desktop: Ctrl+Shift+H is taken and
            // does nothing; Ctrl+H iconifies every window of the program.
            if (!(m_nKeyValue & eModShift))
                for (WindowImpl* window : getAll())
                    if (window->m_pWindow)
                        gtk_window_iconify(GTK_WINDOW(window->m_pWindow));
            m_bShortcutHandled = true;
            break;
        case 'M':
            gtk_window_iconify(GTK_WINDOW(m_pWindow));
            m_bShortcutHandled = true;
            break;
        case 'W':
            // This object has to outlive the call: onKeyPress still resets m_bShortcutHandled and
            // counts m_nKeyDownDepth down afterwards.
            Session::closeLater(m_pWindow);
            m_bShortcutHandled = true;
            break;
        default:
            break;
        }
    }
    return m_bShortcutHandled;
}

void WindowImpl::onCommit(const char* text)
{
    if (!text || !*text)
        return;
    TextEventData data;
    data.text = text;
    m_bTextHandled = sendEvent(eEventText, &data, true);
}

void WindowImpl::onPreeditChanged()
{
    // The input method hands over a string that must be freed here, and a cursor in characters,
    // which the event wants in UTF-16 units. Unlike in onCommit an empty text is sent on, since
    // that is how the end of a composition shows.
    gchar* text = nullptr;
    gint cursor = 0;
    gtk_im_context_get_preedit_string(m_pInputMethod, &text, nullptr, &cursor);
    MarkedTextEventData data;
    data.text = text ? text : "";
    data.caret = utf16Caret(text, cursor);
    g_free(text);
    m_bTextHandled = sendEvent(eEventMarkedText, &data, true);
}

} // namespace VX::UIA::GTK
