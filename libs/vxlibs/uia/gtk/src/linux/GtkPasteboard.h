#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

namespace VX::UIA::DETAIL
{
class IPasteboard;
}

namespace VX::UIA::GTK
{

/// What this program offers on a selection (the clipboard, a drag): the items it put, by flavor.
struct tOffer
{
    struct tFlavor
    {
        std::string type;
        std::vector<std::vector<unsigned char>> items; ///< item 1 first
    };
    std::vector<tFlavor> flavors;

    /// Appends the next item of a flavor.
    void add(const std::string& type, const std::vector<unsigned char>& data);
};

/// The target infos of an offer's target list.
enum eTargetInfo : guint
{
    eInfoText = 0,
    eInfoUriList = 1,
    eInfoOther = 2 ///< plus the flavor's index
};

/// The targets of an offer: text as GTK's text targets, file URLs as text/uri-list, the in-process type
/// for this program only, any other type by its name. The caller unrefs the list.
GtkTargetList* createOfferTargets(const tOffer& offer);
/// Answers a request for the target of `info`: text as UTF-8, file URLs a CRLF-ended line each, other
/// types the first item's bytes.
void fillSelection(const tOffer& offer, GtkSelectionData* selection, guint info);

/// The X11 clipboard (CLIPBOARD selection) through GtkClipboard: the system text type is offered as the
/// text targets and read as UTF-8, file URLs as text/uri-list (a line per item), any other type as a
/// target of that name.
std::shared_ptr<DETAIL::IPasteboard> openClipboardPasteboard();

} // namespace VX::UIA::GTK
