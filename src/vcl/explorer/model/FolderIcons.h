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
    // What a kind shows where the theme has no icon for it (a desktop
    // without a full icon theme): the widget style's own, say.
    void setFallback(FileKind kind, const QIcon& icon);

private:
    static constexpr std::size_t kinds = std::size_t(FileKind::Other) + 1;
    std::array<std::optional<QIcon>, kinds> m_icons;
    std::array<QIcon, kinds> m_fallbacks;
};
