#pragma once

#include "PreferenceValue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::GP::DETAIL
{

/// The values of one preferences file, shared by everything in the process that opens the same file.
///
/// Reads come from a copy held in memory, taken at first use and renewed by `synchronize`. Every change
/// is written through at once: under an exclusive lock on the folder (so that changes of several
/// processes do not overwrite each other) the file is read afresh, the change applied and the whole file
/// replaced by rename. A change that cannot be written changes nothing and reports false.
///
/// While a batch of the process is open, changes of every shared domain are applied to the held values
/// and kept; each domain writes them in one rewrite of its file when the last batch ends.
class PreferenceDomain : public std::enable_shared_from_this<PreferenceDomain>
{
public:
    /// The process-wide object of the file at `path`. A file created later is private to the user when
    /// `bPrivate` (0600, folders 0700), else readable by all (0644, folders 0755).
    static std::shared_ptr<PreferenceDomain> get(const std::string& path, bool bPrivate);

    PreferenceDomain(const std::string& path, bool bPrivate);
    PreferenceDomain(const PreferenceDomain&) = delete;
    PreferenceDomain& operator=(const PreferenceDomain&) = delete;

    const std::string& getPath() const { return m_fnPath; }
    /// Whether the file exists and this process may read it.
    bool isReadable() const;

    bool getValue(const std::string& key, PreferenceValue& value);
    std::vector<std::string> getKeys();

    bool setValue(const std::string& key, const PreferenceValue& value);
    /// True also when the key was not there.
    bool removeValue(const std::string& key);
    bool removeValues(const std::vector<std::string>& keys);
    /// Deletes the whole file; true when it is gone (also when it never existed).
    bool removeFile();

    /// Reads the file again so that changes of other processes become visible; false when it exists
    /// but cannot be read (the values held stay).
    bool synchronize();

    /// Opens a batch of the process (batches nest).
    static void beginBatch();
    /// Ends a batch; at the end of the last one every domain changed meanwhile writes its file once (each
    /// change applied to the file read afresh, in order). False when a file could not be written: its
    /// changes are lost, as a change outside a batch that cannot be written.
    static bool endBatch();

private:
    using tChange = std::function<bool(tPreferenceMap&)>;

    /// Writes a change at once: the file read afresh under the folder lock, the change applied, the file
    /// replaced when the change reports a change. A failure is traced with its cause, once until a write
    /// succeeds again or the cause changes.
    bool write(const tChange& change);
    /// `write` under `m_mtxValues`; false with `cause` for people (the step and the system's reason).
    bool writeLocked(const tChange& change, std::string& cause);
    /// Reads the file into the held values unless that happened already. `m_mtxValues` is held.
    void loadOnce();
    /// Applies `change` to the file's current values and writes them when `change` reports a change.
    bool update(const std::function<bool(tPreferenceMap&)>& change);
    std::string getFolder() const;

    const std::string m_fnPath;
    const bool m_bPrivate;
    std::mutex m_mtxValues;
    tPreferenceMap m_mapValues;
    bool m_bLoaded = false;
    /// Changes held by a batch, in order.
    std::vector<tChange> m_vecPending;
    /// The cause of the last failed write that was traced; empty after a write that succeeded.
    std::string m_strReportedFailure;
};

} // namespace VX::GP::DETAIL
