#pragma once

#include "vx/gp/Rect.h"
#include "vx/twl/Margin.h"
#include "vx/twl/SignalList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX
{

namespace TWL
{
class Bar;
class Button;
class ButtonMenu;
class Dragger;
class Label;
class Widget;
} // namespace TWL

class AssignableWidgetBase;
class IAssignable;
class Model;

/// The picture part of a controller picture: the current device section, the registry of its assignable
/// elements (device section, then page-set key, then control name, to the element) and of its page menus
/// (device section, then page set), the factory of assignable elements wired to the model, and the
/// signals the main widget listens to. Asking for a registry entry or a page-menu slot that does not exist
/// creates it empty. Main thread only.
class IControllerWidget
{
public:
    /// The page-set key of elements that belong to no page set (template level).
    static constexpr unsigned kNoPageSet = 8;

    using tElementMap = std::map<std::string, std::shared_ptr<AssignableWidgetBase>>;
    using tElementRegistry = std::map<unsigned, std::map<unsigned, tElementMap>>;
    using tPageMenuRegistry = std::map<unsigned, std::map<unsigned, std::shared_ptr<TWL::ButtonMenu>>>;

    IControllerWidget();
    virtual ~IControllerWidget();
    IControllerWidget(const IControllerWidget&) = delete;
    IControllerWidget& operator=(const IControllerWidget&) = delete;

    /// The current template of the model changed; nothing by default.
    virtual void onTemplateChanged() {}
    /// The model's device became available or went; nothing by default.
    virtual void onDeviceStatusChanged() {}
    virtual Model* getModel() const = 0;

    // --- how the main widget treats the picture's selection ---

    /// The main widget frames the selected element itself.
    virtual bool useAutoSelectionFrameForAssignment(const std::string& name) const = 0;
    /// The picture shows the selection itself (`selectAssignment`, `deselectAssignment`).
    virtual bool wantsSelectionHandling(const std::string& name) const = 0;
    /// The picture hides and shows labels (`setLabelVisibility`).
    virtual bool supportsLabelVisibility(const std::string& name) const = 0;
    virtual void selectAssignment(const std::string& name) = 0;
    virtual void deselectAssignment() = 0;
    virtual void setLabelVisibility(bool show) = 0;
    /// The window rectangle of the element filed under the name in the current section; empty when none.
    virtual GP::Rect getGuiElementRectForAssignment(const std::string& name) const = 0;

    // --- assignable elements ---

    /// Makes an element whose inner control is a T (`TWL::Button`, `TWL::Label` or `TWL::Dragger`), styled
    /// with the alignment and no style class, inserts it into the parent under the child name, stores the
    /// control name and shows the caption in upper case. Sizing: the first of `breadthMaxAndLength`
    /// (maximum breadth, length by extent), `breadthMax`, `lengthByExtent` that is set. Unless `unbound`:
    /// with `file` it is filed under (current section, key 8, name), replacing an element filed there; its
    /// label shows the model's assignment label; a press selects the control in the model, a double click
    /// and the label's editor ask for the assignment view, a label edit renames the control's label.
    template <class T>
    std::shared_ptr<IAssignable>
    insertAssignableWidget(const std::shared_ptr<TWL::Widget>& parent, const std::string& name,
                           const std::string& caption, const std::string& childName,
                           TWL::eWidgetAlignment alignment, bool breadthMaxAndLength, bool breadthMax,
                           bool lengthByExtent, bool file, bool unbound);
    /// The same without an inner control: the element holds its label only.
    std::shared_ptr<IAssignable> insertAssignableWidgetSimple(const std::shared_ptr<TWL::Widget>& parent,
                                                              const std::string& name,
                                                              const std::string& childName,
                                                              TWL::eWidgetAlignment alignment,
                                                              bool breadthMaxAndLength, bool breadthMax,
                                                              bool lengthByExtent, bool file, bool unbound);
    /// A bound button element filed under (current section, key 8) and also under (section, key).
    std::shared_ptr<IAssignable>
    insertAssignableWidgetForSection(unsigned section, unsigned key, const std::shared_ptr<TWL::Bar>& parent,
                                     const std::string& name, const std::string& caption,
                                     const std::string& childName, TWL::eWidgetAlignment alignment);

    // --- registry ---

    tElementMap& getAssignablePageElementsForPageSet(unsigned key, unsigned section);
    std::shared_ptr<TWL::ButtonMenu>& getAssignablePageMenuForPageSet(unsigned pageSet, unsigned section);
    /// Every key of a section; null when nothing was ever filed under it.
    const std::map<unsigned, tElementMap>* getSectionElements(unsigned section) const;
    unsigned getCurrentSection() const { return m_nCurrentSection; }

    // --- signals ---

    void emitSwitchToAssignmentView() { sigSwitchToAssignmentView.emit(); }

    /// The user asks for the assignment view (double click on an element).
    TWL::DETAIL::SignalList<void()> sigSwitchToAssignmentView;
    /// Box selection while dragging: the controls the box would select.
    TWL::DETAIL::SignalList<void(const std::vector<std::string>&)> sigBoxSelectionIds;
    /// Box selection selected nothing: the main widget shows the model's selection again.
    TWL::DETAIL::SignalList<void()> sigBoxSelectionRefresh;

protected:
    void setCurrentSection(unsigned section) { m_nCurrentSection = section; }
    tElementRegistry& getElementRegistry() { return m_mapElements; }
    const tElementRegistry& getElementRegistry() const { return m_mapElements; }
    tPageMenuRegistry& getPageMenuRegistry() { return m_mapPageMenus; }
    const tPageMenuRegistry& getPageMenuRegistry() const { return m_mapPageMenus; }

private:
    /// Styling, sizing, insertion, name, caption, filing and wiring of a made element.
    void setupAssignableWidget(const std::shared_ptr<AssignableWidgetBase>& element,
                               const std::shared_ptr<TWL::Widget>& parent, const std::string& name,
                               const std::string* caption, const std::string& childName,
                               TWL::eWidgetAlignment alignment, bool breadthMaxAndLength, bool breadthMax,
                               bool lengthByExtent, bool file, bool unbound);

    unsigned m_nCurrentSection = 0;
    tElementRegistry m_mapElements;
    tPageMenuRegistry m_mapPageMenus;
    /// Elements call back through a weak reference to it: an element that outlives the picture is mute.
    std::shared_ptr<IControllerWidget*> m_pSelf;
};

extern template std::shared_ptr<IAssignable> IControllerWidget::insertAssignableWidget<TWL::Button>(
    const std::shared_ptr<TWL::Widget>&, const std::string&, const std::string&, const std::string&,
    TWL::eWidgetAlignment, bool, bool, bool, bool, bool);
extern template std::shared_ptr<IAssignable>
IControllerWidget::insertAssignableWidget<TWL::Label>(const std::shared_ptr<TWL::Widget>&, const std::string&,
                                                      const std::string&, const std::string&,
                                                      TWL::eWidgetAlignment, bool, bool, bool, bool, bool);
extern template std::shared_ptr<IAssignable> IControllerWidget::insertAssignableWidget<TWL::Dragger>(
    const std::shared_ptr<TWL::Widget>&, const std::string&, const std::string&, const std::string&,
    TWL::eWidgetAlignment, bool, bool, bool, bool, bool);

} // namespace VX
