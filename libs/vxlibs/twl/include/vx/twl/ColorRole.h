#pragma once

namespace VX::TWL
{

/// The colour roles of panel drawing.
enum eRole : int
{
    eRoleBackground = 0,
    eRoleSelectionBackground = 1,
    eRoleForeground = 2,
    eRoleSelectionForeground = 3,
    eRoleDye = 4,
    eRoleBackgroundBorder = 5,
    eRoleForegroundBorder = 6,
};

} // namespace VX::TWL
