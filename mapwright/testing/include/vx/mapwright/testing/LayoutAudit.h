// A check of a laid-out widget tree as a person sees it: every text fits the box it is drawn in, measured
// with the font and size its style gives it; every widget lies inside what its ancestors show and beside its
// laid-out siblings; and no pixel of the painted window is left unpainted.
#pragma once

#include "vx/gp/Rect.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VX
{
namespace TWL
{
class StyleSheetManager;
class Widget;
} // namespace TWL
namespace UIA
{
class Picture;
} // namespace UIA
} // namespace VX

namespace VX
{
class ControllerWidget;
} // namespace VX

namespace VX::TESTING
{

/// Where a scrolled area shows its content, and how far its bars move it.
struct tScrolledView
{
    /// The part of the pane in which the area shows its content (its bars and margins left out).
    GP::Rect shown;
    /// How far the content lies moved left and up now: the bars' values (0 along an axis without a bar).
    GP::Point offset;
    /// The farthest the bars move it (0 along an axis without a bar).
    GP::Point reach;
};

/// One fault: what is wrong, the widget's path of names from the audited root, its text (when the fault is
/// about text) and the size it needs against the size it was given.
struct tLayoutFault
{
    std::string kind;
    std::string path;
    std::string text;
    GP::Point needed;
    GP::Point given;
};

std::string describe(const tLayoutFault& fault);
/// Every fault on a line of its own, after a line with the count.
std::string describe(const std::vector<tLayoutFault>& faults);

class LayoutAudit
{
public:
    explicit LayoutAudit(const TWL::StyleSheetManager& sheets) : m_rSheets(sheets) {}

    /// Leaves out everything inside `widget` (it is still checked against its parent and siblings): a part
    /// of the window that is checked on its own.
    void leaveOutInside(const TWL::Widget& widget) { m_vecLeftOut.push_back(&widget); }
    /// `widget` scrolls its children (a scroll bar moves them by its origin, at rest at the top too): they
    /// may reach beyond its box.
    void scrollsInside(const TWL::Widget& widget) { m_vecScrolling.push_back(&widget); }

    /// The faults of the shown widgets under `root` (itself included):
    /// - "text": a text wider or taller than its widget's box less its margins and text displacement,
    ///   unless the widget crops its text on purpose (a crop mode or crop function of its drawer) or draws
    ///   it in no colour. The texts of labels, buttons and switches, the caption and value a Dragger (a
    ///   knob, fader or encoder drawing) draws side by side, and a multi-line label's lines; every line of
    ///   a text with line feeds counts;
    /// - "outside": a laid-out widget whose box with its outer margins reaches beyond what its ancestors
    ///   show of it: its parent's box less the parent's margins, cut by every ancestor's, up to a scrolling
    ///   one (a parent moved by its origin shows a part of a larger child on purpose); the sizes are the
    ///   room both take together against the room shown;
    /// - "overlap": two laid-out siblings sharing pixels (widgets placed by hand lie over others on
    ///   purpose and are not compared);
    /// - "text over drawing": a text drawn over the opaque pixels of another control's drawing (the picture
    ///   of a widget that is neither the text's own nor one that holds it), of the picture of the control
    ///   element that holds the text (a label over its own element's knob), or a knob's caption or value
    ///   over its own knob; a caption on its own face is meant to be there;
    /// - "text over indicator": a text drawn over the pixels of a light mask (an LED, a ring of dots), lit
    ///   or not, of another control or of the control element that holds the text;
    /// - "text beyond drawing": a button's caption wider than the face it is drawn on (the columns its
    ///   picture covers).
    /// Texts inside widgets left out are not looked at; the drawings there are (a text outside a picture
    /// must not cover it). A text is the box its lines take where its alignment puts them, less the room
    /// above and below the letters of the font's line; a drawing is what its ancestors show of it.
    std::vector<tLayoutFault> auditTree(const TWL::Widget& root) const;
    /// The faults of the controls of a controller picture under `root` (itself included), as a person reads
    /// them; a control is an element of the picture (`AssignableWidgetBase`), a key any other button of the
    /// picture that draws a face (a picture or a fill):
    /// - "caption cut": a text that a control or key draws (the name on its cap or beside its drawing, its
    ///   label) not whole inside its own box less its margins, inside the control's box (the plate it lies
    ///   on) and inside what the widgets between the picture and it show: wider, taller or placed beyond
    ///   any of them, also where its drawer cuts it short on purpose;
    /// - "blank cap": a control whose cap draws no name and that shows no name beside it either, or a key
    ///   that draws neither a caption nor a symbol;
    /// - "unnamed": a control that draws no name: neither a caption of its inner control nor a name label;
    /// - "label not drawn": a control whose label is to show (every label shown, or the control selected)
    ///   and has a text, but whose label draws none or another;
    /// - "unselectable": a control without a control name or without room, that is disabled or leaves
    ///   presses to the box selection (no "mouseInput"); an enabled key that leaves presses to it (a
    ///   disabled key is printed on the unit only, or has nothing to do for now).
    std::vector<tLayoutFault> auditControls(const TWL::Widget& root) const;
    /// "out of reach": a shown control of the picture under `root` (an element, with its label and caption
    /// where they hang out of its plate) that no place of the view's bars shows whole: it lies before the
    /// content's start, farther than the bars take the view, or is larger than the view, along either
    /// axis. The sizes are the control's against the view's. The boxes are read as laid out now, with
    /// the content moved by `view.offset`.
    static std::vector<tLayoutFault> auditScrollReach(const TWL::Widget& root, const tScrolledView& view);
    /// The faults of a picture's view as it stands, taken as the first view of its shown device section:
    /// - "heading out of view": the section's heading (`ControllerWidget::getSectionHeading`, else the top
    ///   row of the picture's drawing) not shown: not whole in the view where the view holds it, not
    ///   across the whole view where it is larger;
    /// - "selection out of view": a selected control of the section (its element) not shown so.
    static std::vector<tLayoutFault> auditFirstView(const ControllerWidget& picture,
                                                    const tScrolledView& view);
    /// The boxes the letters of the widget's texts take in the pane, where its alignment puts them (less the
    /// room above and below the letters), not cut to its box; none when it draws no text.
    std::vector<GP::Rect> letterBoxes(const TWL::Widget& widget) const;
    /// The colours the letters of the widget's texts are drawn on, one for each pixel under them (the box
    /// its lines take where its alignment puts them, less the room above and below the letters, within the
    /// widget): the fills, pictures and dyed lights (in the colour their state gives them) of the widget's
    /// ancestors and the widget, composited as they paint, ancestors first, over black. A picture stretched
    /// to a size other than its own is left out. Empty when the widget draws no text.
    std::vector<std::uint32_t> colourUnderLetters(const TWL::Widget& widget) const;
    /// "unpainted": the pixels of the painted picture that nothing drew (fully transparent), as one fault
    /// with their bounds; none when every pixel is painted.
    static std::vector<tLayoutFault> auditPaint(const UIA::Picture& picture);

private:
    /// `visible`: the part of the pane the widget's ancestors show, none below a scrolling ancestor.
    void auditWidget(const TWL::Widget& widget, const std::string& path,
                     const std::optional<GP::Rect>& visible, std::vector<tLayoutFault>& faults) const;
    void auditText(const TWL::Widget& widget, const std::string& path,
                   std::vector<tLayoutFault>& faults) const;
    /// The "text over drawing" and "text over indicator" faults under `root`.
    void auditTextOverDrawings(const TWL::Widget& root, const std::string& path,
                               std::vector<tLayoutFault>& faults) const;

    const TWL::StyleSheetManager& m_rSheets;
    std::vector<const TWL::Widget*> m_vecLeftOut;
    std::vector<const TWL::Widget*> m_vecScrolling;
};

} // namespace VX::TESTING
