#include "FormUnderTest.h"

#include "FileDialogKeys.h"
#include "ModalDriver.h"
#include "vcl/SettledFrames.h"

#include <QApplication>
#include <QTest>

FormUnderTest::FormUnderTest() = default;

FormUnderTest::~FormUnderTest() = default;

bool FormUnderTest::start()
{
    finish();
    // Made here rather than with the fixture: it needs the application's event loop.
    if (!m_watchdog)
        m_watchdog = std::make_unique<Watchdog>();
    m_form = std::make_unique<TForm1>();
    QObject::connect(m_form->OpenDialog1, &TOpenDialog::CanClose, m_form.get(),
                     [this] { ++m_confirmations; });
    m_form->show();
    return QTest::qWaitForWindowExposed(m_form.get());
}

void FormUnderTest::finish()
{
    // As the program's own windows close: hidden after their last frame was
    // shown, not while it may still be on its way (SettledFrames.h).
    hideSettled(m_form.get());
    m_form.reset();
    m_confirmations = 0;
}

void FormUnderTest::choose(const QByteArray& what, const std::function<void(QWidget*)>& inDialog)
{
    QVERIFY2(m_form, "the form has not been started");
    const Watchdog::Armed armed(*m_watchdog, what);
    ModalDriver driver;
    driver.onNext(FileDialogKeys::dialogClass, FileDialogKeys::closingAfter(inDialog));
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    // The click returns once the modal dialog has closed.
    QVERIFY(driver.done());
    QVERIFY(!QApplication::activeModalWidget());
    // Nothing of the dialog outlives it, such as the name box's completion list.
    QVERIFY(!QApplication::activePopupWidget());
}

void FormUnderTest::chooseTyped(const QString& path)
{
    choose("choosing " + path.toUtf8(),
           [path](QWidget* dialog) { FileDialogKeys::typeNameAndConfirm(dialog, path); });
}
