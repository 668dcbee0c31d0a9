#include "Activation.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

bool compositorPlacesAndActivates()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool activate(QWidget* window)
{
    if (compositorPlacesAndActivates()) {
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        QApplication::setActiveWindow(window);
        return window->isActiveWindow();
    }
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
