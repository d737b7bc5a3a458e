#pragma once

// The device page factory of the Deckora unit controllers: included, with the page's own header, only where
// a model's controller is compiled and its `DeckoraUnitController` explicitly instantiated.
#include "vx/mapwright/DeckoraUnitController.h"

namespace VX
{

template <class TSelf, class TMaster, class TInstance, class TWidget, class TPanel>
std::shared_ptr<PreferencePanel>
DeckoraUnitController<TSelf, TMaster, TInstance, TWidget, TPanel>::getControllerPreferencePanel() const
{
    return std::make_shared<TPanel>(static_cast<const TSelf*>(this),
                                    static_cast<TInstance*>(this->getModel()));
}

} // namespace VX
