#include "rules/TypedName.h"

#include <QStringList>

#include <algorithm>

namespace {

bool isWildcard(QChar c)
{
    return c == u'*' || c == u'?';
}

// Whether the typed text can only name a folder.
bool namesFolder(QStringView typed)
{
    return typed.endsWith(u'/') || typed == u"." || typed == u".." || typed == u"~" ||
           typed.endsWith(u"/.") || typed.endsWith(u"/..");
}

// An absolute path without "." and ".." steps or doubled separators, as
// written; above the root is the root (QDir::cleanPath keeps "/.." there).
QString cleanAbsolute(const QString& path)
{
    QStringList steps;
    for (const QString& step : path.split(u'/', Qt::SkipEmptyParts)) {
        if (step == u"..") {
            if (!steps.isEmpty())
                steps.removeLast();
        } else if (step != u".") {
            steps.append(step);
        }
    }
    return u'/' + steps.join(u'/');
}

} // namespace

TypedName readTypedName(QStringView typed, const QString& folder, const QString& home)
{
    if (typed.isEmpty())
        return {};
    QString path;
    if (typed == u"~" || typed.startsWith(u"~/"))
        path = home + typed.mid(1).toString();
    else if (typed.startsWith(u'/'))
        path = typed.toString();
    else
        path = folder + u'/' + typed.toString();
    path = cleanAbsolute(path);

    const qsizetype slash = typed.lastIndexOf(u'/');
    const QStringView last = typed.mid(slash + 1);
    if (std::any_of(last.begin(), last.end(), isWildcard)) {
        const qsizetype cut = path.lastIndexOf(u'/');
        const QString above = cut > 0 ? path.left(cut) : QStringLiteral("/");
        return {TypedName::Kind::Filter, above, last.toString()};
    }
    return {namesFolder(typed) ? TypedName::Kind::Folder : TypedName::Kind::Path, path, {}};
}
