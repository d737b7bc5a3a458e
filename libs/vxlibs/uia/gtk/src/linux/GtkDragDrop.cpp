/*
 * Runs drags out of a view and takes drops into one, translating between GTK's drag signals and
 * the pasteboards and events of the drag manager. On the source side, the last remembered view
 * event starts a drag. Its state sits on the stack of the running call and is published through
 * one static pointer, where the signal callbacks find it until the nested loop is quit. On the
 * destination side, motion asks the manager and answers the source, while a drop reads the
 * in-process board directly or requests targets and waits for the replies. Both paths end in one
 * delivery step that finishes the GTK drag.
 */
#include "GtkDragDrop.h"

#include "GtkPasteboard.h"
#include "GtkWindowImpl.h"
#include "vx/gp/UtfConversion.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropManager.h"
#include "vx/uia/ExchangeData.h"
#include "vx/uia/Picture.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/DragActions.h"
#include "vx/uia/backend/InputTranslation.h"
#include "vx/uia/backend/Pasteboard.h"

#include <cmath>
#include <string>
#include <vector>

namespace VX::UIA::GTK
{

namespace
{

// Compares the numeric values, since the two enumerations are unrelated types.
constexpr bool sameAction(DETAIL::eDragAction ours, GdkDragAction theirs)
{
    return static_cast<std::uint32_t>(ours) == static_cast<std::uint32_t>(theirs);
}
// Masks and single actions are cast straight to GdkDragAction further down, without a mapping
// table, so a differing value has to stop the build.
static_assert(sameAction(DETAIL::eDragActionDefault, GDK_ACTION_DEFAULT) &&
                  sameAction(DETAIL::eDragActionCopy, GDK_ACTION_COPY) &&
                  sameAction(DETAIL::eDragActionMove, GDK_ACTION_MOVE) &&
                  sameAction(DETAIL::eDragActionLink, GDK_ACTION_LINK) &&
                  sameAction(DETAIL::eDragActionPrivate, GDK_ACTION_PRIVATE) &&
                  sameAction(DETAIL::eDragActionAsk, GDK_ACTION_ASK),
              "the drag actions are GDK's");

constexpr const char* s_pUriListTarget = "text/uri-list";

/// The last button press or motion event that reached a view.
struct tViewEvent
{
    // Not owned. It has to be cleared through forgetView before the view is destroyed, because run
    // calls into it.
    WindowImpl* view = nullptr;
    // An owned copy made with gdk_event_copy and released by reset.
    GdkEvent* event = nullptr;
    double x = 0;
    double y = 0;

    void reset()
    {
        // Frees the held copy, if there is one, and clears both pointers so that run refuses to
        // start. The coordinates stay as they were, which is harmless because they are read only
        // while an event is held.
        if (event)
            gdk_event_free(event);
        event = nullptr;
        view = nullptr;
    }
};

tViewEvent& lastViewEvent()
{
    static tViewEvent s_event;
    return s_event;
}

/// The drag this program runs.
struct tRunningDrag
{
    // Shared ownership keeps the board available to in-process destinations for as long as the
    // drag runs.
    std::shared_ptr<DETAIL::IPasteboard> board;
    tOffer offer;
    // Becomes null when the view goes away during the drag.
    WindowImpl* view = nullptr;
    std::vector<std::pair<gpointer, gulong>> handlers; ///< on the source view
    // Null until GTK has started the drag. The signal callbacks compare against it to ignore
    // signals of other drags.
    GdkDragContext* context = nullptr;
    // Set only while the nested loop exists, so endDrag can tell whether there is a loop to quit.
    GMainLoop* loop = nullptr;
    bool failed = false;
    bool ended = false;
    // Starts as failed, and endDrag overwrites it with the real outcome.
    std::uint32_t result = DragDropManager::eDropResultFailed;
};

tRunningDrag*& runningDrag()
{
    // Points at the local variable of the active run call and is null otherwise, which also makes
    // it the test for a drag already in progress.
    static tRunningDrag* s_pDrag = nullptr;
    return s_pDrag;
}

/// Every flavor of every item of the board, as a selection offer.
tOffer offerOf(DETAIL::IPasteboard& board)
{
    // The data is read in full here, before the drag begins, so later requests are answered from
    // this snapshot and not from the board. A board that cannot report its count gives an empty
    // offer, and a flavor that fails to copy is left out.
    tOffer offer;
    std::size_t count = 0;
    if (!board.getItemCount(count))
        return offer;
    // Board items are numbered from 1, so the loop includes count itself.
    for (std::size_t item = 1; item <= count; ++item)
    {
        std::vector<std::string> flavors;
        if (!board.copyItemFlavors(item, flavors))
            continue;
        for (const std::string& flavor : flavors)
        {
            std::vector<unsigned char> data;
            if (board.copyItemFlavorData(item, flavor, data))
                offer.add(flavor, data);
        }
    }
    return offer;
}

/// The picture as a premultiplied surface whose device offset puts its centre under the mouse.
cairo_surface_t* createDragSurface(const Picture& picture)
{
    // An empty picture still gets a 1 by 1 surface. The loops below use the real size and then
    // write nothing.
    const int width = std::max(picture.getWidth(), 1);
    const int height = std::max(picture.getHeight(), 1);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo requires a flush before its pixels are touched directly, and the matching mark_dirty
    // afterwards so that it notices the change.
    cairo_surface_flush(surface);
    unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        // Rows are stepped by cairo's stride in bytes, which may be larger than width times 4.
        auto* row = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const std::uint32_t pixel = picture.getPixelUC(x, y);
            const std::uint32_t alpha = pixel >> 24;
            // Multiplies a color channel by alpha with rounding, as ARGB32 expects premultiplied
            // colors. Channel 200 at alpha 128 gives (25600 + 127) / 255 = 100, and at alpha 255 a
            // channel keeps its value.
            auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
            row[x] = (alpha << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) |
                     scale(pixel & 0xFF);
        }
    }
    cairo_surface_mark_dirty(surface);
    // The offset is negative to move the image up and left of the pointer. A 33 by 20 picture is
    // shifted by -16 and -10.
    cairo_surface_set_device_offset(surface, -(picture.getWidth() / 2), -(picture.getHeight() / 2));
    return surface;
}

void onDragDataGet(GtkWidget*, GdkDragContext* context, GtkSelectionData* selection, guint info, guint,
                   gpointer)
{
    tRunningDrag* drag = runningDrag();
    if (drag && drag->context == context)
        fillSelection(drag->offer, selection, info);
}

gboolean onDragFailed(GtkWidget*, GdkDragContext* context, GtkDragResult, gpointer)
{
    // GTK emits drag-failed ahead of drag-end, so the flag is already set when onDragEnd computes
    // the result.
    tRunningDrag* drag = runningDrag();
    if (drag && drag->context == context)
        drag->failed = true;
    // No slide back.
    return TRUE;
}

void disconnectSource(tRunningDrag& drag)
{
    // Clearing the list afterwards makes a second call do nothing. This matters because forgetView
    // and run may both get here for the same drag.
    for (const auto& [instance, id] : drag.handlers)
        g_signal_handler_disconnect(instance, id);
    drag.handlers.clear();
}

void endDrag(tRunningDrag& drag, std::uint32_t result)
{
    // The first end decides the result. A later call, such as a drag-end after the view was
    // forgotten, changes nothing.
    if (drag.ended)
        return;
    drag.ended = true;
    drag.result = result;
    // Without a loop the ended flag is enough, as run checks it before starting one.
    if (drag.loop)
        g_main_loop_quit(drag.loop);
}

void onDragEnd(GtkWidget*, GdkDragContext* context, gpointer)
{
    tRunningDrag* drag = runningDrag();
    if (drag && drag->context == context)
        endDrag(*drag,
                DETAIL::dropResultForAction(gdk_drag_context_get_selected_action(context), drag->failed));
}

/// The modifier keys now, as the pointer of the drag reports them.
std::uint32_t dragModifiers(GtkWidget* view, GdkDragContext* context)
{
    // If the view has no GdkWindow yet or the context has no device, the mask stays 0 and no
    // modifiers are reported.
    GdkWindow* window = view ? gtk_widget_get_window(view) : nullptr;
    GdkDevice* device = gdk_drag_context_get_device(context);
    GdkModifierType mask = GdkModifierType(0);
    if (window && device)
        gdk_window_get_device_position(window, device, nullptr, nullptr, &mask);
    return DETAIL::translateModifiers(mask);
}

/// A drag of another program before its drop: the flavors its targets offer, no data yet.
class OfferedPasteboard : public DETAIL::IPasteboard
{
public:
    explicit OfferedPasteboard(GdkDragContext* context)
    {
        const std::string& internal = InternalClipBoardFormat::FormatHandle()->getType();
        std::vector<GdkAtom> atoms;
        for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
            atoms.push_back(GDK_POINTER_TO_ATOM(t->data));
        // One or more text targets of the source are announced as both plain text flavors,
        // matching what onDataReceived later stores. The text targets are also listed under their
        // own names by the loop below.
        if (gtk_targets_include_text(atoms.data(), static_cast<gint>(atoms.size())))
        {
            m_vecFlavors.push_back(DETAIL::s_TypeUTF8PlainText);
            m_vecFlavors.push_back(DETAIL::s_TypeUTF16PlainText);
        }
        for (GdkAtom atom : atoms)
        {
            // gdk_atom_name returns a newly allocated string, so it is copied and then freed.
            gchar* name = gdk_atom_name(atom);
            const std::string target(name ? name : "");
            g_free(name);
            // In-process addresses never come from outside.
            if (target == s_pUriListTarget)
                m_vecFlavors.push_back(DETAIL::s_TypeFileURL);
            else if (!target.empty() && target != internal)
                m_vecFlavors.push_back(target);
        }
    }

    std::string getName() const override { return "velmora.drop"; }
    bool clear() override { return false; }
    tSyncState synchronize() override { return tSyncState{false, false}; }
    bool putItemFlavor(std::size_t, const std::string&, const std::vector<unsigned char>&) override
    {
        return false;
    }
    bool getItemCount(std::size_t& count) override
    {
        // The whole offer counts as a single item, however many flavors it has. With no flavors
        // there is no item.
        count = m_vecFlavors.empty() ? 0 : 1;
        return true;
    }
    bool copyItemFlavors(std::size_t item, std::vector<std::string>& flavors) override
    {
        if (item != 1 || m_vecFlavors.empty())
            return false;
        flavors = m_vecFlavors;
        return true;
    }
    bool copyItemFlavorData(std::size_t, const std::string&, std::vector<unsigned char>&) override
    {
        // Contents are not fetched before the drop, so a handler can judge the offer by flavor
        // names but cannot read it.
        return false;
    }

private:
    std::vector<std::string> m_vecFlavors;
};

std::shared_ptr<DETAIL::IPasteboard> boardOf(GdkDragContext* context)
{
    // The in-process board comes first because it can hand out real data even during motion,
    // unlike the offered one.
    if (auto board = DragSource::findInProcessBoard(context))
        return board;
    return std::make_shared<OfferedPasteboard>(context);
}

// Destination trampolines.
gboolean onDestMotionCb(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer target)
{
    return static_cast<DropTarget*>(target)->onMotion(context, x, y, time);
}
void onDestLeaveCb(GtkWidget*, GdkDragContext*, guint, gpointer target)
{
    static_cast<DropTarget*>(target)->onLeave();
}
gboolean onDestDropCb(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer target)
{
    return static_cast<DropTarget*>(target)->onDrop(context, x, y, time);
}
void onDestDataReceivedCb(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                          guint time, gpointer target)
{
    static_cast<DropTarget*>(target)->onDataReceived(context, selection, time);
}

GtkTargetList* textTargets()
{
    // The caller owns the returned list and has to unref it.
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, eInfoText);
    return list;
}

} // namespace

// Source

void DragSource::rememberEvent(WindowImpl& view, const GdkEvent* event)
{
    tViewEvent& last = lastViewEvent();
    // Frees the previous copy before the pointer is overwritten. The new event is copied because
    // GTK keeps ownership of the one passed in.
    last.reset();
    last.view = &view;
    last.event = gdk_event_copy(event);
    gdouble x = 0;
    gdouble y = 0;
    gdk_event_get_coords(event, &x, &y);
    last.x = x;
    last.y = y;
}

void DragSource::forgetView(WindowImpl& view)
{
    if (lastViewEvent().view == &view)
        lastViewEvent().reset();
    tRunningDrag* drag = runningDrag();
    if (drag && drag->view == &view)
    {
        // The handlers have to be removed while the widget still exists. Ending the drag then
        // quits the nested loop, and run does its remaining cleanup without touching the view.
        disconnectSource(*drag);
        drag->view = nullptr;
        endDrag(*drag, DragDropManager::eDropResultFailed);
    }
}

bool DragSource::run(const DETAIL::tDragStart& start, std::uint32_t& result)
{
    tViewEvent& last = lastViewEvent();
    GtkWidget* widget = last.view ? last.view->getView() : nullptr;
    // One drag runs at a time, and it needs a remembered event of a view that has a widget, plus a
    // board. On this early return result is left untouched.
    if (!widget || !last.event || runningDrag() || !start.board)
        return false;
    tRunningDrag drag;
    drag.board = start.board;
    drag.offer = offerOf(*start.board);
    drag.view = last.view;
    GtkTargetList* targets = createOfferTargets(drag.offer);
    for (const auto& [signal, callback] :
         {std::pair<const char*, GCallback>{"drag-data-get", G_CALLBACK(&onDragDataGet)},
          {"drag-failed", G_CALLBACK(&onDragFailed)},
          {"drag-end", G_CALLBACK(&onDragEnd)}})
        drag.handlers.emplace_back(widget, g_signal_connect(widget, signal, callback, nullptr));
    guint button = 1;
    gdk_event_get_button(last.event, &button);
    // Published before GTK starts the drag, so forgetView can find and end it if the view goes
    // during the call. It also makes a nested run return false.
    runningDrag() = &drag;
    drag.context = gtk_drag_begin_with_coordinates(
        widget, targets, GdkDragAction(DETAIL::actionsForEffects(start.allowedEffects)),
        static_cast<gint>(button), last.event, static_cast<int>(std::lround(last.x)),
        static_cast<int>(std::lround(last.y)));
    // GTK holds its own reference to the list by now, so the local one is released whether or not
    // a context came back.
    gtk_target_list_unref(targets);
    if (drag.context)
    {
        // Keeps the context valid after the loop, when GTK has already dropped its own reference.
        g_object_ref(drag.context);
        if (start.image)
        {
            cairo_surface_t* surface = createDragSurface(*start.image);
            // GTK references the surface for the icon, which is why the local reference can be
            // destroyed right after.
            gtk_drag_set_icon_surface(drag.context, surface);
            cairo_surface_destroy(surface);
        }
        // The platform's drag runs its own loop; the caller's objects stay on its stack meanwhile.
        if (!drag.ended)
        {
            // A quit sent before the loop runs would be lost and the loop would then never return,
            // hence the check of ended above.
            drag.loop = g_main_loop_new(nullptr, FALSE);
            g_main_loop_run(drag.loop);
            g_main_loop_unref(drag.loop);
            drag.loop = nullptr;
        }
    }
    // The pointer has to be cleared before returning, as it refers to this stack frame.
    runningDrag() = nullptr;
    disconnectSource(drag);
    if (!drag.context)
        return false;
    g_object_unref(drag.context);
    result = drag.result;
    return true;
}

std::shared_ptr<DETAIL::IPasteboard> DragSource::findInProcessBoard(GdkDragContext* context)
{
    tRunningDrag* drag = runningDrag();
    // GTK reports a source widget only for drags started in this process, so a null one means that
    // the context belongs to another program.
    if (!drag || !context || !gtk_drag_get_source_widget(context))
        return nullptr;
    return drag->board;
}

// Destination

/// A drop of another program's data: the data comes in one target at a time.
struct DropTarget::tDrop
{
    // Holds a reference of its own, given back in deliverDrop, by a newer drop or by the
    // destructor of the target.
    GdkDragContext* context = nullptr;
    guint time = 0;
    GP::Point position;
    std::uint32_t modifiers = 0;
    // Replies still to come. The drop is delivered when this reaches 0.
    int pending = 0;
    std::shared_ptr<DETAIL::MemoryPasteboard> board =
        std::make_shared<DETAIL::MemoryPasteboard>("velmora.drop");
};

DropTarget::DropTarget(WindowImpl& owner) : m_rOwner(owner)
{
    GtkWidget* view = m_rOwner.getView();
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    // The same-app flag keeps GTK from matching this target for drags of other programs.
    gtk_target_list_add(targets,
                        gdk_atom_intern(InternalClipBoardFormat::FormatHandle()->getType().c_str(), FALSE),
                        GTK_TARGET_SAME_APP, eInfoOther);
    gtk_target_list_add(targets, gdk_atom_intern_static_string(s_pUriListTarget), 0, eInfoUriList);
    gtk_target_list_add_text_targets(targets, eInfoText);
    gint count = 0;
    // gtk_drag_dest_set takes an array of entries, so the list is converted. GTK copies the table,
    // which is freed below.
    GtkTargetEntry* table = gtk_target_table_new_from_list(targets, &count);
    gtk_target_list_unref(targets);
    // The motion, drop and highlight are answered here, not by GTK's defaults.
    gtk_drag_dest_set(view, GtkDestDefaults(0), table, count,
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    gtk_target_table_free(table, count);
    m_rOwner.connectSignal(view, "drag-motion", G_CALLBACK(&onDestMotionCb), this);
    m_rOwner.connectSignal(view, "drag-leave", G_CALLBACK(&onDestLeaveCb), this);
    m_rOwner.connectSignal(view, "drag-drop", G_CALLBACK(&onDestDropCb), this);
    m_rOwner.connectSignal(view, "drag-data-received", G_CALLBACK(&onDestDataReceivedCb), this);
}

DropTarget::~DropTarget()
{
    // The idle callback holds a raw pointer to this object and must not run after it is gone.
    cancelPendingLeave();
    if (m_pDrop && m_pDrop->context)
        g_object_unref(m_pDrop->context);
}

void DropTarget::cancelPendingLeave()
{
    // GLib complains about removing source id 0, so 0 serves as the mark for no pending leave.
    if (m_nLeaveSource != 0)
        g_source_remove(m_nLeaveSource);
    m_nLeaveSource = 0;
}

gboolean DropTarget::onMotion(GdkDragContext* context, int x, int y, guint time)
{
    // The pointer is over the view again, so a leave still queued no longer applies.
    cancelPendingLeave();
    ExchangeData exchange(boardOf(context));
    DragDropRequestEventData request;
    request.position = GP::Point{x, y};
    request.modifiers = dragModifiers(m_rOwner.getView(), context);
    request.data = &exchange;
    request.allowedEffects = DETAIL::effectsForActions(gdk_drag_context_get_actions(context));
    WindowBase& window = m_rOwner.getWindow();
    const bool accepted = DragDropManager::handleDragRequestEvent(&window, &request, &window);
    // An action of 0 tells the source that a drop is refused here. The return value stays TRUE
    // even then, because the status has been answered.
    gdk_drag_status(context, GdkDragAction(accepted ? DETAIL::actionForEffect(request.chosenEffect) : 0),
                    time);
    return TRUE;
}

void DropTarget::onLeave()
{
    // GTK reports a leave just before every drop: a leave counts only when no drop follows at once.
    cancelPendingLeave();
    m_nLeaveSource = g_idle_add(
        [](gpointer data) -> gboolean
        {
            auto* target = static_cast<DropTarget*>(data);
            // Returning G_SOURCE_REMOVE destroys the source, so the id is cleared first. Otherwise
            // a later cancel would try to remove a source that no longer exists.
            target->m_nLeaveSource = 0;
            DragDropLeavedEventData leaved;
            DragDropManager::handleDragLeavedEvent(&leaved);
            return G_SOURCE_REMOVE;
        },
        this);
}

gboolean DropTarget::onDrop(GdkDragContext* context, int x, int y, guint time)
{
    cancelPendingLeave();
    // A drop still waiting for data is replaced by the new one, and its context reference has to
    // be released before the pointer to it is lost.
    if (m_pDrop && m_pDrop->context)
        g_object_unref(m_pDrop->context);
    m_pDrop = std::make_unique<tDrop>();
    // The replies can arrive after this handler has returned, so the context is kept alive with an
    // extra reference.
    m_pDrop->context = GDK_DRAG_CONTEXT(g_object_ref(context));
    m_pDrop->time = time;
    m_pDrop->position = GP::Point{x, y};
    m_pDrop->modifiers = dragModifiers(m_rOwner.getView(), context);
    // In-process data is read from its source.
    if (auto board = DragSource::findInProcessBoard(context))
    {
        deliverDrop(board);
        return TRUE;
    }
    GtkWidget* view = m_rOwner.getView();
    GtkTargetList* uriList = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add(uriList, gdk_atom_intern_static_string(s_pUriListTarget), 0, eInfoUriList);
    GtkTargetList* text = textTargets();
    std::vector<GdkAtom> wanted;
    for (GtkTargetList* list : {uriList, text})
    {
        // Picks the first target that both the source and the list support. There is at most one
        // per list, so files and text together lead to two requests.
        const GdkAtom atom = gtk_drag_dest_find_target(view, context, list);
        if (atom != GDK_NONE)
            wanted.push_back(atom);
        gtk_target_list_unref(list);
    }
    if (wanted.empty())
    {
        // No requested target matches, so the manager still gets the drop with its flavor names
        // but no data, and the GTK drag is finished.
        deliverDrop(std::make_shared<OfferedPasteboard>(context));
        return TRUE;
    }
    // Set to the full count before the first request, so that no reply can reach 0 early. With
    // files and text, the first reply lowers it to 1 and the second delivers.
    m_pDrop->pending = static_cast<int>(wanted.size());
    for (GdkAtom atom : wanted)
        gtk_drag_get_data(view, context, atom, time);
    return TRUE;
}

void DropTarget::onDataReceived(GdkDragContext* context, GtkSelectionData* selection, guint /*time*/)
{
    // Ignores data for a different context or for a drop that has already been delivered.
    if (!m_pDrop || m_pDrop->context != context || m_pDrop->pending <= 0)
        return;
    DETAIL::MemoryPasteboard& board = *m_pDrop->board;
    if (gchar** uris = gtk_selection_data_get_uris(selection))
    {
        // Each URI becomes its own item, so three files fill items 1 to 3. The URI is stored as
        // text without a terminating zero.
        std::size_t item = 1;
        for (gchar** uri = uris; *uri; ++uri, ++item)
        {
            const std::string text(*uri);
            board.putItemFlavor(item, DETAIL::s_TypeFileURL,
                                std::vector<unsigned char>(text.begin(), text.end()));
        }
        g_strfreev(uris);
    }
    else if (guchar* text = gtk_selection_data_get_text(selection))
    {
        const std::string utf8(reinterpret_cast<const char*>(text));
        g_free(text);
        // Stored as raw UTF-16 units in the byte order of the machine, without a terminator: "hi"
        // takes 2 bytes as UTF-8 and 4 here.
        const std::u16string units = GP::utf_to_utf<char16_t>(utf8);
        const auto* bytes = reinterpret_cast<const unsigned char*>(units.data());
        // Text goes to item 1, so when files were dropped along with it, it joins the first file
        // as further flavors.
        board.putItemFlavor(1, DETAIL::s_TypeUTF8PlainText,
                            std::vector<unsigned char>(utf8.begin(), utf8.end()));
        board.putItemFlavor(1, DETAIL::s_TypeUTF16PlainText,
                            std::vector<unsigned char>(bytes, bytes + units.size() * sizeof(char16_t)));
    }
    // A reply with neither URIs nor text is counted too. The drop is then delivered with whatever
    // has been collected, and the source is not left waiting.
    if (--m_pDrop->pending == 0)
        deliverDrop(m_pDrop->board);
}

void DropTarget::deliverDrop(const std::shared_ptr<DETAIL::IPasteboard>& board)
{
    // Taking the drop out of the member first makes late replies be ignored while the handler
    // runs. The local also keeps the board reference valid when it refers to the drop's own board.
    // No member is used after this line.
    std::unique_ptr<tDrop> drop = std::move(m_pDrop);
    ExchangeData exchange(board);
    DragDropReceiveEventData record;
    record.position = drop->position;
    record.modifiers = drop->modifiers;
    record.data = &exchange;
    const bool taken = DragDropManager::handleDragReceiveEvent(&record);
    // The first flag reports success to the source. The second is FALSE, so the source is not
    // asked to delete its data, even for a move.
    gtk_drag_finish(drop->context, taken ? TRUE : FALSE, FALSE, drop->time);
    g_object_unref(drop->context);
}

} // namespace VX::UIA::GTK
