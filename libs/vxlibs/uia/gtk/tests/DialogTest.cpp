/*
 * Checks when a dialog may end, what ends it and where it is placed. The first tests work without
 * an Xvfb session: they send the permission questions, call the placement functions and
 * dialogAfterEvent directly, and nest bare modal loops on the GLib main loop. The GtkDialog tests
 * run real dialogs under Xvfb. There TestDialog asks for the keyboard at its first paint and
 * starts the test's action once it has it, because a key press reaches only the focused window.
 * Throughout, a loop that was stopped returns true and one that was aborted returns false.
 */
#include "AppFixture.h"

#include "vx/uia/Dialog.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/Keys.h"
#include "vx/uia/backend/ModalLoop.h"
#include "vx/uia/testing/XvfbSession.h"

#include <glib.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace DialogTests
{
namespace
{

using namespace VX::UIA;
namespace GP = VX::GP;
using VX::UIA::Testing::runProgram;
using VX::UIA::Testing::TestApplication;
using VX::UIA::Testing::TestModule;

TEST(Dialog, PermissionsAnswerTheCloseAndCancelQuestions)
{
    // Counts through the four combinations of two bits: bit 0 answers the close question and bit 1
    // the cancel question. A new dialog has both set, which is the 3 checked below.
    for (std::uint32_t permissions = 0; permissions < 4; ++permissions)
    {
        Dialog dialog;
        EXPECT_EQ(dialog.getClosePermissions(), 3u);
        dialog.setClosePermissions(permissions);
        QueryEventData mayClose;
        QueryEventData mayCancel;
        EXPECT_TRUE(dialog.sendEvent(eEventWndMayClose, &mayClose));
        EXPECT_TRUE(dialog.sendEvent(eEventDialogMayCancel, &mayCancel));
        EXPECT_EQ(mayClose.allow, (permissions & 1) != 0) << permissions;
        EXPECT_EQ(mayCancel.allow, (permissions & 2) != 0) << permissions;
        EXPECT_FALSE(dialog.postEndDialog()) << "no dialog runs";
    }
}

TEST(Dialog, CentresHalvesTruncatedTowardZero)
{
    EXPECT_EQ(DETAIL::centreRect({200, 100}, {0, 0, 1280, 1024}), (GP::Rect{540, 462, 740, 562}));
    // The area is 100 by 50, smaller than the dialog. Half of 100 - 201 is -50.5, truncated to
    // -50, and from the left edge 10 that gives -40; half of 50 - 101 is -25.5, so the top is 20 -
    // 25 = -5. Rounding down instead would give -41 and -6.
    EXPECT_EQ(DETAIL::centreRect({201, 101}, {10, 20, 110, 70}), (GP::Rect{-40, -5, 161, 96}));
}

TEST(Dialog, FitsIntoTheWorkAreaMovingAsLittleAsItTakes)
{
    const GP::Rect area{0, 30, 1000, 700};
    // The size is kept in every case and only the position changes. A bottom edge of 750 is 50
    // below the area, so that rectangle moves up by 50. One that is too large cannot satisfy both
    // sides, and then the left and top edges win.
    const struct
    {
        GP::Rect m_aRect;
        GP::Rect m_aFitted;
    } cases[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}},   // inside: stays
        {{900, 100, 1100, 200}, {800, 100, 1000, 200}}, // beyond the right edge
        {{-50, 0, 150, 100}, {0, 30, 200, 130}},        // beyond the left and top edges
        {{500, 650, 700, 750}, {500, 600, 700, 700}},   // beyond the bottom
        {{-100, -100, 1200, 900}, {0, 30, 1300, 1030}}, // larger: its top left corner in the area
    };
    for (const auto& c : cases)
        EXPECT_EQ(DETAIL::fitRect(c.m_aRect, area), c.m_aFitted)
            << c.m_aRect.x1 << "," << c.m_aRect.y1 << "-" << c.m_aRect.x2 << "," << c.m_aRect.y2;
}

/// The loop ends on an allowed close, on destruction and on an unhandled Escape the dialog lets cancel.
TEST(Dialog, EventsThatEndTheLoop)
{
    struct tCase
    {
        const char* name;
        unsigned id;
        // Used only by the key events.
        std::uint32_t key;
        bool allow;
        // What the dialog's own handling of the event returned; dialogAfterEvent gets it and
        // answers with handledAfter.
        bool handledBefore;
        std::uint32_t permissions;
        bool ends;
        bool handledAfter;
    };
    // Escape is key 1, and the high bit set in 0x20000001 does not hide it. Permissions of 1 lack
    // the cancel bit, so Escape stays unhandled and the loop goes on. An Escape that the dialog
    // already consumed does not end it either. A refused close still counts as handled.
    const tCase cases[] = {
        {"CloseAllowed", eEventWndMayClose, 0, true, true, 3, true, true},
        {"CloseRefused", eEventWndMayClose, 0, false, true, 3, false, true},
        {"Destroyed", eEventWndDestroyed, 0, true, false, 3, true, false},
        {"Escape", eEventKeyDown, 1, true, false, 3, true, true},
        {"EscapeWithModifiers", eEventKeyDown, 0x20000001, true, false, 3, true, true},
        {"EscapeNotAllowed", eEventKeyDown, 1, true, false, 1, false, false},
        {"EscapeConsumed", eEventKeyDown, 1, true, true, 3, false, true},
        {"OtherKey", eEventKeyDown, 5, true, false, 3, false, false},
        {"OtherEvent", eEventCommand, 0, true, false, 3, false, false},
    };
    for (const tCase& c : cases)
    {
        Dialog dialog;
        dialog.setClosePermissions(c.permissions);
        const auto modal = DETAIL::ModalLoop::create();
        // Begun but not yet run, so isRunning can be asked right after the event without a main
        // loop turning.
        DETAIL::ModalLoop::begin(modal);
        QueryEventData query;
        query.allow = c.allow;
        KeyDownEventData key;
        key.key = c.key;
        CommandEventData command;
        // The data type follows the id, because dialogAfterEvent is given only a base pointer.
        EventData* data = c.id == eEventKeyDown   ? static_cast<EventData*>(&key)
                          : c.id == eEventCommand ? static_cast<EventData*>(&command)
                                                  : static_cast<EventData*>(&query);
        EXPECT_EQ(DETAIL::dialogAfterEvent(modal, dialog, c.id, data, c.handledBefore), c.handledAfter)
            << c.name;
        EXPECT_EQ(DETAIL::ModalLoop::isRunning(modal), !c.ends) << c.name;
        // Run only for loops already stopped, where it returns at once. A loop still going would
        // block here, as nothing is left to end it.
        if (c.ends)
        {
            EXPECT_TRUE(DETAIL::ModalLoop::run(modal)) << c.name << ": a stop is a normal end";
        }
    }
}

/// Runs `action` on a later turn of the main loop.
void postOnce(std::function<void()> action)
{
    // The action is moved to the heap because postOnce returns before the idle source fires. The
    // callback takes ownership back into a unique_ptr, which frees the function after its one
    // call.
    g_idle_add_once(
        [](gpointer data)
        {
            std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(data));
            (*f)();
        },
        new std::function<void()>(std::move(action)));
}

TEST(Dialog, AbortOnlyTheInnermostLoop)
{
    const auto outer = DETAIL::ModalLoop::create();
    const auto inner = DETAIL::ModalLoop::create();
    DETAIL::ModalLoop::begin(outer);
    // Both flags start as true, so the false expected at the end must have been assigned.
    bool outerAborted = true;
    bool innerResult = true;
    // The first action runs inside the outer loop and starts the inner one; the action it posts
    // then runs inside the inner loop. There the abort of the outer loop is refused while the
    // inner one accepts it. Once the inner run has returned, the outer loop is the innermost again
    // and can be aborted.
    postOnce(
        [&]
        {
            DETAIL::ModalLoop::begin(inner);
            postOnce(
                [&]
                {
                    outerAborted = DETAIL::ModalLoop::abort(outer);
                    EXPECT_TRUE(DETAIL::ModalLoop::abort(inner));
                });
            innerResult = DETAIL::ModalLoop::run(inner);
            EXPECT_TRUE(DETAIL::ModalLoop::abort(outer));
        });
    EXPECT_FALSE(DETAIL::ModalLoop::run(outer));
    EXPECT_FALSE(outerAborted) << "another modal loop ran on top";
    EXPECT_FALSE(innerResult);
}

/// A dialog that, once it has the keyboard, runs `m_fnOnKey` on the next turn of its loop.
class TestDialog : public Dialog
{
public:
    bool onEvent(unsigned id, EventData* data) override
    {
        // Asked once, at the first paint and not before doDialog, when the window does not exist
        // yet.
        if (id == eEventWndPaint && !m_bAskedFocus)
        {
            m_bAskedFocus = true;
            setKeyFocus();
        }
        // A window can become key more than once, so the flag keeps the action to a single run.
        // The idle source moves it out of this event and into the dialog's loop. It holds a bare
        // pointer, so the dialog must still exist when it fires.
        if (id == eEventWndBecameKey && !m_bStarted && m_fnOnKey)
        {
            m_bStarted = true;
            g_idle_add_once([](gpointer self) { static_cast<TestDialog*>(self)->m_fnOnKey(); }, this);
        }
        // Noted before the base class sees the key, so the list also holds keys that Dialog does
        // not handle.
        if (id == eEventKeyDown)
            m_vecKeys.push_back(static_cast<KeyDownEventData*>(data)->key);
        if (id == eEventWndPaint)
            return true;
        return Dialog::onEvent(id, data);
    }

    std::function<void()> m_fnOnKey;
    std::vector<std::uint32_t> m_vecKeys;

private:
    bool m_bAskedFocus = false;
    bool m_bStarted = false;
};

// The key is sent by a separate program through the X server, so it arrives some time later, as an
// ordinary event, at the window that has the focus.
void pressEscape()
{
    std::string output;
    EXPECT_EQ(runProgram({"xdotool", "key", "Escape"}, &output), 0) << output;
}

Dialog::CreateData sizedData()
{
    Dialog::CreateData data;
    data.flags = Dialog::eFlagSize;
    data.rect = GP::Rect{0, 0, 300, 200};
    data.setTitle("Test dialog");
    return data;
}

TEST(GtkDialog, EscapeEndsTheDialogUnlessItMayNotCancel)
{
    VX_UIA_RUN_UNDER_XVFB();
    Testing::GtkAppSession gui;
    ASSERT_TRUE(gui.isOpen());

    TestDialog dialog;
    dialog.m_fnOnKey = [] { pressEscape(); };
    EXPECT_TRUE(dialog.doDialog(sizedData()));
    EXPECT_EQ(dialog.m_vecKeys, (std::vector<std::uint32_t>{1u}));
    EXPECT_FALSE(dialog.hasImpl()) << "the window goes with the dialog's end";

    // Without the cancel permission Escape reaches the dialog and leaves it running: only the abort ends
    // it, once the key was seen.
    TestDialog stubborn;
    stubborn.setClosePermissions(Dialog::eMayClose);
    stubborn.m_fnOnKey = [&stubborn]
    {
        pressEscape();
        // Looks every 20 ms whether the key has come in, because aborting right after the press
        // could overtake it and the test would prove nothing. The bare pointer stays valid, since
        // doDialog does not return before the abort made here.
        g_timeout_add(
            20,
            [](gpointer self) -> gboolean
            {
                auto* d = static_cast<TestDialog*>(self);
                if (d->m_vecKeys.empty())
                    return G_SOURCE_CONTINUE;
                EXPECT_TRUE(d->postEndDialog());
                return G_SOURCE_REMOVE;
            },
            &stubborn);
    };
    EXPECT_FALSE(stubborn.doDialog(sizedData()));
    EXPECT_EQ(stubborn.m_vecKeys, (std::vector<std::uint32_t>{1u}));
}

TEST(GtkDialog, PostEndDialogFromAWorkerThreadAbortsIt)
{
    VX_UIA_RUN_UNDER_XVFB();
    Testing::GtkAppSession gui;
    ASSERT_TRUE(gui.isOpen());
    TestDialog dialog;
    std::thread worker;
    bool posted = false;
    // Only the post is made on the worker; the dialog's loop keeps running on this thread and ends
    // by the abort, hence the false.
    dialog.m_fnOnKey = [&] { worker = std::thread([&] { posted = dialog.postEndDialog(); }); };
    EXPECT_FALSE(dialog.doDialog(sizedData()));
    // Fails when the action never ran; joining a thread that was not started would throw.
    ASSERT_TRUE(worker.joinable());
    // Joined before posted is read: it is a plain bool written by the worker, and the join makes
    // that write visible here.
    worker.join();
    EXPECT_TRUE(posted) << "the dialog's loop was running";
}

} // namespace
} // namespace DialogTests
