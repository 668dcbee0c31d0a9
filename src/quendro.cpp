#include "Application.h"
#include "Fonts.h"
#include "Trace.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[])
{
    preloadFontConfiguration();
    TApplication application(argc, argv);
    installTrace(application);
    application.CreateForm(Form1);
    application.CreateForm(AboutBox);
    return application.Run();
}
