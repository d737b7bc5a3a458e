#pragma once

#include "vx/mapwright/IModel.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace VX
{

/// The deleter of every model handle: `stop` on the complete object, then the delete. Only it can reach
/// the protected destructors.
struct ModelDeleter
{
    void operator()(IModel* model) const
    {
        if (model == nullptr)
            return;
        model->stop();
        delete model;
    }
};

/// The owner of one model; a shared pointer made from it keeps the deleter.
template <class TModel>
using tModelHandle = std::unique_ptr<TModel, ModelDeleter>;

/// Makes a model of type `TModel` in its handle.
template <class TModel, class... TArgs>
tModelHandle<TModel> makeModel(TArgs&&... args)
{
    static_assert(std::is_base_of_v<IModel, TModel>, "makeModel makes models only");
    return tModelHandle<TModel>(new TModel(std::forward<TArgs>(args)...));
}

} // namespace VX
