#pragma once

#include "vx/twl/Bar.h"

#include <memory>

namespace VX
{

namespace TWL
{
class Label;
}

class ControllerWidget;
class SonavexTrelkinKeyboardWidget;
class SonavexTrelkinModelBase;

/// The keybed panel of the keyboard picture ("KeybedPanel"): the key-zone editor over all 128 keys, an
/// empty bar for octave labels, and the framed label "Sonavex Trelkin L<keys>" that it places, after each
/// layout, over the keys the attached keyboard covers.
class SonavexTrelkinKeybedWidget : public TWL::Bar
{
public:
    static constexpr int kKeyCount = 128;
    static constexpr int kFrameHeight = 14;

    SonavexTrelkinKeybedWidget(ControllerWidget& picture, SonavexTrelkinModelBase* model);
    ~SonavexTrelkinKeybedWidget() override;

    void onChildsAligned() override;

    const std::shared_ptr<SonavexTrelkinKeyboardWidget>& getKeyboardWidget() const
    {
        return m_pKeyboardWidget;
    }
    const std::shared_ptr<TWL::Label>& getKeyboardFrame() const { return m_pKeyboardFrame; }
    ControllerWidget& getKeyboardPicture() const { return m_rKeyboardPicture; }

private:
    ControllerWidget& m_rKeyboardPicture;
    SonavexTrelkinModelBase* m_pModel;
    std::shared_ptr<SonavexTrelkinKeyboardWidget> m_pKeyboardWidget;
    std::shared_ptr<TWL::Label> m_pKeyboardFrame;
    std::shared_ptr<TWL::Bar> m_pOctaveLabels;
};

} // namespace VX
