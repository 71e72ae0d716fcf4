// The output-to-plotter and plot queue dialogs as the program wires them at start-up: with the plot engine,
// the plotting settings dialog and the plotter chooser.
#include "output_dialog_fixture.h"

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

class WiredPlotDialogTest : public PlotDialogTest
{
protected:
    void SetUp() override
    {
        PlotDialogTest::SetUp();
        InitPlotServices();
    }
    void TearDown() override
    {
        FreePlotSettings();
        delete cpltf4n.data();
        PlotSettingsDialog = nullptr;
        ForwardPlotterChooser = nullptr;
        PlotDialogTest::TearDown();
    }
    template <class T> static T *Control(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Runs action on the next modal dialog once it is up.
    static void WhenModal(std::function<void(QWidget *)> action)
    {
        QTimer::singleShot(0, [action] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            action(modal);
        });
    }
    static QByteArray Bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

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

// A queue file that cannot be read: OK of the output dialog names it and asks. No queues nothing and leaves
// the queue file as it was and no job file behind; Yes puts the job after what the file holds, which stays
// byte for byte.
TEST_F(WiredPlotDialogTest, ADamagedQueueIsNamedAndAppendedToOnlyOnYes)
{
    OpenTiny();
    const QString path = PlotQueueFileName(1);
    const QByteArray damaged = "    0  371 COAT\r\n    1  xx\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    Tfpltlon &d = OpenGrades();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, path);
    Control<QPushButton>(&d, "OkBtn")->click();
    ASSERT_EQ(d.result(), mrOk);
    EXPECT_FALSE(d.EndPlotMod(d.result()));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Bytes(path), damaged);
    EXPECT_TRUE(QDir(Folder(1)).entryList({u"G*"_s}, QDir::Files).isEmpty()) << "no job file is left behind";

    d.BeginPlotMod(*t);
    d.FormShow();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, path);
    Control<QPushButton>(&d, "OkBtn")->click();
    EXPECT_TRUE(d.EndPlotMod(d.result()));
    Dialogs().CheckAllUsed();
    const QByteArray after = Bytes(path);
    EXPECT_TRUE(after.startsWith(damaged));
    EXPECT_TRUE(after.mid(damaged.size()).contains("TINY3")) << after.toStdString();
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

} // namespace
