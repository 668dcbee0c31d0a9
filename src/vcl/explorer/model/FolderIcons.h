#pragma once

#include "platform/Platform.h"

#include <QIcon>
#include <array>
#include <optional>

// The icon of each kind of entry, from the desktop's icon theme, looked up
// the first time a kind is asked for and kept: a folder of a million files
// asks the theme no more than a folder of one.
class FolderIcons
{
public:
    QIcon icon(FileKind kind);

private:
    std::array<std::optional<QIcon>, std::size_t(FileKind::Other) + 1> m_icons;
};
