#pragma once

#include <QStringView>

// How many characters of `rest`, a paragraph's text from a line's start to
// its end, that line of the memo holds when the first `fits` of them fit in
// its width, as the classic edit control wraps text: a line breaks at a
// space, after the spaces that follow its last word (they hang past the
// edge, unseen). A word stays whole ("e-mail", "C++", "18/10/2000") and moves
// to the next line, unless it alone is wider than the line, where it is
// broken after the last letter that fits. When all of rest fits, the line
// holds all of it.
qsizetype lineLength(QStringView rest, qsizetype fits);
