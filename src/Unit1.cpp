#include "Unit1.h"

#include "PathName.h"
#include "Unit2.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
}

void TForm1::Button1Click()
{
    OpenDialog1->Execute();
}

void TForm1::OpenDialog1CanClose(QObject*, bool&)
{
    Edit1->setText(OpenDialog1->FileName());
    if (const auto name = bareName(OpenDialog1->FileName()))
        Edit2->setText(*name);
}

void TForm1::Button2Click()
{
    close();
}

void TForm1::Button3Click()
{
    AboutBox->show();
    AboutBox->raise();
    AboutBox->activateWindow();
}
