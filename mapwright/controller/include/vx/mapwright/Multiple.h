#pragma once

#include <cstdint>
#include <utility>

namespace VX
{

/// The answer of a selection query over several selected assignments: one value and whether the
/// selection holds no value (the value is then the type's zero), one value shared by all, or several
/// different values (the value is then that of the first selected assignment). Passed by value.
template <class T>
class Multiple
{
public:
    enum eState : std::uint8_t
    {
        eStateNone = 0,
        eStateOne = 1,
        eStateSeveral = 2,
    };

    Multiple() = default;
    Multiple(T value, eState state) : m_aValue(std::move(value)), m_eState(state) {}

    /// Takes the value of one more selected assignment, in selection order: the first sets the value,
    /// a different later one makes the answer "several" and keeps the first value.
    void add(const T& value)
    {
        if (m_eState == eStateNone)
        {
            m_aValue = value;
            m_eState = eStateOne;
        }
        else if (m_eState == eStateOne && !(m_aValue == value))
        {
            m_eState = eStateSeveral;
        }
    }

    const T& getValue() const { return m_aValue; }
    eState getState() const { return m_eState; }
    bool hasValue() const { return m_eState != eStateNone; }
    bool hasSeveralValues() const { return m_eState == eStateSeveral; }

    friend bool operator==(const Multiple& a, const Multiple& b)
    {
        return a.m_eState == b.m_eState && a.m_aValue == b.m_aValue;
    }
    friend bool operator!=(const Multiple& a, const Multiple& b) { return !(a == b); }

private:
    T m_aValue{};
    eState m_eState = eStateNone;
};

} // namespace VX
