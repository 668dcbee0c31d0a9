#pragma once

#include <QTextEdit>

// A multi-line box of plain text in the manner of the classic edit control:
// a narrow margin, lines wrapped at its width at spaces (a word too long for
// a line is broken anywhere), and Enter kept for itself even when read-only, so it
// never reaches the window's default button.
class TMemo : public QTextEdit
{
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
