#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>

void registerFonts()
{
    // Wine's Tahoma, kept outside fontconfig's folders, has the shapes and
    // widths of the classic dialog face and stays sharp at any scale.
    const QString dir = QStringLiteral(QUENDRO_WINE_FONT_DIR "/");
    QFontDatabase::addApplicationFont(dir + QStringLiteral("tahoma.ttf"));
    QFontDatabase::addApplicationFont(dir + QStringLiteral("tahomabd.ttf"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"));
    // Liberation Serif has the metrics of Times New Roman.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
}
