/*
 * Finds the factory templates installed for a controller and counts which were added or removed
 * since the user's last commit. `loadFactoryMap` collects the files by name, and
 * `queryFactoryContentStatistics` compares those names with a history kept in the registry under
 * the controller's name. `commitCurrentFactoryContentStatistics` makes the installed names the new
 * history. The files have to be loaded before the first query, because its result is cached.
 */
#include "vx/mapwright/Model.h"

#include "vx/gp/FileManager.h"
#include "vx/gp/FileSearch.h"
#include "vx/gp/Registry.h"

#include <algorithm>

namespace VX
{

namespace
{

/// The folder of a model's factory templates below the shared program files of the maker.
bool factoryTemplateFolder(const std::string& controllerName, GP::FileName& folder)
{
    GP::FileName shared;
    if (!GP::FileManager::getSharedProgramFilesDir(shared, true))
        return false;
    const std::string posix = shared.getPosixPath();
    // The controller name becomes exactly one folder level: an empty one would point at the parent
    // folder, and a slash would add levels.
    if (posix.empty() || controllerName.empty() || controllerName.find('/') != std::string::npos)
        return false;
    const std::string colon =
        GP::FileName::POSIX2HFSPath(posix + "/Mapwright/Factory Templates/" + controllerName + "/");
    return !colon.empty() && folder.setFull(colon);
}

} // namespace

void Model::loadFactoryMap()
{
    // Cleared before the checks, so a missing file type or folder leaves the map empty and not
    // filled with old entries.
    m_mapFactoryTemplates.clear();
    const GP::FileTypeHandle type = getTemplateFileType();
    GP::FileName folder;
    if (type == nullptr || !factoryTemplateFolder(getControllerName(), folder))
        return;
    GP::FileSearch search(type, folder, 0);
    GP::FileName file;
    // `emplace` keeps the first file when two share a name body.
    while (search.findNext(file))
        m_mapFactoryTemplates.emplace(file.getNameBody(), file);
}

bool Model::readFactoryHistory(std::vector<std::string>& names) const
{
    names.clear();
    return GP::Registry::isInitialized() &&
           GP::Registry::get(getControllerName().c_str(), names, GP::Registry::eGetUser);
}

Model::tFactoryContentStatistics Model::queryFactoryContentStatistics()
{
    // Counted once and then served from the cache, which the commit adjusts.
    if (m_bFactoryStatisticsValid)
        return m_aFactoryStatistics;
    tFactoryContentStatistics statistics;
    statistics.m_nInstalled = static_cast<unsigned>(m_mapFactoryTemplates.size());
    std::vector<std::string> history;
    if (readFactoryHistory(history))
    {
        // With a history of A and B and with B, C and D installed, C and D count as added and A as
        // removed.
        for (const auto& installed : m_mapFactoryTemplates)
        {
            if (std::find(history.begin(), history.end(), installed.first) == history.end())
                ++statistics.m_nAdded;
        }
        for (const std::string& name : history)
        {
            if (m_mapFactoryTemplates.count(name) == 0)
                ++statistics.m_nRemoved;
        }
    }
    m_aFactoryStatistics = statistics;
    m_bFactoryStatisticsValid = true;
    return statistics;
}

void Model::commitCurrentFactoryContentStatistics()
{
    // The query also fills the cache that is corrected at the end.
    const tFactoryContentStatistics statistics = queryFactoryContentStatistics();
    std::vector<std::string> history;
    // Without a stored history nothing could ever count as added: the first commit stores one.
    const bool stored = readFactoryHistory(history);
    if (stored && statistics.m_nAdded == 0 && statistics.m_nRemoved == 0)
        return;
    // Without a registry nothing can be stored, so the cached differences stay as they are.
    if (!GP::Registry::isInitialized())
        return;
    std::vector<std::string> installed;
    for (const auto& entry : m_mapFactoryTemplates)
        installed.push_back(entry.first);
    GP::Registry::set(getControllerName().c_str(), installed, GP::Registry::eSetUser);
    // The stored history now equals the installed names, so both differences are zero without a
    // recount. The installed count still holds.
    m_aFactoryStatistics.m_nAdded = 0;
    m_aFactoryStatistics.m_nRemoved = 0;
}

} // namespace VX
