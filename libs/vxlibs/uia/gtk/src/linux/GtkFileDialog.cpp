/*
 * Runs GTK's file chooser as a modal panel for opening, saving or choosing a folder, and leaves
 * the picked path in m_aResult. doModal maps the action to a chooser, sets it up from the dialog's
 * members and then blocks in gtk_dialog_run until the user answers. startFolder and addFilters
 * supply the starting folder and the type list. The chooser has to be set up before the run, and
 * its answer read before the widget is destroyed.
 */
#include "GtkSession.h"
#include "GtkWindowImpl.h"
#include "GtkWorkArea.h"

#include "vx/gp/FileTypeManager.h"
#include "vx/gp/URI.h"
#include "vx/uia/FileDialog.h"

#include <gtk/gtk.h>

namespace VX::UIA
{

namespace
{

/// The folder a panel starts in: the directory itself, or the folder of a file; empty when it has none.
std::string startFolder(const GP::FileName& initial)
{
    if (initial.getMode() == GP::FileName::eModeDirectory)
        return initial.getPosixPath();
    GP::FileName folder;
    if (!initial.getParent(folder))
        return std::string();
    return folder.getPosixPath();
}

void addFilters(GtkFileChooser* chooser, const FileDialog::tTypeFilter& filter)
{
    if (!filter.extensions.empty())
    {
        // The filter's name lists what it lets through: the extensions wav and aif give "*.wav,
        // *.aif". GTK's glob matching tells upper from lower case, so a plain *.wav would hide
        // TAKE.WAV. The chooser takes over the new filter's floating reference, so nothing is
        // released here.
        GtkFileFilter* allowed = gtk_file_filter_new();
        std::string name;
        for (const std::string& extension : filter.extensions)
        {
            const std::string pattern = FileDialog::makeCaseInsensitivePattern(extension);
            gtk_file_filter_add_pattern(allowed, pattern.c_str());
            name += (name.empty() ? "*." : ", *.") + extension;
        }
        gtk_file_filter_set_name(allowed, name.c_str());
        gtk_file_chooser_add_filter(chooser, allowed);
    }
    // With no extensions and otherTypesAllowed false, no filter is added and the panel doesn't
    // restrict the files.
    if (filter.otherTypesAllowed)
    {
        GtkFileFilter* all = gtk_file_filter_new();
        gtk_file_filter_add_pattern(all, "*");
        gtk_file_filter_set_name(all, "All files");
        gtk_file_chooser_add_filter(chooser, all);
    }
}

} // namespace

bool FileDialog::doModal(int action, WindowBase* window)
{
    // Cleared first, so that an early return or a cancelled panel can't leave the path of an
    // earlier run behind.
    m_aResult = GP::FileName();
    m_nAction = action;
    GtkFileChooserAction chooserAction = GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* accept = "_Open";
    switch (action)
    {
    case eActionOpen:
        break;
    case eActionSave:
        chooserAction = GTK_FILE_CHOOSER_ACTION_SAVE;
        accept = "_Save";
        break;
    case eActionChooseDirectory:
        chooserAction = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
        accept = "Choose";
        break;
    default:
        return false;
    }
    if (!GTK::Session::isOpen())
        return false;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(m_strCaption.empty() ? nullptr : m_strCaption.c_str(),
                                                    nullptr, chooserAction, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    accept, GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Over the window it is asked for.
    auto* owner = window != nullptr ? dynamic_cast<GTK::WindowImpl*>(window->getImpl()) : nullptr;
    GtkWindow* parent = owner != nullptr && owner->getNativeWindow() != nullptr
                            ? GTK_WINDOW(owner->getNativeWindow())
                            : nullptr;
    if (parent != nullptr)
        gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    // Return in the name field confirms, as the panel's own button does.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    gtk_file_chooser_set_create_folders(chooser, action == eActionOpen ? FALSE : m_bCanCreateDirectories);
    if (action == eActionSave)
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!m_aInitial.empty())
    {
        const std::string folder = startFolder(m_aInitial);
        if (!folder.empty())
            gtk_file_chooser_set_current_folder(chooser, folder.c_str());
        // A name can be suggested in a save panel alone; the file need not exist.
        if (action == eActionSave && m_aInitial.getMode() == GP::FileName::eModeFile)
            gtk_file_chooser_set_current_name(chooser, m_aInitial.getName().c_str());
    }
    if (action != eActionChooseDirectory && !m_collFilters.empty())
        addFilters(chooser, makeTypeFilter(m_collFilters));
    if (action == eActionSave && m_fnSaveHook)
        m_fnSaveHook(chooser);
    // Centred on that window, as the editor's own dialogs open, and whole on a small screen.
    GTK::keepInWorkArea(GTK_WINDOW(dialog), parent);

    // Closing the panel without its accept button yields another response and so counts as
    // cancelling.
    const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    if (confirmed)
    {
        // The returned string belongs to the caller, hence the g_free once it has been copied.
        gchar* uri = gtk_file_chooser_get_uri(chooser);
        if (uri)
        {
            const GP::URI url{std::string(uri)};
            g_free(uri);
            GP::FileName name;
            if (url.getFileName(name))
            {
                if (action == eActionChooseDirectory)
                    name.setType(GP::FileTypeManager::getStdType(GP::FileTypeManager::eDirectory));
                else
                    GP::FileTypeManager::determineType(name);
                m_aResult = name;
            }
        }
    }
    gtk_widget_destroy(dialog);
    // Confirming is not enough: when the URI can't be turned into a file name, m_aResult is still
    // empty and the caller gets false.
    return confirmed && !m_aResult.empty();
}

} // namespace VX::UIA
