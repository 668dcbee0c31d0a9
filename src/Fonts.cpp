#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>

#include <fontconfig/fontconfig.h>

#include <future>
#include <system_error>

namespace {

// A future from std::async waits for its thread when destroyed: the program
// never ends with the reading still going on.
std::future<void>& preloading()
{
    static std::future<void> reading;
    return reading;
}

} // namespace

void preloadFontConfiguration()
{
    try {
        preloading() = std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the configuration is read when first needed.
    }
}

void registerFonts()
{
    if (preloading().valid())
        preloading().get();
    // Wine's Tahoma, kept outside fontconfig's folders, has the shapes and
    // widths of the classic dialog face and stays sharp at any scale.
    const QString dir = QStringLiteral(QUENDRO_WINE_FONT_DIR "/");
    QFontDatabase::addApplicationFont(dir + QStringLiteral("tahoma.ttf"));
    QFontDatabase::addApplicationFont(dir + QStringLiteral("tahomabd.ttf"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"));
    // Liberation Serif has the metrics of Times New Roman.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
}
