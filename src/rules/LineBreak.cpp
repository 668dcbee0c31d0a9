#include "LineBreak.h"

qsizetype lineLength(QStringView rest, qsizetype fits)
{
    if (fits >= rest.size())
        return rest.size();
    if (fits <= 0)
        return 0;
    const auto isSpace = [rest](qsizetype at) { return rest.at(at).isSpace(); };
    // Between words, or inside the spaces after one: those spaces stay.
    if (isSpace(fits - 1) || isSpace(fits)) {
        qsizetype end = fits;
        while (end < rest.size() && isSpace(end))
            ++end;
        return end;
    }
    // Inside a word: the line ends before it, unless it starts the line.
    qsizetype wordStart = fits;
    while (wordStart > 0 && !isSpace(wordStart - 1))
        --wordStart;
    return wordStart > 0 ? wordStart : fits;
}
