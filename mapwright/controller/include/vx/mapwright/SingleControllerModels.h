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

/// The instance model of one unit of a multi-unit editing model (the units are told apart by their device
/// id).
template <class TModelBase>
using tMultiInstanceModelOf =
    IMultiControllerInstance<TModelBase, typename TModelBase::tController, typename TModelBase::tMapHandler>;

/// The master model of a multi-unit editing model, subscribed to the service for the base's controller.
template <class TModelBase>
class MultiUnitMasterModel final
    : public IMultiControllerMaster<MultiUnitMasterModel<TModelBase>, TModelBase,
                                    tMultiInstanceModelOf<TModelBase>, HWL2::Subscription,
                                    typename TModelBase::tController, typename TModelBase::tMapHandler>
{
protected:
    ~MultiUnitMasterModel() override = default;
};

} // namespace VX
