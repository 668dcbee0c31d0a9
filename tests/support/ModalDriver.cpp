#include "ModalDriver.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

ModalDriver::ModalDriver()
{
    qApp->installEventFilter(this);
}

ModalDriver::~ModalDriver()
{
    qApp->removeEventFilter(this);
}

void ModalDriver::onNext(const char* className, Action action)
{
    m_pending.push_back({className, std::move(action)});
}

bool ModalDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && !m_pending.empty() && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal() &&
            widget->inherits(m_pending.front().className)) {
            Action action = std::move(m_pending.front().action);
            m_pending.erase(m_pending.begin());
            // Queued, so the window has finished showing and its loop runs.
            QPointer<QWidget> target = widget;
            QTimer::singleShot(0, widget, [target, action] {
                if (target)
                    action(target);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
