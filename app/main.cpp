// The program entry KRVTechn: starts the base services and, as the program grows, the technology editor.
#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return 0;
}
