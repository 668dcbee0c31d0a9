#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

// The separator that splits a path into folders on this system: a backslash
// on Windows, a slash elsewhere (where a backslash is an ordinary character).
QChar nativeSeparator();

// The bare name of a file: the text after the last separator of its path.
// A path ending in the separator has an empty name; a path without any
// separator has no name at all, so whoever shows it keeps what it had.
std::optional<QString> bareName(QStringView path, QChar separator = nativeSeparator());
