#pragma once

#include <cstdint>

namespace VX::HWL2::DETAIL
{

/// Counts the changes of what the assignments of all templates listen to (a MIDI kind, channel or number
/// of an assignment, an assignment added to a page, a page's assignments destroyed). A template's index of
/// listeners remembers the count it was built at and is built again when the count moved on.
std::uint64_t getMidiListenerGeneration();
void noteMidiListenersChanged();

/// While one lives, the changes its thread makes are counted once, when the last one ends: for templates
/// that are built or read where no index can see them yet, whose thousands of changes would otherwise each
/// take the counter all threads share. Changes to templates in use are never made inside one.
class MidiListenerChangeBatch
{
public:
    MidiListenerChangeBatch();
    ~MidiListenerChangeBatch();
    MidiListenerChangeBatch(const MidiListenerChangeBatch&) = delete;
    MidiListenerChangeBatch& operator=(const MidiListenerChangeBatch&) = delete;
};

/// A field of an assignment that decides which MIDI messages it takes: every change of its value is
/// counted, so that no index of listeners misses it.
template <class T>
class MidiListenedField
{
public:
    // Implicit both ways, so that the assignment's code reads and writes it as the plain value.
    MidiListenedField(T value) : m_value(value) {}
    MidiListenedField(const MidiListenedField&) = default;
    MidiListenedField& operator=(const MidiListenedField& other)
    {
        set(other.m_value);
        return *this;
    }
    MidiListenedField& operator=(T value)
    {
        set(value);
        return *this;
    }
    operator T() const { return m_value; }

private:
    void set(T value)
    {
        if (value == m_value)
            return;
        m_value = value;
        noteMidiListenersChanged();
    }

    T m_value;
};

} // namespace VX::HWL2::DETAIL
