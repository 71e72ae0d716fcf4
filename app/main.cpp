// The program entry KRVTechn: starts the base services and, as the program grows, the technology editor.
#include "d_baseinit.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InitBaseServices(QCoreApplication::applicationFilePath());
    const int result = 0;
    DoneBaseServices();
    return result;
}
