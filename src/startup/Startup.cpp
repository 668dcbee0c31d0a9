#include "Startup.h"

#include "ProgramIcon.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void prepareApplication(QApplication& application)
{
    application.setApplicationName(QStringLiteral("Quendro"));
    application.setApplicationVersion(QStringLiteral(QUENDRO_VERSION));
    // The desktop matches the windows to the launcher entry and icon by this id.
    application.setDesktopFileName(QStringLiteral(QUENDRO_APP_ID));
    application.setWindowIcon(programIcon());
    registerFonts();

    auto* qtTexts = new QTranslator(&application);
    if (qtTexts->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(qtTexts);
}
