// The output file being written and the private temporary folder in use, and
// their removal on a fatal end.
#include "tempfiles.h"

#include <cstdio>

#include "base.h"
#include "platform/files.h"

static constexpr int TempNameSize = 4096;
static char PartialFile[TempNameSize];
static char TempFolder[TempNameSize];

void SetPartialFile(const char* name)
{
    snprintf(PartialFile, sizeof PartialFile, "%s", name != nullptr ? name : "");
}

void SetTempFolder(const char* path)
{
    snprintf(TempFolder, sizeof TempFolder, "%s", path != nullptr ? path : "");
}

static void RemovePartialFile()
{
    if (PartialFile[0] != '\0' && IsRegularFile(PartialFile))
        RemoveFile(PartialFile);
    PartialFile[0] = '\0';
}

static void RemoveTempFolder()
{
    if (TempFolder[0] != '\0' && IsDirectory(TempFolder))
        RemoveDirTree(TempFolder);
    TempFolder[0] = '\0';
}

// Also on a fatal error during the clean-ups: nothing half-written stays.
static void RemoveTempFiles(FatalEnd)
{
    RemovePartialFile();
    RemoveTempFolder();
}

void InitTempFiles()
{
    AtFatalEnd(STAGE_FILES, RemoveTempFiles);
}
