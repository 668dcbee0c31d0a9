#include "Unit1.h"

#include "Unit2.h"
#include "rules/PathName.h"
#include "vcl/Application.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
}

void TForm1::Button1Click()
{
    handled([this] { OpenDialog1->Execute(); });
}

// Runs inside the dialog's confirmation, which TOpenDialog already guards.
void TForm1::OpenDialog1CanClose(QObject*, bool&)
{
    Edit1->setText(OpenDialog1->FileName());
    if (const auto name = bareName(OpenDialog1->FileName()))
        Edit2->setText(*name);
}

void TForm1::Button2Click()
{
    handled([this] { close(); });
}

void TForm1::Button3Click()
{
    handled([] {
        AboutBox->show();
        AboutBox->raise();
        AboutBox->activateWindow();
    });
}
