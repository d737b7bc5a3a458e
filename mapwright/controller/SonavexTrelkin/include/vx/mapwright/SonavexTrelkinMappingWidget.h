#pragma once

#include "vx/twl/Bar.h"

#include <memory>

namespace VX
{

class SonavexTrelkinModelBase;
class SonavexTrelkinWidget;

/// The upper panel of the keyboard picture ("MappingPanel"): the twelve assignable elements of the
/// keyboard's controls other than keys and buttons, all named "AssignableButton" and told apart by the
/// skin through their style class (the control name) and their "page" attribute, and the knob-page menu.
/// The touch strips, the pedal and the sustain input keep their assignment on every page ("<Page>"); the
/// eight endless knobs belong to the current knob page ("Knob"). Selection, labels and page switching are
/// the picture's.
class SonavexTrelkinMappingWidget : public TWL::Bar
{
public:
    SonavexTrelkinMappingWidget(SonavexTrelkinWidget& picture, SonavexTrelkinModelBase* model);
    ~SonavexTrelkinMappingWidget() override;

    const std::shared_ptr<TWL::Bar>& getMainPanel() const { return m_pMainPanel; }

private:
    /// The elements and the page menu, in the order the skin lays them out.
    void createMappingPanel();
    void insertElement(const char* name, unsigned pageSet, const char* page);

    SonavexTrelkinWidget& m_rKeyboardPicture;
    SonavexTrelkinModelBase* m_pModel;
    std::shared_ptr<TWL::Bar> m_pMainPanel;
};

} // namespace VX
