#pragma once

#include "vx/twl/Stack.h"

#include <functional>
#include <utility>

namespace VX
{

/// The stack of controller pictures in the main window ("Controller"): one stop of Tab, after which come
/// the stops inside the shown picture (its section strip). Keys that reach it (with the focus on it or on
/// a widget of a picture that takes no focus of its own) go to its handler. Main thread only.
class PictureStack : public TWL::Stack
{
public:
    /// A key event (id and data as the pane passes them); true when it was taken.
    using tKeyHandler = std::function<bool(unsigned, UIA::KeyEventData*)>;

    /// It can take the focus and holds stops of its own.
    PictureStack();
    ~PictureStack() override;

    /// Replaces the handler; an empty one takes no key.
    void setKeyHandler(tKeyHandler handler) { m_fnKeyHandler = std::move(handler); }

    bool onKey(unsigned id, UIA::KeyEventData* data) override;

private:
    tKeyHandler m_fnKeyHandler;
};

} // namespace VX
