#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/IApplicationServices.h"
#include "vx/mapwright/IMultiInstanceDialog.h"
#include "vx/mapwright/Model.h"

namespace VX::DETAIL
{

bool canMoveUnit(const Model& instance, unsigned newId)
{
    if (newId == instance.getModelInstanceID())
        return false;
    // A unit that is being let go cannot take a new id any more.
    if (instance.getMap()->isDisconnecting())
        return false;
    const HWL2::Controller* controller = instance.getController();
    return controller != nullptr && controller->hasConnection();
}

void moveUnitToInstanceId(Model& master, const Model& target, Model& current, unsigned newId,
                          std::shared_ptr<HWL2::Controller> fresh)
{
    if (IApplicationServices* app = IApplicationServices::getInstance())
        app->showUnitPreferences(&target);
    // The model base writes the id into the unit; the unit keeps it over the unplugging.
    current.setModelProperty(HWL2::MapProperty::makeInteger(GP::makeFourCC("InID"), newId, 0));
    IMultiInstanceDialog dialog(IMultiInstanceDialog::eModeNameChanged, &master,
                                current.getModelInstanceID());
    dialog.showDialog();
    // The unit comes back under its new id, to the model of that id; this one shows no unit meanwhile.
    current.setFocus(false);
    current.setController(std::move(fresh));
    if (IApplicationServices* app = IApplicationServices::getInstance())
        app->refreshUnitPreferences();
}

} // namespace VX::DETAIL
