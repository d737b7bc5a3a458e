/*
 * Connects the pasteboard interface to the X11 clipboard, in both directions. For writing, flavors
 * gather in a tOffer, and each accepted put publishes a copy of it that GTK keeps and serves
 * through onGet and fillSelection when a program pastes. For reading, takeSnapshot lists the
 * clipboard's targets as numbered items, while most data is fetched when asked for.
 * createOfferTargets and fillSelection must agree on the info numbers, which tell a request which
 * flavor it means.
 */
#include "GtkPasteboard.h"

#include "vx/gp/UtfConversion.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/backend/Pasteboard.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace VX::UIA::GTK
{

namespace
{

using DETAIL::s_TypeFileURL;
using DETAIL::s_TypeUTF16PlainText;
using DETAIL::s_TypeUTF8PlainText;

void onGet(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data)
{
    fillSelection(*static_cast<const tOffer*>(data), selection, info);
}

// GTK calls this when the offer is replaced or another program takes the clipboard; the copy made
// in publish ends here.
void onClear(GtkClipboard*, gpointer data)
{
    delete static_cast<tOffer*>(data);
}

class ClipboardPasteboard : public DETAIL::IPasteboard
{
public:
    ClipboardPasteboard() : m_pClipboard(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)) {}

    std::string getName() const override { return "CLIPBOARD"; }

    // Empties the local offer alone. What the clipboard holds stays there until the next accepted
    // putItemFlavor publishes over it.
    bool clear() override
    {
        m_aOffer = tOffer();
        m_bSnapshot = false;
        return true;
    }

    tSyncState synchronize() override
    {
        // The selection is taken only when an item is put, so nobody can change it in between.
        m_bSnapshot = false;
        return tSyncState{true, false};
    }

    // Items count from 1 and must arrive in order for each flavor: after two file URLs only item 3
    // is accepted. Each accepted item publishes the whole offer again, so the clipboard has
    // everything put so far.
    bool putItemFlavor(std::size_t item, const std::string& type,
                       const std::vector<unsigned char>& data) override
    {
        tOffer::tFlavor* flavor = nullptr;
        for (tOffer::tFlavor& f : m_aOffer.flavors)
            flavor = f.type == type ? &f : flavor;
        if (!flavor)
        {
            m_aOffer.flavors.push_back(tOffer::tFlavor{type, {}});
            // Taken after the push_back, which may move the vector's elements.
            flavor = &m_aOffer.flavors.back();
        }
        // X11 carries one value per target; only file URLs travel as several items (lines).
        if (item != flavor->items.size() + 1 || (item > 1 && type != s_TypeFileURL))
            return false;
        flavor->items.push_back(data);
        return publish();
    }

    bool getItemCount(std::size_t& count) override
    {
        takeSnapshot();
        count = m_vecItems.size();
        return true;
    }

    bool copyItemFlavors(std::size_t item, std::vector<std::string>& flavors) override
    {
        takeSnapshot();
        if (item == 0 || item > m_vecItems.size())
            return false;
        flavors = m_vecItems[item - 1];
        return true;
    }

    bool copyItemFlavorData(std::size_t item, const std::string& flavor,
                            std::vector<unsigned char>& data) override
    {
        takeSnapshot();
        // Item numbers start at 1; 0 has to be refused before the subtraction, which would wrap.
        if (item == 0 || item > m_vecItems.size())
            return false;
        if (flavor == s_TypeFileURL)
        {
            if (item > m_vecUris.size())
                return false;
            data.assign(m_vecUris[item - 1].begin(), m_vecUris[item - 1].end());
            return true;
        }
        // Further items stand for files and have nothing but their URL.
        if (item != 1)
            return false;
        if (flavor == s_TypeUTF8PlainText || flavor == s_TypeUTF16PlainText)
        {
            // GTK picks a text target and converts it to UTF-8. The wait runs the main loop, so
            // other events can be handled before it returns.
            gchar* text = gtk_clipboard_wait_for_text(m_pClipboard);
            if (!text)
                return false;
            const std::string utf8(text);
            g_free(text);
            if (flavor == s_TypeUTF8PlainText)
            {
                data.assign(utf8.begin(), utf8.end());
            }
            else
            {
                // The bytes are in the machine's own order, without a terminator: "Aé" is 3 bytes
                // as UTF-8 and 4 here.
                const std::u16string units = GP::utf_to_utf<char16_t>(utf8);
                const auto* bytes = reinterpret_cast<const unsigned char*>(units.data());
                data.assign(bytes, bytes + units.size() * sizeof(char16_t));
            }
            return true;
        }
        GtkSelectionData* selection =
            gtk_clipboard_wait_for_contents(m_pClipboard, gdk_atom_intern(flavor.c_str(), FALSE));
        if (!selection)
            return false;
        const gint length = gtk_selection_data_get_length(selection);
        const guchar* bytes = gtk_selection_data_get_data(selection);
        // GTK marks a failed transfer with a negative length; 0 is a valid, empty value.
        const bool ok = length >= 0;
        if (ok)
            data.assign(bytes, bytes + length);
        gtk_selection_data_free(selection);
        return ok;
    }

private:
    bool publish()
    {
        GtkTargetList* targets = createOfferTargets(m_aOffer);
        gint count = 0;
        GtkTargetEntry* table = gtk_target_table_new_from_list(targets, &count);
        gtk_target_list_unref(targets);
        // GTK gets its own copy, so later puts or a clear don't change what is being served.
        // Setting the clipboard again makes GTK release the previous copy through onClear.
        auto* offer = new tOffer(m_aOffer);
        const bool ok = gtk_clipboard_set_with_data(m_pClipboard, table, static_cast<guint>(count), &onGet,
                                                    &onClear, offer) != FALSE;
        // After a failure GTK never calls onClear, so the copy must be deleted here.
        if (!ok)
            delete offer;
        gtk_target_table_free(table, count);
        return ok;
    }

    /// The current content's items: item 1 holds every flavor offered, the further items a file each.
    void takeSnapshot()
    {
        if (m_bSnapshot)
            return;
        // Set before the clipboard is asked, so a clipboard without targets counts as empty until
        // clear or synchronize drops the snapshot.
        m_bSnapshot = true;
        m_vecItems.clear();
        m_vecUris.clear();
        GdkAtom* atoms = nullptr;
        gint count = 0;
        if (!gtk_clipboard_wait_for_targets(m_pClipboard, &atoms, &count))
            return;
        std::vector<std::string> first;
        if (gtk_targets_include_text(atoms, count))
        {
            first.push_back(s_TypeUTF8PlainText);
            first.push_back(s_TypeUTF16PlainText);
        }
        bool uriList = false;
        for (gint i = 0; i < count; ++i)
        {
            gchar* name = gdk_atom_name(atoms[i]);
            const std::string target(name ? name : "");
            g_free(name);
            if (target == "text/uri-list")
                uriList = true;
            else if (!target.empty())
                first.push_back(target);
        }
        g_free(atoms);
        if (uriList)
        {
            // The list ends with a null pointer and may itself be null.
            gchar** uris = gtk_clipboard_wait_for_uris(m_pClipboard);
            for (gchar** u = uris; u && *u; ++u)
                m_vecUris.emplace_back(*u);
            g_strfreev(uris);
        }
        if (!m_vecUris.empty())
            first.push_back(s_TypeFileURL);
        // Three copied files give three items: the first with every flavor plus the file URL, the
        // other two with the file URL alone. Plain text gives one item.
        m_vecItems.push_back(std::move(first));
        for (std::size_t i = 1; i < m_vecUris.size(); ++i)
            m_vecItems.push_back({s_TypeFileURL});
    }

    GtkClipboard* m_pClipboard;
    // What this program is putting together to offer; reading goes to the clipboard instead.
    tOffer m_aOffer;
    bool m_bSnapshot = false;
    // The flavors of item n are at index n - 1, and its URI, if any, is at the same index of
    // m_vecUris.
    std::vector<std::vector<std::string>> m_vecItems;
    std::vector<std::string> m_vecUris;
};

} // namespace

// Leaving without setting data tells the requester that the conversion failed. That happens when
// the wanted flavor is absent or has no items.
void fillSelection(const tOffer& offer, GtkSelectionData* selection, guint info)
{
    if (info == eInfoText || info == eInfoUriList)
    {
        const char* wanted = info == eInfoText ? s_TypeUTF16PlainText : s_TypeFileURL;
        for (const tOffer::tFlavor& flavor : offer.flavors)
        {
            if (flavor.type != wanted || flavor.items.empty())
                continue;
            if (info == eInfoText)
            {
                const auto& bytes = flavor.items.front();
                const auto* units = reinterpret_cast<const char16_t*>(bytes.data());
                // Counts whole UTF-16 units, so an odd last byte is dropped: 5 bytes give 2 units.
                // GTK then converts the UTF-8 text to the target that was asked for.
                const std::string text = GP::utf_to_utf<char>(units, units + bytes.size() / 2);
                gtk_selection_data_set_text(selection, text.c_str(), static_cast<gint>(text.size()));
            }
            else
            {
                std::string list;
                // The text/uri-list format ends every line with CR LF, the last one included.
                for (const auto& item : flavor.items)
                    list.append(item.begin(), item.end()).append("\r\n");
                gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                                       reinterpret_cast<const guchar*>(list.data()),
                                       static_cast<gint>(list.size()));
            }
            return;
        }
        return;
    }
    // Undoes the numbering of createOfferTargets: eInfoOther + 2 means flavors[2]. An info below
    // eInfoOther wraps to a huge index, which the size check turns away.
    const guint index = info - eInfoOther;
    if (index >= offer.flavors.size() || offer.flavors[index].items.empty())
        return;
    const auto& bytes = offer.flavors[index].items.front();
    gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8, bytes.data(),
                           static_cast<gint>(bytes.size()));
}

// The caller owns the returned list and must unref it. Numbers count all flavors, so one that
// follows a text and a file URL flavor gets eInfoOther + 2; the order of flavors must not change
// while the targets are in use.
GtkTargetList* createOfferTargets(const tOffer& offer)
{
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    const std::string& internal = InternalClipBoardFormat::FormatHandle()->getType();
    for (std::size_t i = 0; i < offer.flavors.size(); ++i)
    {
        const std::string& type = offer.flavors[i].type;
        if (type == s_TypeUTF16PlainText)
            gtk_target_list_add_text_targets(targets, eInfoText);
        else if (type == s_TypeFileURL)
            gtk_target_list_add(targets, gdk_atom_intern_static_string("text/uri-list"), 0, eInfoUriList);
        else
            // In-process addresses never leave the program.
            gtk_target_list_add(targets, gdk_atom_intern(type.c_str(), FALSE),
                                type == internal ? GTK_TARGET_SAME_APP : 0,
                                eInfoOther + static_cast<guint>(i));
    }
    return targets;
}

// Data of a type already present becomes that flavor's next item. Unlike putItemFlavor, this
// checks no item number and publishes nothing.
void tOffer::add(const std::string& type, const std::vector<unsigned char>& data)
{
    for (tFlavor& flavor : flavors)
    {
        if (flavor.type == type)
        {
            flavor.items.push_back(data);
            return;
        }
    }
    flavors.push_back(tFlavor{type, {data}});
}

// Each call gives an object with its own offer and snapshot, though all of them work on the same
// clipboard.
std::shared_ptr<DETAIL::IPasteboard> openClipboardPasteboard()
{
    return std::make_shared<ClipboardPasteboard>();
}

} // namespace VX::UIA::GTK
