#pragma once

#include "FolderEntry.h"

#include <optional>

// An entry of a folder read from its status alone, as the folder gives it:
// fstatat on the folder's descriptor, the link itself first, then what it
// points to for a link's kind, size and time. Nothing is opened, and no
// automounter is woken. None when the name is gone.
std::optional<FolderEntry> readEntry(int folder, const char* name);
