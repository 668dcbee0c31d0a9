#pragma once

#include "textanimator/TextAnimation.h"

#include <QList>

// One reading of every letter of a caption's animation, first letter first.
template <typename Value>
QList<Value> perLetter(const TextAnimation& animation, Value (TextAnimation::*reading)(int) const)
{
    QList<Value> values;
    for (int letter = 0; letter < animation.letterCount(); ++letter)
        values.append((animation.*reading)(letter));
    return values;
}

inline QList<int> growths(const TextAnimation& animation)
{
    return perLetter(animation, &TextAnimation::growth);
}

inline QList<bool> directions(const TextAnimation& animation)
{
    return perLetter(animation, &TextAnimation::growing);
}

inline QList<int> colorSteps(const TextAnimation& animation)
{
    return perLetter(animation, &TextAnimation::colorStep);
}
