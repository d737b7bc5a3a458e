/*
 * Prepares what a file dialog needs to filter by type: makeTypeFilter collects the extensions of
 * the chosen file type groups, and makeCaseInsensitivePattern turns one extension into a glob
 * pattern matching either case.
 */
#include "vx/uia/FileDialog.h"

#include "vx/gp/FileTypeManager.h"

#include <cctype>

namespace VX::UIA
{

FileDialog::FileDialog() = default;

FileDialog::tTypeFilter FileDialog::makeTypeFilter(const std::vector<GP::FileTypeGroupHandle>& groups)
{
    tTypeFilter filter;
    const GP::FileTypeGroupHandle allFiles = GP::FileTypeManager::getStdGroup(GP::FileTypeManager::eAllFiles);
    for (const GP::FileTypeGroupHandle& group : groups)
    {
        if (allFiles && group == allFiles)
        {
            // The group for all files adds no extensions; it just lifts the restriction to the
            // listed ones.
            filter.otherTypesAllowed = true;
            continue;
        }
        const GP::FileTypeGroupDescr* descr = GP::FileTypeManager::getGroupDescrFor(group);
        if (!descr)
            continue;
        // Extensions are appended in the order of groups and types, and one named by two types
        // appears twice. Groups without a description and null types are skipped.
        for (const GP::FileTypeHandle type : descr->getTypes())
            if (type)
                for (const std::string& extension : type->getExtensions())
                    filter.extensions.push_back(extension);
    }
    return filter;
}

// Builds the pattern one byte at a time: "mp3" gives "*.[mM][pP]3", because a digit has no second
// case and is copied as it is.
std::string FileDialog::makeCaseInsensitivePattern(const std::string& extension)
{
    std::string pattern = "*.";
    for (const char c : extension)
    {
        // The cast is needed because tolower and toupper are undefined for negative char values.
        const int lower = std::tolower(static_cast<unsigned char>(c));
        const int upper = std::toupper(static_cast<unsigned char>(c));
        if (lower != upper)
        {
            pattern += '[';
            pattern += static_cast<char>(lower);
            pattern += static_cast<char>(upper);
            pattern += ']';
        }
        else if (c == '*' || c == '?' || c == '[' || c == ']')
        {
            // A glob character stands for itself.
            pattern += '[';
            pattern += c;
            pattern += ']';
        }
        else
        {
            pattern += c;
        }
    }
    return pattern;
}

} // namespace VX::UIA
