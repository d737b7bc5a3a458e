#pragma once

#include "vx/uia/WindowImpl.h"
#include "vx/uia/backend/Backend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX::UIA::Testing
{

class HeadlessBackend;

/// A window kept in memory: rectangle (no frame: frame and content coincide), visibility, title, style,
/// invalidated areas. `paint` draws it through a device context over a picture.
class HeadlessWindowImpl : public DETAIL::WindowImpl
{
public:
    HeadlessWindowImpl(WindowBase& window, HeadlessBackend& backend, int windowClass);
    ~HeadlessWindowImpl() override;

    void createWindowAndAttach(const WindowBase::CreateData& data, int windowClass) override;
    void updateOffscreenPicture(const Picture& picture) override;
    bool isVisible() const override { return m_bVisible; }
    void setTitle(const char* title) override { m_strTitle = title ? title : ""; }
    void setWindowIcon(AppModule* /*module*/, int resourceId) override { m_nIconId = resourceId; }
    void setCursor(void* cursor) override { m_pCursor = cursor; }
    void resetCursor() override { m_pCursor = nullptr; }
    void show(bool show) override { m_bVisible = show; }
    void activate() override { m_bActive = true; }
    void destroy() override;
    void maximize() override;
    void minimize() override;
    void normalSize() override;
    bool isMaximized() const override { return m_bMaximized; }
    bool isMinimized() const override { return m_bMinimized; }
    void invalidate() override;
    void invalidateRect(const GP::Rect& rect) override { m_collInvalid.push_back(rect); }
    void update() override {}
    void getRect(GP::Rect& rect, bool clientArea) const override;
    void setRect(const GP::Rect& rect, bool clientArea) override;
    void getState(WindowState& state) override;
    void restoreState(const WindowState& state) override;
    void toScreen(GP::Point& point) const override;
    void toScreen(GP::Rect& rect) const override;
    void fromScreen(GP::Point& point) const override;
    void setKeyFocus() override { m_bKeyFocus = true; }
    void releaseKeyFocus() override { m_bKeyFocus = false; }
    void setFileProxy(const GP::FileName& file) override;
    void setModified(bool modified) override { m_bModified = modified; }

    /// The user closes the window: asks 1000012 and, when allowed, goes away as `destroy` does. False when
    /// the window stays.
    bool userClose();
    /// Paints the invalidated areas (the whole window when none) into `picture` through event 1000002 and
    /// forgets them; true when the window handled the paint.
    bool paint(Picture& picture);

    int getWindowClass() const { return m_nWindowClass; }
    std::uint32_t getCreateStyle() const { return m_nCreateStyle; }
    std::uint32_t getCreateFlags() const { return m_nCreateFlags; }
    const std::string& getTitle() const { return m_strTitle; }
    const std::vector<GP::Rect>& getInvalidRects() const { return m_collInvalid; }
    int getSetRectCount() const { return m_nSetRectCalls; }
    bool hasKeyFocus() const { return m_bKeyFocus; }
    const std::string& getFileProxy() const { return m_strFileProxy; }
    bool isModified() const { return m_bModified; }
    const Picture* getOffscreenPicture() const { return m_pOffscreen; }
    /// The native cursor last set; null after a reset.
    void* getCursor() const { return m_pCursor; }

private:
    HeadlessBackend& m_rBackend;
    int m_nWindowClass;
    GP::Rect m_rect;
    GP::Rect m_rectNormal;
    bool m_bVisible = false;
    bool m_bActive = false;
    bool m_bMinimized = false;
    bool m_bMaximized = false;
    bool m_bKeyFocus = false;
    bool m_bModified = false;
    std::uint32_t m_nCreateStyle = 0;
    std::uint32_t m_nCreateFlags = 0;
    std::string m_strTitle;
    std::string m_strFileProxy;
    std::vector<GP::Rect> m_collInvalid;
    int m_nSetRectCalls = 0;
    int m_nIconId = 0;
    void* m_pCursor = nullptr;
    const Picture* m_pOffscreen = nullptr;
};

/// The backend of the tests: displays set by the test, windows in memory, terminate requests counted.
/// Modal dialogs run their nested loop on GLib's default main context; the modal hook acts inside it.
class HeadlessBackend : public DETAIL::Backend
{
public:
    /// Called once inside each modal dialog's running loop, with the shown dialog's window.
    using tModalHook = std::function<void(HeadlessWindowImpl&)>;

    std::unique_ptr<DETAIL::ImplApplication> createApplicationImpl(Application& application) override;
    std::unique_ptr<DETAIL::WindowImpl> createWindowImpl(WindowBase& window, int windowClass) override;
    /// A window in memory whose close, destruction or unhandled Escape ends the dialog's loop.
    std::unique_ptr<DETAIL::WindowImpl> createDialogImpl(Dialog& dialog,
                                                         const std::shared_ptr<DETAIL::tModalState>& modal,
                                                         WindowBase* parent) override;
    /// Without a hook a dialog waits for its own events, a timer or another thread to end it.
    void setModalHook(tModalHook hook) { m_fnModalHook = std::move(hook); }
    const tModalHook& getModalHook() const { return m_fnModalHook; }
    /// The parent (owner) the last dialog was created with; null for none.
    WindowBase* getLastDialogParent() const { return m_pLastDialogParent; }

    std::vector<DETAIL::tScreen> getScreens() const override { return m_collScreens; }
    bool getActiveScreenFrame(GP::Rect& frame) const override;

    void setScreens(std::vector<DETAIL::tScreen> screens) { m_collScreens = std::move(screens); }
    /// The screen holding the key window, by index; -1 for none.
    void setActiveScreen(int index) { m_nActiveScreen = index; }

    /// Records the URI instead of launching a program; true.
    bool launchURI(const char* uri) override;
    /// The URIs handed to the desktop so far, oldest first.
    const std::vector<std::string>& getLaunchedURIs() const { return m_collLaunchedURIs; }

    int getTerminateRequests() const { return m_nTerminateRequests; }
    void addTerminateRequest() { ++m_nTerminateRequests; }

    /// The implementations alive now, in creation order.
    const std::vector<HeadlessWindowImpl*>& getWindows() const { return m_collWindows; }
    HeadlessWindowImpl* findWindow(const WindowBase& window) const;
    void forgetWindow(HeadlessWindowImpl* impl);
    void addWindow(HeadlessWindowImpl* impl) { m_collWindows.push_back(impl); }

private:
    std::vector<DETAIL::tScreen> m_collScreens;
    int m_nActiveScreen = -1;
    int m_nTerminateRequests = 0;
    std::vector<HeadlessWindowImpl*> m_collWindows;
    tModalHook m_fnModalHook;
    WindowBase* m_pLastDialogParent = nullptr;
    std::vector<std::string> m_collLaunchedURIs;
};

/// Installs a headless backend for its lifetime and puts the previous one back.
class ScopedHeadlessBackend
{
public:
    ScopedHeadlessBackend();
    ~ScopedHeadlessBackend();
    ScopedHeadlessBackend(const ScopedHeadlessBackend&) = delete;
    ScopedHeadlessBackend& operator=(const ScopedHeadlessBackend&) = delete;

    HeadlessBackend& get() const { return *m_pBackend; }
    HeadlessBackend* operator->() const { return m_pBackend; }

private:
    HeadlessBackend* m_pBackend;
    std::unique_ptr<DETAIL::Backend> m_pPrevious;
};

} // namespace VX::UIA::Testing
