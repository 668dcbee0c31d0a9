#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// Drives modal windows from inside their own event loop: when a modal window
// of the awaited type is shown, the queued action runs on it.
class ModalDriver : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void(QWidget*)>;

    ModalDriver();
    ~ModalDriver() override;

    // Runs action on the next shown modal window that inherits className.
    void onNext(const char* className, Action action);

    // True once every queued action has run.
    bool done() const { return m_pending.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pending
    {
        const char* className;
        Action action;
    };
    std::vector<Pending> m_pending;
};
