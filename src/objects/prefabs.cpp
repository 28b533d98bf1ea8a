// Prefabs: the folder they are kept in, the names they may have and the list
// of those saved.
#include "prefabs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

// Turns prefab names into file paths and the folder's files back into names, with PrefabFolder as
// the shared starting point. PrefabPath joins a name as it stands, so PrefabNameFault has to be
// asked first.
static constexpr char Extension[] = ".WAD";
static constexpr size_t ExtensionLength = sizeof Extension - 1;

Bool PrefabFolder(char* out, size_t size)
{
    return UserFolder("XDG_DATA_HOME", ".local/share", "kro/prefabs", out, size);
}

const char* PrefabNameFault(const char* name)
{
    if (std::strpbrk(name, "/\\") != nullptr)
        return "A prefab's name may not hold a / or a \\.";
    if (std::strlen(name) > static_cast<size_t>(PrefabNameLength))
        return "A prefab's name may be at most 251 characters long.";
    return nullptr;
}

Bool PrefabPath(const char* name, char* out, size_t size)
{
    char folder[LongestPathName + 1];
    if (!PrefabFolder(folder, sizeof folder))
        return 0;
    // snprintf returns the full length without the closing null, so a result equal to size already
    // means a cut path.
    const int n = std::snprintf(out, size, "%s/%s%s", folder, name, Extension);
    return n > 0 && static_cast<size_t>(n) < size;
}

// Changes ASCII letters only, whatever the locale; bytes of UTF-8 characters stay as they are.
static std::string UpperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::vector<std::string> ListPrefabs()
{
    std::vector<std::string> names;
    char folder[LongestPathName + 1];
    if (!PrefabFolder(folder, sizeof folder))
        return names;
    for (const std::string& file : FilesInDir(folder)) {
        const std::string upper = UpperCase(file);
        // The min stops the unsigned subtraction wrapping on short names: "A.WAD" gives 1, while
        // ".WAD" and "AB" give 0 and are skipped.
        const size_t stem = upper.size() - std::min(upper.size(), ExtensionLength);
        if (stem > 0 && upper.compare(stem, ExtensionLength, Extension) == 0)
            names.push_back(upper.substr(0, stem));
    }
    std::sort(names.begin(), names.end());
    // unique drops only neighbouring equals, so the sort comes first; "a.wad" and "A.WAD" both
    // became "A".
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
