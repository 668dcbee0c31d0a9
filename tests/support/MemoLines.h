#pragma once

#include <QStringList>

class QTextDocument;

// The lines of a laid-out document as they show, one string a line, without
// the spaces a line may break after.
QStringList shownLines(const QTextDocument* document);

// The lines the info box's memo shows in the dialog face at 8 points, in a
// text width of designedMemoTextWidth (tests/data/memo-lines.txt): wherever
// the program runs, given that width, its memo breaks its lines there.
QStringList designedMemoLines();

// The memo's text width on Linux. On Windows the memo's own is what the
// system's scroll bar leaves of it.
constexpr int designedMemoTextWidth = 321;

// Where two lists of lines first differ ("line 12: ..."), or an empty string
// where they are the same.
QString firstDifference(const QStringList& shown, const QStringList& designed);
