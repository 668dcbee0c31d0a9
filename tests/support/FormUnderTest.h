#pragma once

#include "Unit1.h"
#include "Watchdog.h"

#include <QByteArray>
#include <functional>
#include <memory>

// The main window as a case meets it: made and shown for the case, its Open
// dialog's confirmations counted, and "Scegli file" pressed with an action
// that runs inside the dialog. A watchdog turns a hang inside the dialog into
// a failure.
//
//     FormUnderTest m_form;
//     void init() { QVERIFY(m_form.start()); }
//     void cleanup() { m_form.finish(); }
//     ... m_form.chooseTyped(path); QCOMPARE(m_form->Edit1->text(), path);
class FormUnderTest
{
public:
    FormUnderTest();
    ~FormUnderTest();
    FormUnderTest(const FormUnderTest&) = delete;
    FormUnderTest& operator=(const FormUnderTest&) = delete;

    // Makes a fresh window and shows it; false if it did not show.
    [[nodiscard]] bool start();
    void finish();

    TForm1* form() const { return m_form.get(); }
    TForm1* operator->() const { return m_form.get(); }

    // How many choices the Open dialog has put to the window (CanClose).
    int confirmations() const { return m_confirmations; }

    // Presses "Scegli file" and runs inDialog inside the dialog; if the
    // action stops short, as a failed check does, the dialog is closed after
    // it. Returns once the dialog has closed, checking that nothing of it is
    // left (no modal window, no completion list). `what` names the choice
    // should it hang.
    void choose(const QByteArray& what, const std::function<void(QWidget*)>& inDialog);
    void choose(const std::function<void(QWidget*)>& inDialog) { choose("choosing", inDialog); }
    // Chooses by typing the path into the name box and pressing Enter.
    void chooseTyped(const QString& path);

private:
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<Watchdog> m_watchdog;
    int m_confirmations = 0;
};
