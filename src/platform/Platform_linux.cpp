#include "Platform.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QList>
#include <QString>

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <future>
#include <mutex>
#include <system_error>

namespace {

// Wine's Tahoma, kept outside fontconfig's folders, has the shapes and widths
// of the classic dialog face and stays sharp at any scale. Rather than a
// substitution, which Qt reaches only after it has asked fontconfig for a
// whole list of fall-backs for the missing family, the faces are added under
// both names: a scan-time rule appends "MS Sans Serif" to their family list,
// so the family is found at once. Nothing here needs the application object.
//
// The configuration the faces go into is held for good: when a platform
// plugin fails to start (a Wayland display that is gone, say), Qt destroys
// fontconfig's current configuration and tries the next plugin, perhaps while
// the helper thread is adding the faces. With a reference of our own the
// configuration stays, faces and all, for the plugin Qt settles on. (So it
// outlives Qt's own reference and stays to the end; LeakSanitizer cannot
// follow fontconfig's offsets from it to the faces' data, and is told so.)
FcConfig* heldConfig = nullptr;

void addDialogFaces()
{
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler keptToTheEnd;
#endif
    static constexpr char rule[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="scan">
    <test name="family"><string>Tahoma</string></test>
    <test name="file" compare="contains"><string>)" QUENDRO_WINE_FONT_DIR R"(/</string></test>
    <edit name="family" mode="append_last"><string>MS Sans Serif</string></edit>
  </match>
</fontconfig>
)";
    FcConfig* config = heldConfig = FcConfigReference(nullptr);
    if (!config)
        return;
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rule), FcFalse);
    for (const char* face : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QByteArray file = QByteArrayLiteral(QUENDRO_WINE_FONT_DIR "/") + face;
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.constData()));
    }
}

std::once_flag& facesAdded()
{
    static std::once_flag added;
    return added;
}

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
        preloading() =
            std::async(std::launch::async, [] { std::call_once(facesAdded(), addDialogFaces); });
    } catch (const std::system_error&) {
        // No thread to spare: registerFonts() does it all.
    }
}

void registerFonts()
{
    if (preloading().valid())
        preloading().get();
    std::call_once(facesAdded(), addDialogFaces);
    // Liberation Serif has the metrics of Times New Roman.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}

// A Linux launcher has no way to ask for a window state.
Qt::WindowState requestedStartState()
{
    return Qt::WindowNoState;
}

// GNOME's dialog and the portal's, given Qt's default, show an "All Files"
// list; given none they show none. Qt's own dialog lists every file either
// way, and the program hides its type row (vcl/OpenDialogSetup.h).
bool openDialogWithoutTypes()
{
    return true;
}

FileKind fileKindOfMode(unsigned int mode)
{
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISREG(mode))
        return FileKind::File;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISFIFO(mode))
        return FileKind::Pipe;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

// Folders, files and links are told from the status info holds: the Open
// dialog's list read it for each entry as it listed the folder, so nothing is
// asked of the system again, which for a folder of 100,000 entries took half
// a second of the window's thread. Only an entry that is none of those is
// looked at once more, for what kind of special file it is.
FileKind fileKind(const QFileInfo& info)
{
    if (info.isSymLink()) {
        if (!info.exists())
            return FileKind::BrokenLink;
        return info.isDir()    ? FileKind::LinkToFolder
               : info.isFile() ? FileKind::LinkToFile
                               : FileKind::LinkToOther;
    }
    if (info.isDir())
        return FileKind::Folder;
    if (info.isFile())
        return FileKind::File;
    struct stat entry = {};
    if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &entry) != 0)
        return FileKind::Missing;
    return fileKindOfMode(entry.st_mode);
}

namespace {

// The value of a Qt option given as "-name value" (or "--name value"); the
// last one counts, as for Qt.
QByteArray optionValue(int argc, const char* const* argv, QByteArrayView option)
{
    QByteArray value;
    for (int i = 1; i + 1 < argc; ++i) {
        QByteArrayView arg(argv[i]);
        if (arg.startsWith("--"))
            arg = arg.sliced(1);
        if (arg == option)
            value = argv[++i];
    }
    return value;
}

// The platform plugins Qt tries, in its order.
QList<QByteArray> requestedPlatforms(int argc, const char* const* argv)
{
    QByteArray names = optionValue(argc, argv, "-platform");
    if (names.isEmpty())
        names = qgetenv("QT_QPA_PLATFORM");
    if (names.isEmpty()) {
        const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                             qgetenv("XDG_SESSION_TYPE") == "wayland";
        names = wayland ? "wayland;xcb" : "xcb";
    }
    return names.split(';');
}

bool platformReachable(const QByteArray& platform, const QByteArray& xDisplayOption)
{
    // A name may carry arguments: "xcb:...".
    const qsizetype colon = platform.indexOf(':');
    const QByteArray name = colon < 0 ? platform : platform.first(colon);
    if (name.startsWith("xcb"))
        return !xDisplayOption.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY");
    if (name.startsWith("wayland")) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            return true;
        // Without WAYLAND_DISPLAY a Wayland client connects to wayland-0.
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        return !runtime.isEmpty() && QFileInfo::exists(QFile::decodeName(runtime + "/wayland-0"));
    }
    return true;
}

} // namespace

bool windowSystemReachable(int argc, const char* const* argv)
{
    const QByteArray xDisplayOption = optionValue(argc, argv, "-display");
    const QList<QByteArray> platforms = requestedPlatforms(argc, argv);
    return std::any_of(platforms.cbegin(), platforms.cend(), [&](const QByteArray& platform) {
        return platformReachable(platform, xDisplayOption);
    });
}
