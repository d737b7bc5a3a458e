#pragma once

#include "vx/gp/FileContainerStorage.h"
#include "vx/gp/RangeLimitingStorage.h"

#include <memory>

namespace VX::GP
{

/// The window onto one item of a container, owning the container storage whose item it shows. Writes
/// stop at the item's end: a write that does not fit stores the part that fits and sets the error state.
class FileContainerItemStorage : public RangeLimitingStorage
{
public:
    FileContainerItemStorage() = default;
    ~FileContainerItemStorage() override;

    std::size_t write(const void* src, std::size_t len) override;

    /// Takes the window down and deletes the held container storage.
    void release();
    void hold(std::unique_ptr<FileContainerStorage> container) { m_pContainer = std::move(container); }
    FileContainerStorage* getContainer() const { return m_pContainer.get(); }

private:
    std::unique_ptr<FileContainerStorage> m_pContainer;
};

} // namespace VX::GP
