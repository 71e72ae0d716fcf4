// The output-to-plotter and plot queue dialogs as the program wires them at start-up: with the plot engine,
// the plotting settings dialog and the plotter chooser.
#include "wired_dialog_fixture.h"

#include "control_states.h"

#include "cplt_f3.h"
#include "cplt_f4.h"
#include "d_unicod.h"
#include "f_pltque.h"
#include "pl_entry.h"
#include "pl_init.h"
#include "pl_writer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointF>
#include <QPushButton>
#include <QRectF>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// The pen positions of an HP-GL output, mm.
std::vector<QPointF> PenPositions(const QByteArray &hpgl)
{
    std::vector<QPointF> points;
    for (const QByteArray &command : hpgl.split(';')) {
        const QByteArray c = command.trimmed();
        if (!c.startsWith("PA ") && !c.startsWith("PD") && !c.startsWith("PU"))
            continue;
        const QList<QByteArray> xy = c.mid(2).trimmed().split(',');
        if (xy.size() == 2)
            points.emplace_back(xy[0].toDouble() / 40, xy[1].toDouble() / 40);
    }
    return points;
}

TEST_F(WiredPlotDialogTest, FilePlotsTheGradesThroughTheEngineAndLogsThePlot)
{
    // TINY3 without its rectangle: the triangle and the half piece, one size.
    OpenTiny();
    bool clones = false;
    t->ADDelDet(1, clones);
    ASSERT_EQ(buf->md.ndet, 2);
    RegIni->WriteBool(u"setup"_s, u"lockplot#1"_s, true);
    RegIni->WriteString(u"setup"_s, u"plotprotocol"_s, Home() + u"second.tmp"_s);
    PlotCutSizeIndex = 3;
    Tfpltlon &d = OpenGrades();
    EXPECT_EQ(PlotCutSizeIndex, 1) << "a grades job cuts its first size";
    ASSERT_TRUE(d.pg);
    const plotgrade grades = *d.pg;
    ASSERT_EQ(grades.ndt, 2);
    const float length = PlotPicLength, width = PlotPicWidth;
    auto *file = Control<QPushButton>(&d, "FileBtn");
    ASSERT_TRUE(file->isEnabled());

    QDir().mkpath(Home() + u"out"_s);
    Dialogs().ExpectFile(Home() + u"out/TINY3.plt"_s);
    file->click();
    EXPECT_EQ(d.result(), mrCancel);
    ASSERT_EQ(PlotOutputFile, Home() + u"out/TINY3.plt"_s);
    const QByteArray out = Bytes(PlotOutputFile);
    ASSERT_TRUE(out.startsWith("IN;")) << out.left(40).toStdString();
    // Every stroke stays on the picture, and each nest is drawn where the job laid it out.
    const std::vector<QPointF> points = PenPositions(out);
    ASSERT_FALSE(points.empty());
    for (const QPointF &p : points) {
        EXPECT_GE(p.x(), 0);
        EXPECT_LE(p.x(), length);
        EXPECT_GE(p.y(), 0);
        EXPECT_LE(p.y(), width);
    }
    for (int32_t k = 1; k <= grades.ndt; ++k) {
        SCOPED_TRACE(grades.d[size_t(k)].detname.toStdString());
        const pltgradedet &g = grades.d[size_t(k)];
        const QRectF nest(PlotMarginX() + g.xp - (g.xa - g.xi) / 2 - 1,
                          PlotMarginY() + g.yp - (g.ya - g.yi) / 2 - 1, g.xa - g.xi + 2, g.ya - g.yi + 2);
        EXPECT_TRUE(
            std::any_of(points.begin(), points.end(), [&](const QPointF &p) { return nest.contains(p); }));
    }
    quex queue;
    LoadPlotQueue(1, queue);
    EXPECT_EQ(queue.nque, 0) << "a plot at once passes the queue by";

    // Event 1, then event 5 with the job, its output file and one comment line per size.
    QFile log(Work() + u"plot.log"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    QStringList lines;
    for (const QByteArray &line : logged.split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(HexCodesToWide(line.trimmed(), true));
    ASSERT_EQ(lines.size(), 3 + grades.sz) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(u">! "_s));
    EXPECT_TRUE(lines[1].contains(u"File: "_s));
    EXPECT_TRUE(lines[2].contains(u"grades : TINY3"_s));
    EXPECT_TRUE(lines[2].endsWith(u" -> "_s + PlotOutputFile));
    EXPECT_EQ(Bytes(Home() + u"second.tmp"_s), logged);
    d.EndPlotMod(mrCancel);
}

TEST_F(WiredPlotDialogTest, TheSettingsButtonOpensThePiecesPageAndOkRebuildsThePreview)
{
    OpenTiny();
    MakePlotPreview = [](QWidget *) { return std::make_unique<CountingPreview>(); };
    // The plotter's output folder exists, so that OK of the settings stores without asking.
    QDir().mkpath(Home() + u"out"_s);
    Tfpltlon &d = OpenGrades();
    auto *settings = Control<QToolButton>(&d, "ToolButton4");
    ASSERT_TRUE(settings->isEnabled());
    struct Case {
        const char *button; // of the pieces page
        bool rebuilt;
    };
    for (const Case c : {Case{"Button11", false}, Case{"Button3", true}}) {
        SCOPED_TRACE(c.button);
        QString page;
        WhenModal([&page, &c](QWidget *modal) {
            page = modal->findChild<QTabWidget *>()->currentWidget()->objectName();
            modal->findChild<QPushButton *>(QString::fromLatin1(c.button))->click();
        });
        const int fits = CountingPreview::fits;
        settings->click();
        EXPECT_EQ(page, u"TabDet"_s);
        EXPECT_EQ(CountingPreview::fits > fits, c.rebuilt);
    }
    d.EndPlotMod(mrCancel);
}

// A first start's plotter (an HP-GL file, its sheet sized to each plot, no output folder yet): the output
// dialog looked at and cancelled, its plotting settings closed by OK, Cancel or Esc without an edit, leave
// every file of the home as it was and ask about no folder. A folder typed into the settings is offered to be
// made at their OK; the output folder is asked about when "Файл" plots into it.
TEST_F(WiredPlotDialogTest, UntouchedSettingsChangeNoFileAndAFolderIsAskedForWhenAPlotGoesThere)
{
    RegIni->EraseSection(u"plotters"_s);
    for (int32_t n = 1; n <= 4; ++n) {
        RegIni->EraseSection(PlotterSectionName(n));
        RegIni->EraseSection(PlotterPropSectionName(n));
    }
    ASSERT_TRUE(SetUpFirstPlotter());
    const QString output = Work() + u"PLTFILES"_s;
    ASSERT_FALSE(QFileInfo::exists(output));
    OpenTiny();
    const auto before = FilesBelow(Home());
    Tfpltlon &d = OpenGrades();
    auto *settings = Control<QToolButton>(&d, "ToolButton4");
    // The pieces page's OK and Cancel, and Esc.
    const std::function<void(QWidget *)> closes[] = {
        [](QWidget *modal) { modal->findChild<QPushButton *>(u"Button3"_s)->click(); },
        [](QWidget *modal) { modal->findChild<QPushButton *>(u"Button11"_s)->click(); },
        [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); },
    };
    for (const auto &close : closes) {
        WhenModal(close);
        settings->click();
    }
    d.EndPlotMod(mrCancel);
    EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList());
    EXPECT_FALSE(QFileInfo::exists(output));

    // A folder of the user's own typed into the settings: asked about at their OK, No leaves it unmade.
    const QString typed = Home() + u"typed/"_s;
    delete dialog;
    Tfpltlon &again = OpenGrades();
    WhenModal([this, &typed](QWidget *modal) {
        modal->findChild<QLineEdit *>(u"Edit26"_s)->setText(typed);
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"typed"_s);
        modal->findChild<QPushButton *>(u"Button3"_s)->click();
    });
    Control<QToolButton>(&again, "ToolButton4")->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(RegIni->ReadString(PlotterPropSectionName(1), u"PlotFolder"_s, QString()), typed);
    EXPECT_FALSE(QFileInfo::exists(typed));

    // "Файл" into it without a file dialog: the folder is asked about now, and Yes makes it for the plot.
    RegIni->WriteBool(PlotterPropSectionName(1), u"PlotAskFile"_s, false);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"typed"_s);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"TINY3"_s);
    Control<QPushButton>(&again, "FileBtn")->click();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(PlotOutputFile.startsWith(typed)) << PlotOutputFile.toStdString();
    EXPECT_TRUE(QFileInfo::exists(PlotOutputFile));
    again.EndPlotMod(mrCancel);
}

// A queue file that cannot be read: OK of the output dialog names it and asks. No queues nothing, leaves
// every file as it was and the dialog open; Yes in the same showing puts the job after what the file holds,
// which stays byte for byte.
TEST_F(WiredPlotDialogTest, ADamagedQueueIsNamedAndAppendedToOnlyOnYes)
{
    OpenTiny();
    const QString path = PlotQueueFileName(1);
    const QByteArray damaged = "    0  371 COAT\r\n    1  xx\r\n";
    WriteFile(path.mid(Home().size()), damaged);
    EXPECT_TRUE(SendGrades([&](Tfpltlon &d) {
        const auto before = FilesBelow(Home());
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, path);
        Click(d.OkBtn);
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(d.isVisible()) << "No closed the dialog";
        // OK builds the dialog's own temporary job file anew for the boxes as they stand; nothing else
        // changes.
        const QStringList changed =
            ChangedFiles(before, FilesBelow(Home())).filter(QRegularExpression(u"(?<!\\.TMP)$"_s));
        EXPECT_EQ(changed, QStringList());
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, path);
        Click(d.OkBtn);
        EXPECT_FALSE(d.isVisible());
    }));
    Dialogs().CheckAllUsed();
    const QByteArray after = Bytes(path);
    EXPECT_TRUE(after.startsWith(damaged));
    EXPECT_TRUE(after.mid(damaged.size()).contains("TINY3")) << after.toStdString();
}

// Plots made, cancelled and made again across restarts (a new dialog and job counter on the same folders),
// with the files of both folders listed at each step: a job never takes the name of a file that is there, a
// cancelled step leaves every file as it was, and a queued job leaves its file under a name of its own, not a
// temporary one, and no lock file.
TEST_F(WiredPlotDialogTest, PlotsAcrossRestartsLeaveEveryFileThatIsThere)
{
    OpenTiny();
    const QString queue = Folder(1), out = Home() + u"out/"_s;
    QDir().mkpath(out);
    const auto listed = [&] {
        auto files = FilesBelow(queue);
        files.merge(FilesBelow(out));
        return files;
    };
    const auto restart = [this] {
        delete dialog;
        dialog = nullptr;
        PlotJobCounter = 0;
        PlotOutputFile.clear();
    };
    // What other jobs left where this run's first outputs would go: a plot of a model whose output stays in
    // the queue folder, and a folder.
    WriteFile(queue.mid(Home().size()) + u"@@@WPLOT_1.1"_s, "IN;PU;PA 0,0;SP;\r\n");
    QDir().mkpath(queue + u"@@@WPLOT_1.2"_s);
    const QString plot = out + u"TINY3.plt"_s;
    const auto plotTo = [this](const QString &chosen) {
        return [this, chosen](Tfpltlon &d) {
            Dialogs().ExpectFile(chosen);
            Click(d.FileBtn);
            if (d.isVisible())
                Key(d, Qt::Key_Escape);
        };
    };

    auto before = listed();
    SendGrades(plotTo(plot));
    EXPECT_EQ(ChangedFiles(before, listed()), QStringList{plot}) << "the first plot";
    ASSERT_TRUE(Bytes(plot).startsWith("IN;"));

    restart();
    before = listed();
    SendGrades(plotTo(QString()));
    EXPECT_EQ(ChangedFiles(before, listed()), QStringList()) << "the save cancelled after a restart";
    SendGrades(plotTo(plot));
    const QStringList again = ChangedFiles(before, listed());
    EXPECT_TRUE(again.isEmpty() || again == QStringList{plot}) << "the same plot again over its file";
    EXPECT_TRUE(Bytes(plot).startsWith("IN;"));

    // Two jobs queued, with a restart between them.
    QStringList jobs;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        restart();
        before = listed();
        EXPECT_TRUE(SendGrades([](Tfpltlon &d) { Click(d.OkBtn); }));
        QStringList changed = ChangedFiles(before, listed());
        EXPECT_TRUE(changed.removeAll(PlotQueueFileName(1)) == 1) << changed.join(u' ').toStdString();
        ASSERT_EQ(changed.size(), 1) << changed.join(u' ').toStdString();
        const QString job = QFileInfo(changed[0]).fileName();
        EXPECT_TRUE(QRegularExpression(u"^G[0-9A-F]{4}\\.GRD$"_s).match(job).hasMatch()) << job.toStdString();
        jobs << job;
        quex q;
        ASSERT_EQ(LoadPlotQueue(1, q), run);
        EXPECT_EQ(q[run].pltfile, job);
        TDataTextReader text;
        auto grades = std::make_unique<plotgrade>();
        EXPECT_TRUE(ReadGradeFile(queue + job, text, *grades));
        EXPECT_EQ(grades->model, u"TINY3"_s);
    }
    EXPECT_NE(jobs[0], jobs[1]);
    EXPECT_EQ(QDir(queue).entryList({u"*.TMP"_s, u"PLOTQUE.LCK"_s}, QDir::AllEntries), QStringList());
    EXPECT_EQ(Bytes(queue + u"@@@WPLOT_1.1"_s), "IN;PU;PA 0,0;SP;\r\n");
    EXPECT_TRUE(QFileInfo(queue + u"@@@WPLOT_1.2"_s).isDir());
}

TEST_F(WiredPlotDialogTest, ForwardSendsAQueuedJobToTheChosenPlotter)
{
    // The job goes from plotter 1 to plotter 2 with its file.
    OpenTiny();
    Tfpltlon &d = OpenGrades();
    Control<QPushButton>(&d, "OkBtn")->click();
    ASSERT_TRUE(d.EndPlotMod(d.result()));
    quex first;
    LoadPlotQueue(1, first);
    ASSERT_EQ(first.nque, 1);
    const QString job = first[1].pltfile;
    ASSERT_TRUE(QFile::exists(PlotQueueFilePath(1, job)));

    d.BeginPlotMod(*t);
    d.FormShow();
    bool forwardEnabled = false;
    WhenModal([&forwardEnabled](QWidget *queueDialog) {
        Control<QPushButton>(queueDialog, "SelectAllBtn")->click();
        auto *forward = Control<QPushButton>(queueDialog, "ForwardBtn");
        forwardEnabled = forward->isEnabled();
        WhenModal([](QWidget *chooser) {
            Control<QComboBox>(chooser, "ComboBox1")->setCurrentIndex(1);
            Control<QPushButton>(chooser, "Button1")->click();
        });
        forward->click();
        Control<QPushButton>(queueDialog, "CancelBtn")->click();
    });
    Control<QToolButton>(&d, "ToolButton1")->click();
    EXPECT_TRUE(forwardEnabled);
    quex target;
    LoadPlotQueue(2, target);
    ASSERT_EQ(target.nque, 1);
    EXPECT_EQ(target[1].pltfile, job);
    EXPECT_EQ(target[1].name, u"TINY3"_s);
    EXPECT_EQ(Bytes(PlotQueueFilePath(2, job)), Bytes(PlotQueueFilePath(1, job)));
    LoadPlotQueue(1, first);
    EXPECT_EQ(first.nque, 0);
    d.EndPlotMod(mrCancel);
}

// Enter in the output dialog is OK, the default button, whatever was pressed before: "Файл" or "Отмена" in an
// earlier showing, or "Файл" whose save was cancelled in this one. It queues the job and opens no save
// dialog.
TEST_F(WiredPlotDialogTest, EnterQueuesTheJobWhateverWasPressedBefore)
{
    OpenTiny();
    QDir().mkpath(Home() + u"out"_s);
    struct Case {
        const char *name;
        std::function<void(Tfpltlon &)> before;
    };
    const Case cases[] = {
        {"Файл, its file saved",
         [this](Tfpltlon &d) {
             Dialogs().ExpectFile(Home() + u"out/TINY3.plt"_s);
             Click(d.FileBtn);
         }},
        {"Отмена", [](Tfpltlon &d) { Click(d.CancelBtn); }},
        {"Файл, its save cancelled",
         [this](Tfpltlon &d) {
             Dialogs().ExpectFile(QString());
             Click(d.FileBtn);
         }},
    };
    int32_t queued = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Enter in the same showing when the step left the dialog open, else at the next opening.
        size_t saves = 0;
        bool sent = SendGrades([&](Tfpltlon &d) {
            c.before(d);
            saves = Dialogs().FileRequests().size();
            if (d.isVisible())
                Key(d, Qt::Key_Return);
        });
        if (!sent) {
            saves = Dialogs().FileRequests().size();
            sent = SendGrades([](Tfpltlon &d) { Key(d, Qt::Key_Return); });
        }
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(sent);
        EXPECT_EQ(Dialogs().FileRequests().size(), saves) << "Enter opened a save dialog";
        quex q;
        EXPECT_EQ(LoadPlotQueue(1, q), ++queued);
        queued = q.nque;
    }
}

// Every way of leaving a step of the output dialog without going on (Esc, "Отмена", a save dialog or a
// question answered No, the dialogs it opens cancelled) leaves every file of the home as it was: no plot
// output, no job file, no queue entry and no setting.
TEST_F(WiredPlotDialogTest, EveryStepLeftWithoutGoingOnLeavesEveryFileAsItWas)
{
    OpenTiny();
    const QString queueFile = PlotQueueFileName(1);
    struct Case {
        const char *name;
        std::function<void()> setup;
        std::function<void(Tfpltlon &)> act;
    };
    const Case cases[] = {
        {"Esc", [] {}, [](Tfpltlon &d) { Key(d, Qt::Key_Escape); }},
        {"Отмена", [] {}, [](Tfpltlon &d) { Click(d.CancelBtn); }},
        {"the size chooser cancelled, then Esc", [] {},
         [](Tfpltlon &d) {
             WhenModal([](QWidget *sizes) { Click(Control<QPushButton>(sizes, "Button2")); });
             Click(d.Button3);
             Key(d, Qt::Key_Escape);
         }},
        {"the plotting settings cancelled, then Отмена", [] {},
         [](Tfpltlon &d) {
             WhenModal([](QWidget *settings) { Control<QPushButton>(settings, "Button11")->click(); });
             Click(d.ToolButton4);
             Click(d.CancelBtn);
         }},
        {"the plot queue closed, then Esc", [] {},
         [](Tfpltlon &d) {
             WhenModal([](QWidget *queue) { Click(Control<QPushButton>(queue, "CancelBtn")); });
             Click(d.ToolButton1);
             Key(d, Qt::Key_Escape);
         }},
        {"the preview switched on, then Отмена", [] {},
         [](Tfpltlon &d) {
             Click(d.CheckBox1);
             Click(d.CancelBtn);
         }},
        {"Файл with its save dialog cancelled, then Esc", [] {},
         [this](Tfpltlon &d) {
             Dialogs().ExpectFile(QString());
             Click(d.FileBtn);
             EXPECT_TRUE(d.isVisible()) << "a cancelled save goes back to the dialog";
             Key(d, Qt::Key_Escape);
         }},
        {"Файл into a folder not made, then Отмена",
         [this] {
             Prop(1, "PlotAskFile", u"0"_s);
             Prop(1, "PlotFolder", Home() + u"notyet/"_s);
         },
         [this](Tfpltlon &d) {
             Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"notyet"_s);
             Click(d.FileBtn);
             EXPECT_TRUE(d.isVisible());
             Click(d.CancelBtn);
         }},
        // The queue as another program left it, with its lock file.
        {"OK with No to a queue that cannot be read",
         [this, queueFile] {
             WriteFile(queueFile.mid(Home().size()), "    0  371 COAT\r\n    1  xx\r\n");
             WriteFile(PlotQueueLockName(1).mid(Home().size()), QByteArray());
         },
         [this, queueFile](Tfpltlon &d) {
             Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, queueFile);
             Click(d.OkBtn);
             EXPECT_TRUE(d.isVisible()) << "No goes back to the dialog";
             Key(d, Qt::Key_Escape);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        const auto before = FilesBelow(Home());
        EXPECT_FALSE(SendGrades(c.act));
        Dialogs().CheckAllUsed();
        EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList());
    }
}

// A failure while plotting or queueing from the output dialog, its queue dialog or its settings is told in a
// box that names the file or folder the user knows (never the temporary output or a job file's made-up name)
// with the cause in the interface's language; the step stores nothing, and the output dialog stays open where
// the user can mend the cause and try again.
TEST_F(WiredPlotDialogTest, EveryFailureNamesTheFileTheUserKnowsAndWhy)
{
    OpenTiny();
    const QString folder = Folder(1);
    const auto makeFile = [this](const QString &path) {
        QDir(path).removeRecursively();
        WriteFile(path.mid(Home().size()), "x");
    };
    // Every case starts from sound queue folders with their lock files, the spoils of the case before gone.
    const auto mend = [this, folder] {
        for (const QString &f : {Folder(1), Folder(3)}) {
            if (QFileInfo(f.chopped(1)).isFile())
                QFile::remove(f.chopped(1));
            QDir().mkpath(f);
        }
        for (const QString &spoil : {PlotQueueFileName(1), PlotQueueLockName(1), PlotQueueHistoryFileName(1),
                                     folder + u"@@@WPLOT_1.1"_s, Home() + u"conf.plc"_s})
            if (QFileInfo(spoil).isDir())
                QDir(spoil).removeRecursively();
        QFile::remove(Home() + u"afile"_s);
        for (const int32_t n : {1, 3})
            if (!QFileInfo::exists(PlotQueueLockName(n)))
                WriteFile(PlotQueueLockName(n).mid(Home().size()), QByteArray());
        PlotJobCounter = 0;
    };
    // One job in plotter 1's queue, for the queue dialog's commands.
    const auto queueOne = [this] { ASSERT_TRUE(SendGrades([](Tfpltlon &d) { Click(d.OkBtn); })); };
    struct Case {
        const char *name;
        std::function<void()> setup;
        QString known;      // the file or folder the box names
        const char *reason; // the cause's key
        std::function<void(Tfpltlon &)> act;
        int boxes = 1; // told so many times: at opening and at each command that needs what failed
    };
    const Case cases[] = {
        {"a file in the queue folder's place: the opening, Файл, the preview and OK",
         [&] {
             mend();
             makeFile(folder.chopped(1));
         },
         folder, "cmerrnotdir",
         [this, folder](Tfpltlon &d) {
             Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, folder);
             Click(d.FileBtn);
             EXPECT_TRUE(d.isVisible());
             Click(d.CheckBox1);
             ASSERT_TRUE(d.showpic);
             d.PaintBox1->grab();
             Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, folder);
             Click(d.OkBtn);
             EXPECT_TRUE(d.isVisible()) << "OK without a job file to queue";
         },
         3},
        {"a file in the place of the chosen file's folder",
         [&] {
             mend();
             RegIni->WriteInteger(u"plotters"_s, u"PlotFileTypeIdx"_s, 0);
             makeFile(Home() + u"afile"_s);
         },
         Home() + u"afile/TINY3.plt"_s, "cmerrnotdir",
         [this](Tfpltlon &d) {
             Dialogs().ExpectFile(Home() + u"afile/TINY3.plt"_s);
             Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, Home() + u"afile/TINY3.plt"_s);
             Click(d.FileBtn);
             EXPECT_TRUE(d.isVisible());
         }},
        {"a folder in the queue file's place: OK",
         [&] {
             mend();
             QDir().mkpath(PlotQueueFileName(1));
         },
         PlotQueueFileName(1), "cmerrisdir",
         [this](Tfpltlon &d) {
             Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, PlotQueueFileName(1));
             Click(d.OkBtn);
         }},
        {"a folder in the queue file's place: the plot queue",
         [&] {
             mend();
             QDir().mkpath(PlotQueueFileName(1));
         },
         PlotQueueFileName(1), "cmerrisdir",
         [this](Tfpltlon &d) {
             Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, PlotQueueFileName(1));
             WhenModal([](QWidget *queue) { Click(Control<QPushButton>(queue, "CancelBtn")); });
             Click(d.ToolButton1);
         }},
        {"a folder in the queue lock's place: OK",
         [&] {
             mend();
             QFile::remove(PlotQueueLockName(1));
             QDir().mkpath(PlotQueueLockName(1));
         },
         PlotQueueLockName(1), "cmerrisdir",
         [this](Tfpltlon &d) {
             Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, PlotQueueLockName(1));
             Click(d.OkBtn);
         }},
        {"a folder in the finished list's place: a job deleted",
         [&] {
             mend();
             queueOne();
             QDir().mkpath(PlotQueueHistoryFileName(1));
         },
         PlotQueueHistoryFileName(1), "cmerrisdir",
         [this](Tfpltlon &d) {
             WhenModal([this](QWidget *queue) {
                 Click(Control<QPushButton>(queue, "SelectAllBtn"));
                 Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
                 Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, PlotQueueHistoryFileName(1));
                 Click(Control<QPushButton>(queue, "DeleteBtn"));
                 Click(Control<QPushButton>(queue, "CancelBtn"));
             });
             Click(d.ToolButton1);
         }},
        {"a file in the place of the queue folder a job is forwarded to",
         [&] {
             mend();
             makeFile(Folder(3).chopped(1));
         },
         PlotQueueFileName(3), "cmerrnotdir",
         [this](Tfpltlon &d) {
             WhenModal([this](QWidget *queue) {
                 Click(Control<QPushButton>(queue, "SelectAllBtn"));
                 WhenModal([](QWidget *chooser) {
                     Control<QComboBox>(chooser, "ComboBox1")->setCurrentIndex(2);
                     Click(Control<QPushButton>(chooser, "Button1"));
                 });
                 Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, PlotQueueFileName(3));
                 Click(Control<QPushButton>(queue, "ForwardBtn"));
                 Click(Control<QPushButton>(queue, "CancelBtn"));
             });
             Click(d.ToolButton1);
         }},
        {"a folder chosen as the plotter configuration to load",
         [&] {
             mend();
             QDir().mkpath(Home() + u"conf.plc"_s);
         },
         Home() + u"conf.plc"_s, "cmerrisdir",
         [this](Tfpltlon &d) {
             WhenModal([this](QWidget *settings) {
                 Dialogs().ExpectFile(Home() + u"conf.plc"_s);
                 Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, Home() + u"conf.plc"_s);
                 Control<QPushButton>(settings, "BitBtn8")->click();
                 Control<QPushButton>(settings, "Button11")->click();
             });
             Click(d.ToolButton4);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        const auto before = FilesBelow(Home());
        const size_t shown = Dialogs().Boxes().size();
        // A queue folder that cannot hold the job file is told as the dialog opens.
        if (c.boxes > 1)
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, c.known);
        SendGrades(c.act);
        Dialogs().CheckAllUsed();
        const QString why = SubstStr(SysMsg(u"cmerrreason"_s), SysMsg(QLatin1String(c.reason)));
        int told = 0;
        for (size_t i = shown; i < Dialogs().Boxes().size(); ++i) {
            const QString &text = Dialogs().Boxes()[i].text;
            EXPECT_FALSE(text.contains(u"@@@"_s) || text.contains(u".TMP"_s)) << text.toStdString();
            if (text.contains(c.known))
                told += text.contains(u'\n' + why) ? 1 : 0;
        }
        EXPECT_EQ(told, c.boxes) << "boxes naming " << c.known.toStdString() << " with " << why.toStdString();
        EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList());
    }
}

// A job file gone since it was built (another program cleared the queue folder) is built again: "Файл" plots
// the job and OK queues an entry whose file is there, with the preview on as with it off.
TEST_F(WiredPlotDialogTest, AJobFileGoneSinceItWasBuiltIsBuiltAgain)
{
    OpenTiny();
    QDir().mkpath(Home() + u"out"_s);
    RegIni->WriteBool(u"MARKMAIN"_s, u"showpic"_s, true);
    const auto clear = [](Tfpltlon &d) {
        ASSERT_TRUE(d.showpic);
        ASSERT_TRUE(QFile::remove(d.filen));
    };
    Dialogs().ExpectFile(Home() + u"out/TINY3.plt"_s);
    SendGrades([&clear](Tfpltlon &d) {
        clear(d);
        Click(d.FileBtn);
    });
    Dialogs().CheckAllUsed();
    EXPECT_EQ(PlotOutputFile, Home() + u"out/TINY3.plt"_s);
    EXPECT_TRUE(QFileInfo::exists(PlotOutputFile));

    EXPECT_TRUE(SendGrades([&clear](Tfpltlon &d) {
        clear(d);
        Click(d.OkBtn);
    }));
    quex q;
    ASSERT_EQ(LoadPlotQueue(1, q), 1);
    EXPECT_TRUE(QFileInfo::exists(PlotQueueFilePath(1, q[1].pltfile))) << q[1].pltfile.toStdString();
}

} // namespace

// A plotter made a DXF file and then an HP-GL file again in the plotting settings' connection: "Файл"
// proposes a file of the form it writes, named by the job alone however many jobs the run made
// ("TINY3_grd.plt" in the output folder, the filter "*.plt"), the settings' extension box reads "plt" again,
// and the file holds byte for byte what the HP-GL plotter wrote before the DXF one; a counter ("~2") is added
// only while a file of that name is there.
TEST_F(WiredPlotDialogTest, AFileIsNamedByTheFormItHoldsAndCountedOnlyWhereItsNameIsTaken)
{
    OpenTiny();
    const QString out = Home() + u"out/"_s, saved = Home() + u"saved/"_s;
    QDir().mkpath(out);
    QDir().mkpath(saved);
    // The connection gives a plotter made another model the work folder's queue, which a home has.
    QDir().mkpath(Work() + u"PLOT"_s);
    Tfpltlon &d = OpenGrades();
    // "Файл" answered with a file of saved/; the save dialog's request.
    const auto plotFile = [&](const QString &name) {
        Dialogs().ExpectFile(saved + name);
        const size_t asked = Dialogs().FileRequests().size();
        Click(d.FileBtn);
        Dialogs().CheckAllUsed();
        EXPECT_EQ(PlotOutputFile, saved + name);
        return Dialogs().FileRequests().size() > asked ? Dialogs().FileRequests().back()
                                                       : TFileDialogRequest();
    };
    // The plotting settings' connection made the model, both taken by OK; the extension box as it then reads.
    const auto makeModel = [&](int32_t model) {
        QString extension;
        WhenModal([&](QWidget *settings) {
            WhenModal([model](QWidget *connection) {
                QTest::keyClick(connection, Qt::Key_O, Qt::ControlModifier);
                auto *models = connection->findChild<QComboBox *>(u"ComboBox1"_s);
                ASSERT_TRUE(models->isEnabled());
                models->setCurrentIndex(models->findData(model));
                connection->findChild<QPushButton *>(u"Button1"_s)->click();
            });
            settings->findChild<QPushButton *>(u"Button14"_s)->click();
            extension = settings->findChild<QLineEdit *>(u"LabeledEdit3"_s)->text();
            settings->findChild<QPushButton *>(u"Button3"_s)->click();
        });
        Control<QToolButton>(&d, "ToolButton4")->click();
        return extension;
    };

    EXPECT_EQ(plotFile(u"first.plt"_s).fileName, u"TINY3_grd.plt"_s);
    // The writer remembers the pen's state from job to job: the run's later files are alike.
    EXPECT_EQ(plotFile(u"second.plt"_s).fileName, u"TINY3_grd.plt"_s) << "the job counter is no file's name";
    const QByteArray hpgl = Bytes(saved + u"second.plt"_s);
    ASSERT_TRUE(hpgl.startsWith("IN;")) << hpgl.left(40).toStdString();

    EXPECT_EQ(makeModel(59), u"dxf"_s);
    const TFileDialogRequest dxf = plotFile(u"drawing.dxf"_s);
    EXPECT_EQ(dxf.fileName, u"TINY3_grd.dxf"_s) << "no file of the name is there: no counter";
    EXPECT_TRUE(dxf.filter.contains(u"(*.dxf)|*.dxf|"_s)) << dxf.filter.toStdString();
    EXPECT_TRUE(Bytes(saved + u"drawing.dxf"_s).startsWith("  0\r\nSECTION"));

    EXPECT_EQ(makeModel(53), u"plt"_s);
    const TFileDialogRequest again = plotFile(u"again.plt"_s);
    EXPECT_EQ(again.fileName, u"TINY3_grd.plt"_s);
    EXPECT_EQ(again.defaultExt, u"plt"_s);
    EXPECT_TRUE(again.filter.contains(u"(*.plt)|*.plt|"_s)) << again.filter.toStdString();
    EXPECT_TRUE(Bytes(saved + u"again.plt"_s) == hpgl)
        << "the HP-GL file differs from the one before the DXF";

    // A file of the name in the output folder (in another case of letters): the first counter free.
    WriteFile(u"out/TINY3_GRD.PLT"_s, "taken\r\n");
    EXPECT_EQ(plotFile(u"third.plt"_s).fileName, u"TINY3_grd~2.plt"_s);
    WriteFile(u"out/TINY3_grd~2.plt"_s, "taken\r\n");
    EXPECT_EQ(plotFile(u"fourth.plt"_s).fileName, u"TINY3_grd~3.plt"_s);
    QFile::remove(out + u"TINY3_GRD.PLT"_s);
    EXPECT_EQ(plotFile(u"fifth.plt"_s).fileName, u"TINY3_grd.plt"_s);
    EXPECT_EQ(Bytes(out + u"TINY3_grd~2.plt"_s), "taken\r\n");
    d.EndPlotMod(mrCancel);
}
