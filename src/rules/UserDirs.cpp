#include "UserDirs.h"

#include <QByteArrayView>
#include <QMap>
#include <array>
#include <optional>
#include <utility>

namespace {
// The names user-dirs.dirs gives the folders, in the order they are listed.
constexpr std::array<std::pair<QByteArrayView, UserFolderKind>, 8> names = {{
    {"DESKTOP", UserFolderKind::Desktop},
    {"DOCUMENTS", UserFolderKind::Documents},
    {"DOWNLOAD", UserFolderKind::Downloads},
    {"MUSIC", UserFolderKind::Music},
    {"PICTURES", UserFolderKind::Pictures},
    {"VIDEOS", UserFolderKind::Videos},
    {"TEMPLATES", UserFolderKind::Templates},
    {"PUBLICSHARE", UserFolderKind::PublicShare},
}};

std::optional<UserFolderKind> kindNamed(QByteArrayView name)
{
    for (const auto& [written, kind] : names) {
        if (name == written)
            return kind;
    }
    return std::nullopt;
}

// The value after "=", its quotes taken off and its backslashes undone.
// None where the line ends inside the quotes or after a lone backslash.
std::optional<QByteArray> unquoted(QByteArrayView value)
{
    const bool quoted = value.startsWith('"');
    if (quoted)
        value = value.sliced(1);
    QByteArray plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\') {
            if (++i == value.size())
                return std::nullopt;
            plain.append(value[i]);
        } else if (quoted && c == '"') {
            return plain;
        } else {
            plain.append(c);
        }
    }
    if (quoted)
        return std::nullopt;
    return plain;
}

// The folder a line sets, as its absolute path: "$HOME" at the start stands
// for the home folder when what follows is nothing or a separator.
std::optional<QString> folderPath(QByteArrayView value, const QString& home)
{
    const std::optional<QByteArray> plain = unquoted(value);
    if (!plain)
        return std::nullopt;
    QByteArrayView path = *plain;
    QString prefix;
    if (path.startsWith("$HOME")) {
        path = path.sliced(5);
        if (home.isEmpty() || !(path.isEmpty() || path.startsWith('/')))
            return std::nullopt;
        prefix = home + u'/';
    }
    const std::optional<QString> name = fileNameFromBytes(path);
    if (!name)
        return std::nullopt;
    return cleanAbsolutePath(prefix + *name);
}
} // namespace

QList<UserFolder> userFolders(const QByteArray& userDirs, const QString& home)
{
    const std::optional<QString> homeFolder = cleanAbsolutePath(home);
    QMap<UserFolderKind, QString> set;
    for (const QByteArray& line : wholeLines(userDirs).split('\n')) {
        const QByteArrayView text = QByteArrayView(line).trimmed();
        const qsizetype equals = text.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArrayView name = text.first(equals).trimmed();
        if (name.size() < 8 || !name.startsWith("XDG_") || !name.endsWith("_DIR"))
            continue;
        const std::optional<UserFolderKind> kind = kindNamed(name.sliced(4, name.size() - 8));
        if (!kind)
            continue;
        if (const std::optional<QString> path =
                folderPath(text.sliced(equals + 1).trimmed(), homeFolder.value_or(QString())))
            set.insert(*kind, *path);
    }

    QList<UserFolder> folders;
    for (auto folder = set.cbegin(); folder != set.cend(); ++folder) {
        if (folder.value() != homeFolder)
            folders.append({folder.key(), {folder.value(), placeName(folder.value())}});
    }
    return folders;
}
