/*
 * Creates the assignable elements of a controller picture, ties them to the model and files them
 * by section, page set key and assignment name. The insert functions differ in the widget type and
 * the flags they pass, and all go through setupAssignableWidget for styling, parenting, naming,
 * filing and signals. m_pSelf lets an element's activation signal find out whether this object
 * still exists.
 */
#include "vx/mapwright/IControllerWidget.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/Label.h"

namespace VX
{

namespace
{

// Works on its own copy. For example 'c' (99) becomes 99 - 97 + 65 = 67, which is 'C'.
std::string upperCase(std::string text)
{
    // ASCII letters only: the bytes of a symbol's UTF-8 sequence ("\u25C0") stay as they are, whatever
    // the locale says of them.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

IControllerWidget::IControllerWidget() : m_pSelf(std::make_shared<IControllerWidget*>(this)) {}

// m_pSelf goes first: elements can outlive this object through their parent or a caller, and once
// the handle has expired their activation signal does nothing.
IControllerWidget::~IControllerWidget()
{
    m_pSelf.reset();
    m_mapElements.clear();
    m_mapPageMenus.clear();
}

template <class T>
std::shared_ptr<IAssignable>
IControllerWidget::insertAssignableWidget(const std::shared_ptr<TWL::Widget>& parent, const std::string& name,
                                          const std::string& caption, const std::string& childName,
                                          TWL::eWidgetAlignment alignment, bool breadthMaxAndLength,
                                          bool breadthMax, bool lengthByExtent, bool file, bool unbound)
{
    auto element = std::make_shared<AssignableWidget<T>>();
    setupAssignableWidget(element, parent, name, &caption, childName, alignment, breadthMaxAndLength,
                          breadthMax, lengthByExtent, file, unbound);
    return element;
}

// The template body is in this source file, so a widget type used from another one needs its
// instantiation here, or the program does not link.
template std::shared_ptr<IAssignable> IControllerWidget::insertAssignableWidget<TWL::Button>(
    const std::shared_ptr<TWL::Widget>&, const std::string&, const std::string&, const std::string&,
    TWL::eWidgetAlignment, bool, bool, bool, bool, bool);
template std::shared_ptr<IAssignable>
IControllerWidget::insertAssignableWidget<TWL::Label>(const std::shared_ptr<TWL::Widget>&, const std::string&,
                                                      const std::string&, const std::string&,
                                                      TWL::eWidgetAlignment, bool, bool, bool, bool, bool);
template std::shared_ptr<IAssignable> IControllerWidget::insertAssignableWidget<TWL::Dragger>(
    const std::shared_ptr<TWL::Widget>&, const std::string&, const std::string&, const std::string&,
    TWL::eWidgetAlignment, bool, bool, bool, bool, bool);

std::shared_ptr<IAssignable>
IControllerWidget::insertAssignableWidgetSimple(const std::shared_ptr<TWL::Widget>& parent,
                                                const std::string& name, const std::string& childName,
                                                TWL::eWidgetAlignment alignment, bool breadthMaxAndLength,
                                                bool breadthMax, bool lengthByExtent, bool file, bool unbound)
{
    // The null caption below makes the setup skip setCaption; an empty string would not.
    auto element = std::make_shared<AssignableWidgetBase>();
    setupAssignableWidget(element, parent, name, nullptr, childName, alignment, breadthMaxAndLength,
                          breadthMax, lengthByExtent, file, unbound);
    return element;
}

// Files the element twice: the setup puts it under kNoPageSet of the current section, then this
// adds it under the given section and key. With section 2, key 3 and current section 0,
// [0][kNoPageSet][name] and [2][3][name] share one element. Note that the lookup takes the key
// before the section.
std::shared_ptr<IAssignable> IControllerWidget::insertAssignableWidgetForSection(
    unsigned section, unsigned key, const std::shared_ptr<TWL::Bar>& parent, const std::string& name,
    const std::string& caption, const std::string& childName, TWL::eWidgetAlignment alignment)
{
    auto element = std::make_shared<AssignableWidget<TWL::Button>>();
    setupAssignableWidget(element, parent, name, &caption, childName, alignment, false, false, false, true,
                          false);
    getAssignablePageElementsForPageSet(key, section)[name] = element;
    return element;
}

// Of the three size flags the first one set wins, in the order tested. With a null parent the
// element is not inserted but is still named and can be filed. unbound returns before the filing,
// so it overrides file and leaves the signals unconnected.
void IControllerWidget::setupAssignableWidget(const std::shared_ptr<AssignableWidgetBase>& element,
                                              const std::shared_ptr<TWL::Widget>& parent,
                                              const std::string& name, const std::string* caption,
                                              const std::string& childName, TWL::eWidgetAlignment alignment,
                                              bool breadthMaxAndLength, bool breadthMax, bool lengthByExtent,
                                              bool file, bool unbound)
{
    element->style(alignment, nullptr);
    if (breadthMaxAndLength)
        element->styleBreathMaxAndLengthByExtent();
    else if (breadthMax)
        element->styleBreadthMax();
    else if (lengthByExtent)
        element->styleLengthByExtent();
    if (parent)
        parent->insertChild(element, childName);
    element->setAssignmentName(name);
    if (caption != nullptr)
        element->setCaption(upperCase(*caption));
    if (unbound)
        return;

    // The last filing of a name wins, also under key 8.
    if (file)
        getAssignablePageElementsForPageSet(kNoPageSet, m_nCurrentSection)[name] = element;
    // Both handlers capture the bare model pointer, so the model must outlive the element's
    // signals. Without a model there is no label, selection or renaming, yet activation is still
    // connected below.
    Model* model = getModel();
    if (model != nullptr)
    {
        element->setLabelText(model->getAssignmentLabel(name));
        element->connect<AssignableWidgetBase::eSignalSelect>(
            [model](const std::string& id, IAssignmentSupport::eSelectMode mode)
            { model->setOrAddAssignmentSelection(id, mode); });
        element->connect<AssignableWidgetBase::eSignalRename>(
            [model](const std::string& id, const std::string& label)
            { model->setAssignmentLabel(id, label); });
    }
    // A captured this would be called after destruction, and a captured shared_ptr would keep the
    // handle from ever expiring.
    const std::weak_ptr<IControllerWidget*> self = m_pSelf;
    element->connect<AssignableWidgetBase::eSignalActivate>(
        [self]
        {
            if (const std::shared_ptr<IControllerWidget*> picture = self.lock())
                (*picture)->emitSwitchToAssignmentView();
        });
}

// Creates the section and the key on first access, so a mere lookup leaves an empty map behind.
IControllerWidget::tElementMap& IControllerWidget::getAssignablePageElementsForPageSet(unsigned key,
                                                                                       unsigned section)
{
    return m_mapElements[section][key];
}

// On first access the slot holds a null pointer, which the caller can fill through the reference.
std::shared_ptr<TWL::ButtonMenu>& IControllerWidget::getAssignablePageMenuForPageSet(unsigned pageSet,
                                                                                     unsigned section)
{
    return m_mapPageMenus[section][pageSet];
}

// Uses find and so adds nothing; null means that the section has no entry yet.
const std::map<unsigned, IControllerWidget::tElementMap>*
IControllerWidget::getSectionElements(unsigned section) const
{
    const auto it = m_mapElements.find(section);
    return it != m_mapElements.end() ? &it->second : nullptr;
}

} // namespace VX
