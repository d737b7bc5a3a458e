/*
 * Holds the controls of one device section in a layer bar, and passes boxes drawn on it up to the
 * picture that contains it. The picture fetches that bar to place its box dragger and selection
 * frame there.
 */
#include "vx/mapwright/DeckoraSectionWidget.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraSectionPicture.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/TextEdit.h"

namespace VX
{

DeckoraSectionWidget::DeckoraSectionWidget(Model* model, DeckoraSectionPicture& picture)
    : ControllerWidget(model), m_pPicture(&picture), m_pModel(model)
{
}

DeckoraSectionWidget::~DeckoraSectionWidget() = default;

void DeckoraSectionWidget::selectBoxedWidgetsLocal(const std::weak_ptr<TWL::BoxDragger>& dragger,
                                                   const GP::Rect& rect, bool tracking)
{
    // The picture is looked up through the parents, each held by a shared pointer while it is
    // tested. A section that is not inside a picture drops the box.
    for (std::shared_ptr<TWL::Widget> widget = getParent(); widget; widget = widget->getParent())
        if (auto* picture = dynamic_cast<DeckoraSectionPicture*>(widget.get()))
        {
            picture->selectBoxedWidgetsLocal(dragger, rect, tracking);
            return;
        }
}

const std::shared_ptr<TWL::Bar>& DeckoraSectionWidget::createLayerBar(const std::string& name)
{
    styleBreathMaxAndLengthByExtent();
    m_pLayerBar = std::make_shared<TWL::Bar>();
    insertChild(m_pLayerBar, name).style(TWL::eAlignTopToBottom, nullptr).styleBreathMaxAndLengthByExtent();
    return m_pLayerBar;
}

// A null style leaves that part as it is. m_bEditPartFirst decides whether the edit part is styled
// before or after the button, and the two opposite tests ensure it happens at most once.
void DeckoraSectionWidget::styleParts(AssignableWidget<TWL::Label>& control, const tPartStyles& styles)
{
    const std::shared_ptr<TWL::SelectableTextEdit> label = control.getTextEdit();
    if (styles.m_szLabel != nullptr)
        label->setStyle(styles.m_szLabel);
    if (styles.m_szElement != nullptr)
        control.getControl()->setStyle(styles.m_szElement);
    if (styles.m_bEditPartFirst && styles.m_szEditPart != nullptr)
        label->getTextEdit()->setStyle(styles.m_szEditPart);
    if (styles.m_szButtonPart != nullptr)
        label->getButton()->setStyle(styles.m_szButtonPart);
    if (!styles.m_bEditPartFirst && styles.m_szEditPart != nullptr)
        label->getTextEdit()->setStyle(styles.m_szEditPart);
}

// Uses the aliasing constructor with an empty owner: the pointer refers to the bar but does not
// count as a reference and will not delete it. The bar must therefore outlive every copy.
std::shared_ptr<TWL::Bar> DeckoraSectionWidget::borrowed(TWL::Bar& bar)
{
    return std::shared_ptr<TWL::Bar>(std::shared_ptr<TWL::Bar>(), &bar);
}

} // namespace VX
