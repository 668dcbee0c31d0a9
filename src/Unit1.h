#pragma once

#include "ui_Unit1.h"

#include <QWidget>

// The main window: choose a file, see its full path and its bare name.
class TForm1 : public QWidget, public Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void OpenDialog1CanClose(QObject* Sender, bool& CanClose);
};

extern TForm1* Form1;
