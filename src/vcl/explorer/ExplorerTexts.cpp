/*
 * Looks a text up by its English source, first in a built-in table when the default locale is
 * Italian, then in the translators installed in the application.
 */
#include "ExplorerTexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstring>

namespace {

struct Italian
{
    const char* source;
    const char* text;
};

// Sources are compared byte for byte, ampersand included, so "Open" and "&Open" need an entry
// each.
const Italian italian[] = {
    {"Open", "Apri"},
    {"&Open", "&Apri"},
    {"Cancel", "Annulla"},
    {"Look in:", "&Cerca in:"},
    {"File &name:", "&Nome file:"},
    {"Back", "Indietro"},
    {"Forward", "Avanti"},
    {"Parent Directory", "Livello superiore"},
    {"List View", "Elenco"},
    {"Detail View", "Dettagli"},
    {"Name", "Nome"},
    {"Size", "Dimensione"},
    {"Type", "Tipo"},
    {"Date Modified", "Ultima modifica"},
};

} // namespace

QString explorerText(const char* source)
{
    if (QLocale().language() == QLocale::Italian) {
        for (const Italian& word : italian)
            if (std::strcmp(word.source, source) == 0)
                return QString::fromUtf8(word.text);
    }
    // Qt's buttons take their "Cancel" from the platform's texts.
    const char* context = std::strcmp(source, "Cancel") == 0 ? "QPlatformTheme" : "QFileDialog";
    // Italian texts absent from the table come here too; with no translation found, translate()
    // returns the source itself.
    return QCoreApplication::translate(context, source);
}
