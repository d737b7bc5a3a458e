#pragma once

#include "vx/twl/Stack.h"

#include <functional>
#include <utility>

namespace VX
{

/// The stack of controller pictures in the main window ("Controller"): one stop of Tab, after which come
/// the stops inside the shown picture (its section strip), also while the picture is scrolled so that they
/// lie out of sight: the stop handler shows the one Tab reaches. Keys that reach it (with the focus on it
/// or on a widget of a picture that takes no focus of its own) go to its key handler. Main thread only.
class PictureStack : public TWL::Stack
{
public:
    /// A key event (id and data as the pane passes them); true when it was taken.
    using tKeyHandler = std::function<bool(unsigned, UIA::KeyEventData*)>;

    /// It can take the focus and holds stops of its own.
    PictureStack();
    ~PictureStack() override;

    /// A stop inside it that Tab gave the focus to.
    using tStopHandler = std::function<void(TWL::Widget&)>;

    /// Replaces the handler; an empty one takes no key.
    void setKeyHandler(tKeyHandler handler) { m_fnKeyHandler = std::move(handler); }
    /// Replaces the handler that shows a stop inside that got the focus (the picture may be scrolled).
    void setStopHandler(tStopHandler handler) { m_fnStopHandler = std::move(handler); }

    bool onKey(unsigned id, UIA::KeyEventData* data) override;
    void onFocusStopInside(TWL::Widget& stop) override;

private:
    tKeyHandler m_fnKeyHandler;
    tStopHandler m_fnStopHandler;
};

} // namespace VX
