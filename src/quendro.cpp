#include "Application.h"
#include "Trace.h"
#include "Unit1.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    installTrace(application);
    application.CreateForm(Form1);
    return application.Run();
}
