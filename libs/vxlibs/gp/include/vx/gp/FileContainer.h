#pragma once

#include "vx/gp/FileContainerFormat.h"
#include "vx/gp/FileName.h"

#include <string>
#include <vector>

namespace VX::GP::FileContainer
{

/// Whether the file (its path, without any sub-path) is a container; every meta header found is
/// appended to `headers` when given.
bool isContainerFile(const FileName& file, std::vector<tMetaHeader>* headers);

/// Whether the container named by `file`'s path holds the item `subpath` (as "<name" or "<<id>").
bool isContainerFileContent(const FileName& file, const std::string& subpath);

} // namespace VX::GP::FileContainer
