// The program entry KRVTechn: the base services, the single-instance start and the splash, then the
// technology editor's main window, its message loop and the shut-down in order.
#include "Dt_Form.h"
#include "Frrx.h"
#include "c_label.h"
#include "d_Common.h"
#include "d_archive.h"
#include "d_baseinit.h"
#include "d_instance.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "dl_windows.h"
#include "dt_root.h"
#include "dt_start.h"
#include "dt_windows.h"
#include "ex_init.h"
#include "f_pswrd.h"
#include "f_settime.h"
#include "p_instance.h"
#include "pl_init.h"
#include "test_steps.h"
#include "v_install.h"

#include <QApplication>
#include <QFile>
#include <QTextEdit>
#include <QTimer>

namespace
{

// Test hook: with KORVANTI_TEST_REPORT naming a file, the program writes there, as it ends, the main
// window's caption, the number of lines of the open technology and the text of its view.
void WriteTestReport()
{
    const QString path = qEnvironmentVariable("KORVANTI_TEST_REPORT");
    if (path.isEmpty() || !dtech || !CurOps)
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write((dtech->windowTitle() + QStringLiteral("\n") + QString::number(CurOps->NumberOpers) +
                 QStringLiteral("\n") + dtech->MainTech->toPlainText())
                    .toUtf8());
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt looks into the session's runtime folder while it starts and warns when there is none; the private
    // folder that the instance lock falls back to serves it as well.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(InstanceRuntimeDir()));
    QApplication app(argc, argv);
    StartTestSteps(&app);
    InitBaseServices(QCoreApplication::applicationFilePath());
    OpenTechMsgFile();
    InitPlotServices();

    // The suffix names the autosave file and the instance: anything but a plain name is refused.
    if (!SetInstanceSuffix(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString())) {
        DoneBaseServices();
        return 1;
    }
    if (CheckSingleInstance(TechInstanceName) != 0) {
        DoneBaseServices();
        return 0;
    }
    // Told by the program that runs, not by a start that only wakes it.
    NameDamagedSettings();
    AccessCodeCheck = AskAccessCode;
    new Tkrvlabel(); // releases itself when it closes; the main window's creation lets it go
    krvlabel->Wait();
    krvlabel->Timer1->setInterval(1500);

    StartTechRecords();
    AllocTechDocument();
    ClearMashData(CurMach);
    ClearMashData(CurAddMach);
    SetOutputDefaults();
    QApplication::setApplicationDisplayName(TechMsg(QStringLiteral("T004"), QStringLiteral("Технология")));

    InstallEditorWindows();
    InstallReportWindows();
    InstallLabourWindows();
    InstallViewWindows();
    InstallExchangeServices();
    auto *mainWindow = new TdTech();
    SetTime = new TSetTime(mainWindow);
    if (TechWindows.CreateOpDivOP)
        TechWindows.CreateOpDivOP();
    TInstanceServer *published = PublishMainWindow(TechInstanceName);
    // A later start hands over only to a program the user can see; one that shows nothing is no program to
    // hand over to.
    if (published)
        published->SetWindowShown([mainWindow] { return mainWindow->isVisible(); });
    InstallTechShutdownHook();
    // The program ends with its last window. The splash takes no part in that count, but while its timer runs
    // it would refuse the close that ending the program asks of every window, and the program would stay on
    // with nothing on screen.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, [] {
        if (krvlabel)
            krvlabel->Finish();
    });
    mainWindow->show();

    // Test hook: KORVANTI_TEST_QUIT_MS ends the loop after that many milliseconds, as if the window had been
    // closed without a change, so tests can start the program and see it come up.
    bool testRun = false;
    const int quitMs = qEnvironmentVariableIntValue("KORVANTI_TEST_QUIT_MS", &testRun);
    if (testRun) {
        app.setQuitOnLastWindowClosed(false);
        // exit, not quit: quit would ask the windows, and the splash refuses while its timer runs.
        QTimer::singleShot(quitMs, &app, [] {
            WriteTestReport();
            QCoreApplication::exit(0);
        });
    }
    const int result = app.exec();

    ShutdownHook = nullptr;
    ClosePublishedWindow(published);
    delete mainWindow; // writes the window's place
    SetTime = nullptr;
    FreeTechDocument();
    EndTechRecords();
    if (krvlabel)
        delete krvlabel;
    DoneBaseServices();
    return result;
}
