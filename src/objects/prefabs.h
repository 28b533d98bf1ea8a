// Prefabs: objects kept by name in the user's prefab folder, each in a file
// of the clipboard's form (a patch WAD holding them as level MAP01).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kro.h"

// The longest prefab name: with ".WAD" it is the longest name a file may have.
constexpr int16_t PrefabNameLength = 251;

// The prefab folder, $XDG_DATA_HOME/kro/prefabs (~/.local/share/kro/prefabs
// when the variable is unset, empty or relative); false when there is no home.
Bool PrefabFolder(char* out, size_t size);
// Why the name cannot be a prefab's, in one sentence; null when it can (an
// empty name means none and is not refused).
const char* PrefabNameFault(const char* name);
// The file of the prefab: the folder, "/", the name and ".WAD"; false when
// there is no folder or the path does not fit.
Bool PrefabPath(const char* name, char* out, size_t size);
// The prefabs in the folder: every file whose name ends in ".WAD" in any case,
// named without it in upper case, sorted, each name once; none when the
// folder is missing.
std::vector<std::string> ListPrefabs();
