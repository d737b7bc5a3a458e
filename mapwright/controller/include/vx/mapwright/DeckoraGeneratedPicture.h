#pragma once

#include <map>
#include <memory>
#include <string>

namespace VX
{

class AssignableWidgetBase;
class IAssignable;
class Model;

namespace TWL
{
class Bar;
class ButtonMenu;
} // namespace TWL

namespace DETAIL
{

/// The attribute values the skin of the generated add-on pictures keys on.
extern const char* const s_szGeneratedTemplatePage; // "<Page>": the control belongs to the template
extern const char* const s_szGeneratedPage;         // "Page": the control belongs to each page

/// Gives a control made by the framework the look of a generated picture: laid out right to left,
/// styled with its control-id name, the attribute "page" and "selected" = "false", and captioned with the
/// control's name as people read it (the model's, when there is a model). Answers the control as a bar.
std::shared_ptr<AssignableWidgetBase> styleGeneratedControl(const std::shared_ptr<IAssignable>& control,
                                                            const std::string& name, const char* page,
                                                            const Model* model);

/// Styles a generated picture's main panel ("SubPanel", top to bottom, `width` × `height`) and gives it
/// the attribute "model" = `model`, under which the skin places the controls of that model: both
/// generated models have controls of the same id.
void styleGeneratedPanel(TWL::Bar& panel, int width, int height, const char* model);

/// The page menu of a generated picture: "PageSelectionStyle", caption "Page", inserted into the panel
/// as "PageSelectionMenu".
std::shared_ptr<TWL::ButtonMenu> insertGeneratedPageMenu(const std::shared_ptr<TWL::Bar>& panel);

/// A generated picture's elements by control id, and those of one page set.
using tGeneratedElements = std::map<std::string, std::shared_ptr<AssignableWidgetBase>>;
using tGeneratedPageElements = std::map<std::string, IAssignable*>;

/// "selected" = "true" on the control's element; nothing for a control without one (controls selected
/// with their main control have none).
void selectGeneratedElement(const tGeneratedElements& elements, const std::string& name);
/// "selected" = "false" on every element.
void deselectGeneratedElements(const tGeneratedElements& elements);
/// An effectively enabled element shows when `show` or when it is selected; the others hide.
void setGeneratedLabelVisibility(const tGeneratedElements& elements, bool show);
/// Every element's label from the model's current template.
void relabelGeneratedElements(const tGeneratedPageElements& elements, const Model& model);

} // namespace DETAIL
} // namespace VX
