#pragma once

// Driving the editor's GTK windows in a test under Xvfb as a user does: the menu bar opened and its items
// clicked, keys through the X server, the modal dialogs the editor opens visited from inside their loops,
// and screenshots taken once the toolkit has painted. For the test sources that run the editor in their
// own process (they include GTK; not in the unity build).
#include "vx/twl/Button.h"
#include "vx/uia/Dialog.h"
#include "vx/uia/EventData.h"
#include "vx/uia/EventTimer.h"
#include "vx/uia/Picture.h"
#include "vx/uia/WindowImpl.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/Pasteboard.h"
#include "vx/uia/backend/StatusItem.h"
#include "vx/uia/testing/PngEncoder.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace EditorGtkDriving
{

using namespace std::chrono_literals;
using Names = std::vector<std::string>;
using VX::UIA::Testing::pumpUntil;
using VX::UIA::Testing::runProgram;
namespace UIA = VX::UIA;

// --- the screen ---

/// Turns the loop until `condition` holds (at most `timeout`), asking it only when everything else the loop
/// has to do is done: the toolkit paints at a low priority, which a busy check of the screen would starve.
inline bool pumpUntilIdle(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        bool woke = false;
        g_timeout_add_full(
            G_PRIORITY_LOW, 20,
            [](gpointer data) -> gboolean
            {
                *static_cast<bool*>(data) = true;
                return G_SOURCE_REMOVE;
            },
            &woke, nullptr);
        while (!woke)
            g_main_context_iteration(nullptr, TRUE);
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

/// The whole screen as the X server shows it.
struct tScreenShot
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<std::uint32_t> m_vecPixels; ///< 0xAARRGGBB, row by row
};

inline tScreenShot captureScreen()
{
    tScreenShot screen;
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (shot == nullptr)
        return screen;
    screen.m_nWidth = gdk_pixbuf_get_width(shot);
    screen.m_nHeight = gdk_pixbuf_get_height(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    screen.m_vecPixels.reserve(std::size_t(screen.m_nWidth) * std::size_t(screen.m_nHeight));
    for (int y = 0; y < screen.m_nHeight; ++y)
        for (int x = 0; x < screen.m_nWidth; ++x)
        {
            const guchar* p = pixels + std::size_t(y) * stride + std::size_t(x) * channels;
            screen.m_vecPixels.push_back(0xFF000000u | (std::uint32_t(p[0]) << 16) |
                                         (std::uint32_t(p[1]) << 8) | p[2]);
        }
    g_object_unref(shot);
    return screen;
}

/// A picture into the test artefacts' `folder` as `<name>.png`.
inline void savePicture(const std::string& folder, const std::string& name, const VX::UIA::Picture& picture)
{
    const std::filesystem::path path =
        std::filesystem::path(VX_MAPWRIGHT_ARTEFACT_DIR).parent_path() / folder;
    std::filesystem::create_directories(path);
    const auto png = VX::UIA::Testing::encodePng(picture);
    std::ofstream(path / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

/// What the X server shows, watched for screenshots: the toolkit paints on later turns of the loop, and a
/// window that was uncovered shows the old pixels until its program repaints it.
class ScreenWatch
{
public:
    /// Screenshots go into the test artefacts' `folder`.
    explicit ScreenWatch(std::string folder) : m_strFolder(std::move(folder)) {}

    /// Whether the screen shows something else than the last saved shot, and the same as when last asked
    /// (painting has settled).
    bool isNewAndSettled()
    {
        tScreenShot now = captureScreen();
        const bool settled = !now.m_vecPixels.empty() && now.m_vecPixels == m_aPrevious.m_vecPixels &&
                             now.m_vecPixels != m_vecSaved;
        m_aPrevious = std::move(now);
        return settled;
    }
    /// The screen into the artefacts, once it has settled on something new (at most 10 s); false when it
    /// is all one colour.
    bool save(const std::string& name)
    {
        pumpUntilIdle([this] { return isNewAndSettled(); });
        const std::vector<std::uint32_t>& pixels = m_aPrevious.m_vecPixels;
        VX::UIA::Picture picture;
        picture.setSize(m_aPrevious.m_nWidth, m_aPrevious.m_nHeight);
        std::copy(pixels.begin(), pixels.end(), picture.getPixels());
        savePicture(m_strFolder, name, picture);
        m_vecSaved = pixels;
        return !pixels.empty() && std::any_of(pixels.begin(), pixels.end(),
                                              [&](std::uint32_t colour) { return colour != pixels[0]; });
    }

private:
    std::string m_strFolder;
    tScreenShot m_aPrevious;
    std::vector<std::uint32_t> m_vecSaved;
};

/// The pixels of a rectangle of a picture.
inline std::vector<std::uint32_t> pixelsIn(const VX::UIA::Picture& picture, const VX::GP::Rect& rect)
{
    std::vector<std::uint32_t> pixels;
    for (int y = std::max(rect.y1, 0); y < std::min(rect.y2, picture.getHeight()); ++y)
        for (int x = std::max(rect.x1, 0); x < std::min(rect.x2, picture.getWidth()); ++x)
            pixels.push_back(
                picture.getPixels()[std::size_t(y) * std::size_t(picture.getWidth()) + std::size_t(x)]);
    return pixels;
}

/// Whether `inner` is not empty and lies whole in `outer`.
inline bool inside(const VX::GP::Rect& inner, const VX::GP::Rect& outer)
{
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2 &&
           inner.x1 < inner.x2 && inner.y1 < inner.y2;
}

/// A rectangle for a failure message: "(x1, y1)-(x2, y2)".
inline std::string describe(const VX::GP::Rect& rect)
{
    return "(" + std::to_string(rect.x1) + ", " + std::to_string(rect.y1) + ")-(" + std::to_string(rect.x2) +
           ", " + std::to_string(rect.y2) + ")";
}

/// The rectangle the X server gives the window `id` (a decimal window id; xdotool's geometry), as a person
/// sees it on the screen; empty when it cannot tell.
inline VX::GP::Rect xGeometry(const std::string& id)
{
    std::string output;
    if (runProgram({"xdotool", "getwindowgeometry", "--shell", id}, &output) != 0)
        return VX::GP::Rect{};
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const std::pair<const char*, int*> fields[] = {
        {"X", &x}, {"Y", &y}, {"WIDTH", &width}, {"HEIGHT", &height}};
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const int value = equals != std::string::npos ? std::atoi(line.c_str() + equals + 1) : 0;
        for (const auto& [name, field] : fields)
            if (key == name)
                *field = value;
    }
    return VX::GP::Rect{x, y, x + width, y + height};
}

/// Whether a mapped window of the toolkit is titled `title`.
inline bool windowShows(const std::string& title)
{
    GList* windows = gtk_window_list_toplevels();
    bool shows = false;
    for (GList* window = windows; window != nullptr && !shows; window = window->next)
    {
        const char* text = gtk_window_get_title(GTK_WINDOW(window->data));
        shows = text != nullptr && title == text && gtk_widget_get_mapped(GTK_WIDGET(window->data));
    }
    g_list_free(windows);
    return shows;
}

// --- the GTK menu bar ---

inline GtkWidget* findMenuBar(GtkWidget* widget)
{
    if (GTK_IS_MENU_BAR(widget))
        return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget))
    {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
            found = findMenuBar(GTK_WIDGET(child->data));
        g_list_free(children);
    }
    return found;
}

inline GtkWidget* findMenuBar()
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* window = windows; window != nullptr && found == nullptr; window = window->next)
        found = findMenuBar(GTK_WIDGET(window->data));
    g_list_free(windows);
    return found;
}

/// The items of a menu shell, separators left out.
inline std::vector<GtkWidget*> itemsOf(GtkWidget* shell)
{
    std::vector<GtkWidget*> items;
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* child = children; child != nullptr; child = child->next)
        if (GTK_IS_MENU_ITEM(child->data) && !GTK_IS_SEPARATOR_MENU_ITEM(child->data))
            items.push_back(GTK_WIDGET(child->data));
    g_list_free(children);
    return items;
}

inline std::string labelOf(GtkWidget* item)
{
    const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
    return text != nullptr ? text : "";
}

/// The menu of the bar titled `title`, opened as the keyboard or the mouse opens it: the application
/// makes it anew and decides its items' states before it shows. Null when it does not open.
inline GtkWidget* openMenu(const std::string& title)
{
    GtkWidget* bar = findMenuBar();
    if (bar == nullptr)
        return nullptr;
    for (GtkWidget* top : itemsOf(bar))
        if (labelOf(top) == title)
        {
            GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top));
            gtk_menu_shell_select_item(GTK_MENU_SHELL(bar), top);
            if (menu == nullptr || !pumpUntil([menu] { return gtk_widget_get_mapped(menu) != FALSE; }))
                return nullptr;
            return menu;
        }
    return nullptr;
}

inline void closeMenus()
{
    if (GtkWidget* bar = findMenuBar())
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(bar));
    pumpUntil([] { return true; });
}

/// "[x] " before a checked item's title, "(off) " before one that cannot act.
inline Names shownItems(const std::string& title)
{
    Names names;
    if (GtkWidget* menu = openMenu(title))
        for (GtkWidget* item : itemsOf(menu))
            names.push_back(std::string(GTK_IS_CHECK_MENU_ITEM(item) &&
                                                gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item))
                                            ? "[x] "
                                            : "") +
                            (gtk_widget_get_sensitive(item) ? "" : "(off) ") + labelOf(item));
    closeMenus();
    return names;
}

/// Chooses "Menu/Item" as a user clicks it: the menu opens, the item is clicked when it can act (the menus
/// close, then the item acts; a dialog it opens runs before this returns). Empty when it was chosen, else
/// why not.
inline std::string choose(const std::string& path)
{
    const std::size_t slash = path.find('/');
    GtkWidget* menu = openMenu(path.substr(0, slash));
    if (menu == nullptr)
        return "the menu of " + path + " did not open";
    for (GtkWidget* item : itemsOf(menu))
        if (labelOf(item) == path.substr(slash + 1))
        {
            if (!gtk_widget_get_sensitive(item))
            {
                closeMenus();
                return path + " cannot act";
            }
            gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), item, TRUE);
            return "";
        }
    closeMenus();
    return "no item " + path;
}

/// Keys to the editor's window through the X server (xdotool's names).
inline bool keys(const std::string& combination)
{
    const std::string window = VX::UIA::Testing::findVisibleWindow("^Mapwright$");
    return !window.empty() && runProgram({"xdotool", "windowfocus", "--sync", window, "key",
                                          "--clearmodifiers", combination}) == 0;
}

// --- dialogs ---

/// The GTK backend, which the test watches for the dialogs it opens.
class DialogWatch : public UIA::DETAIL::Backend
{
public:
    explicit DialogWatch(std::unique_ptr<UIA::DETAIL::Backend> inner) : m_pInner(std::move(inner)) {}

    /// The dialog opened last; it lives while its modal loop runs.
    UIA::Dialog* getLastDialog() const { return m_pLastDialog; }
    void forgetLastDialog() { m_pLastDialog = nullptr; }

    std::unique_ptr<UIA::DETAIL::ImplApplication>
    createApplicationImpl(UIA::Application& application) override
    {
        return m_pInner->createApplicationImpl(application);
    }
    std::unique_ptr<UIA::DETAIL::WindowImpl> createWindowImpl(UIA::WindowBase& window,
                                                              int windowClass) override
    {
        return m_pInner->createWindowImpl(window, windowClass);
    }
    std::unique_ptr<UIA::DETAIL::WindowImpl>
    createDialogImpl(UIA::Dialog& dialog, const std::shared_ptr<UIA::DETAIL::tModalState>& modal,
                     UIA::WindowBase* parent) override
    {
        m_pLastDialog = &dialog;
        return m_pInner->createDialogImpl(dialog, modal, parent);
    }
    std::unique_ptr<UIA::EventTimerManagerOsBridge>
    createTimerBridge(UIA::EventTimerManager& manager) override
    {
        return m_pInner->createTimerBridge(manager);
    }
    std::vector<UIA::DETAIL::tScreen> getScreens() const override { return m_pInner->getScreens(); }
    bool getActiveScreenFrame(VX::GP::Rect& frame) const override
    {
        return m_pInner->getActiveScreenFrame(frame);
    }
    std::shared_ptr<UIA::DETAIL::IPasteboard> openClipboard() override { return m_pInner->openClipboard(); }
    bool runDrag(const UIA::DETAIL::tDragStart& drag, std::uint32_t& result) override
    {
        return m_pInner->runDrag(drag, result);
    }
    std::unique_ptr<UIA::DETAIL::IStatusItem> createStatusItem(const char* iconName,
                                                               const char* tooltip) override
    {
        return m_pInner->createStatusItem(iconName, tooltip);
    }
    bool launchURI(const char* uri) override { return m_pInner->launchURI(uri); }

private:
    std::unique_ptr<UIA::DETAIL::Backend> m_pInner;
    UIA::Dialog* m_pLastDialog = nullptr;
};

/// Runs `visit` once inside the modal loop of a dialog about to open, as soon as `ready` holds (asked every
/// 50 ms). A dialog that never gets ready within 60 s is ended, so that a failing test does not hang.
class ModalVisit
{
public:
    ModalVisit(const DialogWatch& watch, std::function<bool()> ready, std::function<void()> visit)
        : m_rWatch(watch), m_fnReady(std::move(ready)), m_fnVisit(std::move(visit)),
          m_nSource(g_timeout_add_full(G_PRIORITY_LOW, 50, &poll, this, nullptr))
    {
    }
    ~ModalVisit()
    {
        if (m_nSource != 0)
            g_source_remove(m_nSource);
    }
    ModalVisit(const ModalVisit&) = delete;
    ModalVisit& operator=(const ModalVisit&) = delete;

    bool visited() const { return m_bVisited; }

private:
    static gboolean poll(gpointer self)
    {
        auto* visit = static_cast<ModalVisit*>(self);
        if (!visit->m_fnReady())
        {
            if (++visit->m_nPolls < 1200)
                return G_SOURCE_CONTINUE;
            ADD_FAILURE() << "the dialog did not get ready";
            if (UIA::Dialog* dialog = visit->m_rWatch.getLastDialog())
                dialog->postEndDialog();
            visit->m_nSource = 0;
            return G_SOURCE_REMOVE;
        }
        // The visit may run a dialog of its own: this source is done before it.
        visit->m_nSource = 0;
        visit->m_bVisited = true;
        visit->m_fnVisit();
        return G_SOURCE_REMOVE;
    }

    const DialogWatch& m_rWatch;
    std::function<bool()> m_fnReady;
    std::function<void()> m_fnVisit;
    guint m_nSource;
    int m_nPolls = 0;
    bool m_bVisited = false;
};

/// Presses a toolkit button as Return on the focused button does (the mouse's click).
inline void press(VX::TWL::Button& button)
{
    button.keyAction = 1;
    VX::UIA::KeyDownEventData key;
    key.key = 5;
    EXPECT_TRUE(button.onKey(VX::UIA::eEventKeyDown, &key)) << button.getText();
}

/// The first active button captioned `text` in the tree; null when none.
inline VX::TWL::Button* findButton(const VX::TWL::Widget& widget, const std::string& text)
{
    for (const auto& child : widget.getChildren())
    {
        if (auto* button = dynamic_cast<VX::TWL::Button*>(child.get()))
            if (button->isActive() && button->getText() == text)
                return button;
        if (VX::TWL::Button* found = findButton(*child, text))
            return found;
    }
    return nullptr;
}

} // namespace EditorGtkDriving
