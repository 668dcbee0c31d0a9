#include "PathName.h"

QChar nativeSeparator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

std::optional<QString> bareName(QStringView path, QChar separator)
{
    const qsizetype last = path.lastIndexOf(separator);
    if (last < 0)
        return std::nullopt;
    return path.mid(last + 1).toString();
}
