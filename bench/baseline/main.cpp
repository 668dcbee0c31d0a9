// The benchmark's yardstick: a bare Qt Widgets program of the main window's
// shape (529 x 175 client area, 3 push buttons, 2 read-only line edits,
// 2 labels, a frame) with no logic, centred on the screen like the program.
// With --dialog its first button opens a bare QFileDialog, kept between
// openings, so the Open dialog can be timed against Qt's own.
#include "startup/Trace.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    installTrace(application);
    const bool withDialog = application.arguments().contains(QStringLiteral("--dialog"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.resize(529, 175);

    auto* frame = new QFrame(&window);
    frame->setGeometry(8, 40, 513, 58);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    (new QLabel(QStringLiteral("Percorso completo"), &window))->setGeometry(208, 46, 88, 13);
    (new QLabel(QStringLiteral("Quendro"), &window))->setGeometry(146, 116, 47, 13);
    auto* choose = new QPushButton(QStringLiteral("Scegli file"), &window);
    choose->setGeometry(130, 6, 75, 25);
    (new QPushButton(QStringLiteral("CHIUDI"), &window))->setGeometry(420, 138, 75, 25);
    (new QPushButton(QStringLiteral("INFO"), &window))->setGeometry(420, 108, 75, 25);
    for (const QRect& r : {QRect(16, 64, 497, 24), QRect(40, 136, 281, 24)}) {
        auto* edit = new QLineEdit(QStringLiteral("-"), &window);
        edit->setGeometry(r);
        edit->setReadOnly(true);
    }

    QFileDialog* dialog = nullptr;
    if (withDialog)
        QObject::connect(choose, &QPushButton::clicked, &window, [&] {
            if (!dialog)
                dialog = new QFileDialog(&window);
            dialog->exec();
        });

    if (QScreen* screen = window.screen())
        window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                        screen->availableGeometry())
                        .topLeft());
    window.show();
    return application.exec();
}
