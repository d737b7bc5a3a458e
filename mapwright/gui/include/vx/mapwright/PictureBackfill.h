#pragma once

#include "vx/uia/AsyncEventTarget.h"
#include "vx/uia/EventTarget.h"

#include <memory>

namespace VX
{

class MainWidget;

/// Makes the controller pictures the main widget still waits for, one per turn of the main loop when it
/// has nothing more urgent to do (input and drawing come first), so that the editor shows before the
/// pictures nobody looks at yet are made. Stops when none waits or the main widget went; what is under
/// way when the object goes is waited for. Main thread only.
class PictureBackfill : public UIA::AsyncEventTarget<UIA::EventTarget>
{
public:
    explicit PictureBackfill(std::weak_ptr<MainWidget> main);

    /// Starts making the waiting pictures; again while it runs does nothing.
    void start();
    /// Whether it still has pictures to make.
    bool isRunning() const { return m_bRunning; }

    bool onEvent(unsigned id, UIA::EventData* data) override;

private:
    static constexpr unsigned s_nBuildNext = 20101;

    std::weak_ptr<MainWidget> m_pMain;
    bool m_bRunning = false;
};

} // namespace VX
