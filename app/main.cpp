#include "Application.h"
#include "Main.h"
#include "ProgramDirectory.h"

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    setUpApplication(application);
    TfmMain window(programDirectory());
    window.show();
    return application.exec();
}
