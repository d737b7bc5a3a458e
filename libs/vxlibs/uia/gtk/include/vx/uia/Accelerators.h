#pragma once

#include <cstdint>
#include <map>

namespace VX::UIA
{

/// The shortcut table: key values to commands.
class AcceleratorManagerImpl
{
public:
    virtual ~AcceleratorManagerImpl() = default;
    /// Inserts the pair, or replaces the command of an existing key.
    virtual void add(unsigned key, int command) = 0;
    virtual void removeAll() = 0;
    /// The command of the exact key, else of the key without bits 17..23 (the keypad flag), else 0.
    virtual int getCommand(unsigned key) const = 0;
};

class AcceleratorManagerImplMap : public AcceleratorManagerImpl
{
public:
    void add(unsigned key, int command) override { m_mapCommands[key] = command; }
    void removeAll() override { m_mapCommands.clear(); }
    int getCommand(unsigned key) const override;

private:
    std::map<std::uint32_t, int> m_mapCommands;
};

} // namespace VX::UIA
