#include "vx/mapwright/PreferenceWidget.h"

namespace VX
{

PreferenceWidget::PreferenceWidget() = default;

PreferenceWidget::~PreferenceWidget() = default;

// No preferences dialog can be open before the main window holds one: both act on none.
void PreferenceWidget::selectPreferenceWidgetForModel(const Model*) {}

void PreferenceWidget::updateSelectedPreferenceWidget() {}

} // namespace VX
