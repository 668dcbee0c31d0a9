#include "TypedName.h"

#include "rules/Place.h"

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
    path = cleanAbsolutePath(path).value_or(path);

    const qsizetype slash = typed.lastIndexOf(u'/');
    const QStringView last = typed.mid(slash + 1);
    if (std::any_of(last.begin(), last.end(), isWildcard)) {
        const qsizetype cut = path.lastIndexOf(u'/');
        const QString above = cut > 0 ? path.left(cut) : QStringLiteral("/");
        return {TypedName::Kind::Filter, above, last.toString()};
    }
    return {namesFolder(typed) ? TypedName::Kind::Folder : TypedName::Kind::Path, path, {}};
}
