// The program entry KRVTechn: starts the base services and, as the program grows, the technology editor.
#include "c_label.h"
#include "d_Common.h"
#include "d_archive.h"
#include "d_baseinit.h"
#include "d_instance.h"
#include "d_syst.h"
#include "f_pswrd.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InitBaseServices(QCoreApplication::applicationFilePath());

    InstanceSuffix = argc > 1 ? TrimStr(QString::fromLocal8Bit(argv[1])) : QString();
    const QString TechInstanceName = QStringLiteral("KRVTECH") + InstanceSuffix;
    if (CheckSingleInstance(TechInstanceName) != 0) {
        DoneBaseServices();
        return 0;
    }
    AccessCodeCheck = AskAccessCode;
    new Tkrvlabel(); // releases itself when it closes
    krvlabel->Wait();
    krvlabel->Timer1->setInterval(1500);
    TInstanceServer *published = PublishMainWindow(TechInstanceName);
    krvlabel->Resume();

    // Test hook: KORVANTI_TEST_QUIT_MS keeps the program up for that many milliseconds, so tests can start it
    // twice. Otherwise, until the main window exists, the program ends with its splash.
    bool testRun = false;
    const int quitMs = qEnvironmentVariableIntValue("KORVANTI_TEST_QUIT_MS", &testRun);
    if (testRun) {
        app.setQuitOnLastWindowClosed(false);
        // exit, not quit: quit would ask the windows, and the splash refuses while its timer runs.
        QTimer::singleShot(quitMs, &app, [] { QCoreApplication::exit(0); });
    } else {
        QObject::connect(krvlabel, &QObject::destroyed, &app, &QCoreApplication::quit);
    }
    const int result = app.exec();
    ClosePublishedWindow(published);
    DoneBaseServices();
    return result;
}
