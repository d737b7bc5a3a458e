#pragma once

#include "vx/twl/Bar.h"

#include <array>
#include <memory>

namespace VX
{

class Model;

namespace TWL
{
class Button;
} // namespace TWL

namespace DETAIL
{

/// The building blocks the Grovelle controller MK1 and MK2 pictures share.
namespace GrovellePictureParts
{
enum class eSizing
{
    eNone,
    eBreadthMaxAndLength,
    eBreadthMax,
};
using tGroupPageButtons = std::array<std::shared_ptr<TWL::Button>, 8>;

/// A new bar inserted into `parent` under `name`, styled.
std::shared_ptr<TWL::Bar> insertBar(TWL::Widget& parent, const char* name, TWL::eWidgetAlignment alignment,
                                    const char* styleClass, eSizing sizing);
/// A new label with `text` and no style class.
void insertLabel(TWL::Widget& parent, const char* name, const char* text);
/// A new plain button with `text` and no style class.
std::shared_ptr<TWL::Button> insertButton(TWL::Widget& parent, const char* name, const char* text);
/// A new pad-group page button with `text` (its letter) and no style class, carrying the name of the page
/// it selects in a label of its own, "PageName", at its top (placed by the skin), as the pads beside it
/// carry their labels; presses on the name reach the button.
std::shared_ptr<TWL::Button> insertGroupPageButton(TWL::Widget& parent, const char* name, const char* text);
/// The pad-group page buttons follow the model's pad-group pages: enabled up to the page count and named
/// by their pages, the selected page's button selected, the others deselected, disabled and unnamed.
void updateGroupPageButtons(const Model& model, const tGroupPageButtons& buttons);
} // namespace GrovellePictureParts

} // namespace DETAIL
} // namespace VX
