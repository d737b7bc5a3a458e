#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>

namespace VX
{

class Model;

/// The units of a hardware model of which several can be edited at once: each unit's model has an
/// instance id counted from 0, and the units may have a master model. Single-unit models keep the
/// defaults: one unit, no master, no callbacks.
class IMultiControllerSupport
{
public:
    virtual ~IMultiControllerSupport();

    /// Number of units that can be edited at once.
    virtual unsigned getSupportedControllerDevices() const { return 1; }
    virtual std::uint32_t getModelInstanceID() const { return m_nModelInstanceID.load(); }
    virtual void setModelInstanceID(std::uint32_t id) { m_nModelInstanceID.store(id); }
    virtual void applyIdToMapping() {}
    /// Adds the ids a unit may take; leaves the set unchanged by default.
    virtual void getAvailableModelInstanceIDs(std::set<unsigned>& ids) const;
    virtual Model* getInstanceMasterModel() const { return nullptr; }
    virtual void setInstanceMasterModel(Model* master);
    /// Called when no unit with a clashing name is left waiting; an empty function removes it.
    virtual void setConflictResolvedCallback(std::function<void()> callback);
    /// Called with the instance id of each unit that is removed; an empty function removes it.
    virtual void setDeviceDisconnectCallback(std::function<void(unsigned)> callback);

private:
    std::atomic<std::uint32_t> m_nModelInstanceID{0};
};

} // namespace VX
