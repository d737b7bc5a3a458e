/*
 * Reads the display's current modifier state from the GDK keymap and translates it; without an
 * open session it reports none.
 */
#include "GtkSession.h"

#include "vx/uia/InputState.h"
#include "vx/uia/backend/InputTranslation.h"

namespace VX::UIA
{

bool InputState::s_bModalKeyInput = false;

std::uint32_t InputState::getSyncModifierKeys()
{
    if (!GTK::Session::isOpen())
        return 0;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    return DETAIL::translateModifiers(gdk_keymap_get_modifier_state(keymap));
}

} // namespace VX::UIA
