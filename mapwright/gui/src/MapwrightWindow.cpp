#include "vx/mapwright/MapwrightWindow.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/Format.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/PreferenceWidget.h"
#include "vx/mapwright/ValueDragging.h"
#include "vx/twl/BackgroundDrawingCanvas.h"
#include "vx/uia/EventData.h"

namespace VX
{

namespace
{
/// The size-limit flag that says the limits hold a least size.
constexpr std::uint32_t s_nMinSizeLimit = 0x1;
} // namespace

MapwrightWindow::MapwrightWindow(tEventPump pump) : m_fnPump(std::move(pump))
{
    // The inspector's number drags reach the window through these two while it lives.
    ValueDragging::install([this](bool active) { setDraggingActive(active); },
                           [this] { resetMouseCapture(); });
}

MapwrightWindow::~MapwrightWindow()
{
    ValueDragging::install({}, {});
}

bool MapwrightWindow::isInputEvent(unsigned id)
{
    return (id >= UIA::eEventMouseButton && id <= UIA::eEventMouseLeave) ||
           (id >= UIA::eEventKeyDown && id <= UIA::eEventKeyCommand);
}

bool MapwrightWindow::onEvent(unsigned id, UIA::EventData* data)
{
    // The window's own tick (other timers of the window are not its 40 ms cycle).
    const bool tick = id == UIA::eEventTimer && data != nullptr &&
                      static_cast<UIA::TimerEventData*>(data)->timer == getTickTimer();
    if (m_fnPump && (tick || isInputEvent(id)))
        m_fnPump();
    if (id == UIA::eEventWndSizeLimits && data != nullptr)
    {
        auto& limits = *static_cast<UIA::SizeLimitsEventData*>(data);
        limits.flags |= s_nMinSizeLimit;
        limits.minWidth = s_nMinWidth;
        limits.minHeight = s_nMinHeight;
        return true;
    }
    // An alert or notice over the window takes the keys: Return and Escape answer it, the window behind
    // it waits.
    if (id >= UIA::eEventKeyDown && id <= UIA::eEventKeyCommand)
        if (auto* main = dynamic_cast<MainWidget*>(getRoot().get());
            main != nullptr && main->isErrorMessageShowing())
        {
            if (id == UIA::eEventKeyDown && data != nullptr)
                main->onErrorMessageKey(static_cast<UIA::KeyEventData*>(data)->key,
                                        static_cast<UIA::KeyDownEventData*>(data)->firstPress);
            return true;
        }
    const bool handled = TWL::Window<UIA::StandaloneWindow>::onEvent(id, data);
    if (id == UIA::eEventWndPaint && !m_bPainted)
    {
        // The moment the editor is on screen, for whoever measures its start.
        m_bPainted = true;
        const GP::Point size = UIA::WindowBase::getSize(true);
        GP::DebugTrace::printLine(
            "+Mapwright.Startup",
            GP::CharSequence<char>(GP::format("Main window painted (%1% x %2%)", size.x, size.y).c_str()));
        if (m_fnFirstPaint)
            m_fnFirstPaint();
    }
    return handled;
}

void MapwrightWindow::layOutNow()
{
    GP::Region dirty;
    update(dirty);
    if (dirty.isEmpty())
        return;
    UIA::WindowBase::invalidateRegion(dirty);
    if (isWholePaintPending())
        return;
    paint(getCanvas(), dirty, ePaintAll);
    if (UIA::WindowBase::isVisible() && UIA::WindowBase::useOffscreenPictureInsteadOfPaintEvent())
        UIA::WindowBase::updateOffscreenPicture(getCanvas().getPicture());
}

void MapwrightWindow::resetMouseCapture()
{
    if (!m_bDraggingActive)
        return;
    UIA::MouseButtonEventData release;
    release.position = getLastPointerPosition();
    release.button = s_nLeftButton;
    release.state = s_nButtonUp;
    Pane::onEvent(UIA::eEventMouseButton, &release);
}

void MapwrightWindow::showPreferencesDialog()
{
    if (m_pPreferences)
        return;
    {
        TWL::Dialog dialog;
        m_pPreferences = m_fnPreferenceFactory ? m_fnPreferenceFactory(dialog)
                                               : std::make_shared<PreferenceWidget>(dialog);
        if (!m_pPreferences)
            return;
        // The dialog's controls take the focus, not the whole page: a focus there would frame the dialog.
        m_pPreferences->setCanInput(true);
        dialog.setRoot(m_pPreferences, s_strPreferenceRoot);
        // It opens on the shown controller's device panel.
        m_pPreferences->selectShownControllerTab();
        UIA::Dialog::CreateData data;
        data.flags = UIA::WindowBase::eFlagCentreOnParent;
        data.style = UIA::WindowBase::eStyleCloseButton;
        data.parent = this;
        data.setTitle(s_strPreferenceTitle);
        if (m_fnModalRunner)
            m_fnModalRunner(dialog, data);
        else
            dialog.doDialog(data);
        dialog.setRoot(nullptr, "");
    }
    m_pPreferences->onPreferenceDialogClosed();
    m_pPreferences.reset();
}

} // namespace VX
