#pragma once

#include <boost/signals2/signal.hpp>

#include <array>
#include <cstdint>

namespace VX
{

class Model;

/// Counts the edits of a model's templates by kind (0 factory, 1 user) and signals the first time a
/// count reaches the threshold for its kind (usage tracking listens): each kind fires once until the
/// counts are reset. Used on the main thread.
class EditingChangeNotifier
{
public:
    /// Per kind, the count of qualifying edits after which the mapping-was-edited notification fires:
    /// the first one.
    static constexpr std::array<std::uint64_t, 2> s_minimumMappingEdits{1, 1};

    virtual ~EditingChangeNotifier();

    /// Counts one edit of the kind; emits `sigMappingWasEdited(model, isUser)` when the count reaches
    /// the threshold, and stops counting that kind.
    void emitMappingWasEdited(Model* model, bool isUser);
    /// Both counts back to 0, both kinds may fire again.
    void resetMappingEditCounts();
    std::uint64_t getMappingEditCount(bool isUser) const { return m_aCounts[isUser ? 1 : 0]; }

    boost::signals2::signal<void(Model*, bool)> sigMappingWasEdited;

private:
    std::array<std::uint64_t, 2> m_aCounts{};
    std::array<bool, 2> m_aExhausted{};
};

} // namespace VX
