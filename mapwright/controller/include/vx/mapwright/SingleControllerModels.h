#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/mapwright/IMultiControllerInstance.h"
#include "vx/mapwright/IMultiControllerMaster.h"

namespace VX
{

/// The instance model of a single-unit editing model: the controller and map handler are the base's own.
template <class TModelBase>
using tSingleInstanceModelOf = ISingleControllerInstanceModel<TModelBase, typename TModelBase::tController,
                                                              typename TModelBase::tMapHandler>;

/// The master model of a single-unit editing model, subscribed to the service for the base's controller.
template <class TModelBase>
using tSingleMasterModelOf =
    ISingleController<TModelBase, HWL2::Subscription, typename TModelBase::tController,
                      typename TModelBase::tMapHandler>;

} // namespace VX
