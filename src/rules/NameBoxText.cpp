#include "NameBoxText.h"

NameBoxReading nameBoxReading(QStringView typed)
{
    if (!typed.contains(u'"'))
        return NameBoxReading::AsTheDialogReadsIt;
    const bool oneQuotedName = typed.size() > 2 && typed.startsWith(u'"') && typed.endsWith(u'"') &&
                               typed.count(u'"') == 2;
    return oneQuotedName ? NameBoxReading::LiterallyIfItNamesAnEntry : NameBoxReading::Literally;
}
