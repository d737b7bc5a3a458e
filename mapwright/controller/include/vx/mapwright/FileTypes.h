#pragma once

#include "vx/gp/FileType.h"
#include "vx/hwl2/ProductDB.h"

namespace VX
{

/// The editor's template file types: one per product type of an editing model, extension "mwt" and
/// the type's number ("mwt18"), registered in the foundation's file-type registry.
class FileTypes
{
public:
    /// Registers the types in one batch once the registry is initialised; a second call does nothing.
    /// True when the types are registered.
    static bool registerTypes();
    /// Undoes the batch when it is the registry's last one.
    static void unregisterTypes();
    /// The template file type of a product type; null when the product has none or before
    /// `registerTypes`.
    static GP::FileTypeHandle getFileTypeForProduct(HWL2::ProductDB::eProductType productType);
};

} // namespace VX
