#include "Unit1.h"
#include "Unit2.h"
#include "platform/Platform.h"
#include "startup/Display.h"
#include "startup/Startup.h"
#include "startup/Trace.h"
#include "vcl/Application.h"

int main(int argc, char* argv[])
{
    requireDisplay(argc, argv);
    preloadFontConfiguration();
    TApplication application(argc, argv);
    prepareApplication(application);
    installTrace(application);
    application.createForm(Form1);
    application.createForm(AboutBox);
    return application.run();
}
