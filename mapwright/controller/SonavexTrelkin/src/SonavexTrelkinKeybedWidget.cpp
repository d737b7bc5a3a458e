/*
 * Combines a caption frame, the keyboard widget and a bar of octave labels, and keeps the frame
 * above the keys that the connected device really has. The children are aligned first;
 * onChildsAligned then places the frame by hand from the key positions in the keyboard widget.
 */
#include "vx/mapwright/SonavexTrelkinKeybedWidget.h"

#include "vx/gp/Format.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/SonavexTrelkinKeyboardWidget.h"
#include "vx/mapwright/SonavexTrelkinModelBase.h"
#include "vx/twl/Label.h"

namespace VX
{

namespace
{

/// The frame's width when the keys it spans are not laid out.
constexpr int kFallbackFrameWidth = 100;

} // namespace

SonavexTrelkinKeybedWidget::SonavexTrelkinKeybedWidget(ControllerWidget& picture,
                                                       SonavexTrelkinModelBase* model)
    : m_rKeyboardPicture(picture), m_pModel(model)
{
    style(TWL::eAlignTopToBottom, "KeybedPanel");
    m_pKeyboardFrame = std::make_shared<TWL::Label>();
    m_pKeyboardFrame->style("<not set>", nullptr);
    // Keeps the automatic layout off the frame, whose position and size onChildsAligned sets.
    m_pKeyboardFrame->setNoAlign(true);
    insertChild(m_pKeyboardFrame, "KeyboardFrame");
    m_pKeyboardWidget = std::make_shared<SonavexTrelkinKeyboardWidget>(picture, model, kKeyCount);
    insertChild(m_pKeyboardWidget, "KeyzoneEditor");
    m_pOctaveLabels = std::make_shared<TWL::Bar>();
    m_pOctaveLabels->style(TWL::eAlignRightToLeft, "OctaveLabels");
    insertChild(m_pOctaveLabels, "OctaveLabels");
}

SonavexTrelkinKeybedWidget::~SonavexTrelkinKeybedWidget()
{
    m_pOctaveLabels.reset();
    m_pKeyboardFrame.reset();
    m_pKeyboardWidget.reset();
}

void SonavexTrelkinKeybedWidget::onChildsAligned()
{
    TWL::Bar::onChildsAligned();
    if (!m_pKeyboardWidget || m_pModel == nullptr)
        return;
    if (!m_pModel->isDeviceAvailable())
    {
        m_pKeyboardFrame->setVisible(false);
        return;
    }
    // With a reported count of 0 the span uses the default number of keys.
    const std::uint32_t keys = m_pModel->getNumberOfKeys();
    const int covered = keys == 0 ? int(SonavexTrelkinModelBase::kDefaultNumberOfKeys) : int(keys);
    const int root = int(m_pModel->getRootKey());
    auto keyX = [this](int key)
    {
        const KeyRepresentation* representation = m_pKeyboardWidget->findKeyRepresentation(key);
        return representation != nullptr ? representation->position.x : 0;
    };
    // The span of the keyboard's own keys, from its root key on.
    const int x0 = keyX(root);
    // The left edge of the first key past the span: root 21 with 88 keys measures from key 21 to
    // key 109. A key that is not laid out gives 0, and then the fallback width applies.
    const int xN = keyX(root + covered);
    int width = xN > x0 ? xN - x0 : kFallbackFrameWidth;
    const GP::Point editorPos = m_pKeyboardWidget->getPos();
    const GP::Point pos{editorPos.x + x0, editorPos.y - kFrameHeight};
    // The frame is cut off at the editor's right edge.
    const int editorRight = editorPos.x + m_pKeyboardWidget->getSize().x;
    if (pos.x + width > editorRight)
        width = editorRight - pos.x;
    const GP::Point size{width, kFrameHeight};
    // Touching the frame after a change alone avoids an invalidation on every alignment pass.
    if (!m_pKeyboardFrame->isVisible() || m_pKeyboardFrame->getSize() != size ||
        m_pKeyboardFrame->getPos() != pos)
    {
        m_pKeyboardFrame->setText(GP::format("Sonavex Trelkin L%1%", keys));
        m_pKeyboardFrame->setPos(pos);
        m_pKeyboardFrame->setSize(size);
        m_pKeyboardFrame->setInvalid();
        m_pKeyboardFrame->setVisible(true);
    }
}

} // namespace VX
