// The output-to-plotter dialog on the open TINY3 model and on plotters of temporary queue folders.
#include "output_dialog_fixture.h"
#include "queue_lock_fixture.h"
#include "typed_numbers.h"

#include "d_datatext.h"
#include "d_editbox.h"
#include "d_unicod.h"
#include "f_pltlon.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_protocol.h"
#include "pl_queue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

// The length is 40 + 1000 + 20 = 1060, the last 20 being the PlotLastLine set here, and the width
// is 500 + 10 = 510. The automatic sheet adds 0.05 to each, giving 1060.05 by 510.05.
TEST_F(PlotDialogTest, PictureSizeHasTheMarginsAndTheEndAllowance)
{
    Prop(1, "PlotAddPic", u"10,5,0"_s);
    Prop(1, "PlotLastLine", u"20"_s);
    Prop(1, "PlotAutoList", u"1"_s);
    Tfpltlon &d = OpenSegments(1000, 500);
    EXPECT_FLOAT_EQ(PlotPicLength, 40 + 1000 + 20);
    EXPECT_FLOAT_EQ(PlotPicWidth, 500 + 10);
    EXPECT_TRUE(d.Label5->text().startsWith(u"1060"_s)) << d.Label5->text().toStdString();
    EXPECT_TRUE(d.Label5->text().contains(u" x 510"_s)) << d.Label5->text().toStdString();
    // The automatic sheet is the picture with 0.05 mm to spare: looked at, it is kept in memory; a job
    // queued on it keeps it with the plotter.
    EXPECT_FLOAT_EQ(PlotPrm.PlotListX, 1060.05f);
    EXPECT_FLOAT_EQ(PlotPrm.PlotListY, 510.05f);
    EXPECT_EQ(RegIni->ReadString(PlotterPropSectionName(1), u"PlotList"_s, QString()), QString());
    // OK of a job that goes on stores it.
    QTimer::singleShot(0, [] { static_cast<Tfpltlon *>(QApplication::activeModalWidget())->OkClick(); });
    // The timer is started first because this call stays in the modal dialog until it is closed;
    // the click then runs inside that dialog's event loop. The width goes before the length here,
    // the reverse of OpenSegments, so the picture is the same one as above.
    EXPECT_TRUE(d.SendPlotSegm(Home() + u"sections.txt"_s, 500, 1000));
    EXPECT_EQ(RegIni->ReadString(PlotterPropSectionName(1), u"PlotList"_s, QString()), u"1060.05,510.05,0"_s);
}

// The File button depends on more than the plotter. The picture is 400 wide, so a stored sheet 300
// wide needs two sheets across and the button is disabled, while the automatic sheet fits it on
// one. A plotter that bypasses its queue has OK disabled and File enabled.
TEST_F(PlotDialogTest, OkAndFileFollowThePlotter)
{
    struct Case {
        const char *name;
        int32_t plotter;
        const char *sheet; // "PlotList" of the plotter, empty for its default
        bool reports;
        bool ok;
        bool fileShown;
        bool fileEnabled;
    };
    const Case cases[] = {
        {"file plotter, one sheet", 1, "", true, true, true, true},
        {"file plotter, two sheets across", 1, "5000,300,0", true, true, true, false},
        {"plotter bypassing its queue", 2, "", true, false, true, true},
        {"printer driver", 3, "", true, true, true, false},
        {"report page with reports on", 4, "", true, true, true, true},
        {"report page with reports off", 4, "", false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Choose(c.plotter);
        Prop(c.plotter, "PlotList", QString::fromLatin1(c.sheet));
        // The automatic sheet would replace the stored one, so it is switched on only for cases
        // without a sheet of their own.
        Prop(c.plotter, "PlotAutoList", QString::fromLatin1(*c.sheet ? "0" : "1"));
        RegIni->WriteBool(u"common"_s, u"FastReport"_s, c.reports);
        Tfpltlon &d = OpenSegments(800, 400);
        EXPECT_EQ(d.OkBtn->isEnabled(), c.ok);
        EXPECT_EQ(!d.FileBtn->isHidden(), c.fileShown);
        EXPECT_EQ(d.FileBtn->isEnabled(), c.fileEnabled);
        // Every case needs a newly opened dialog, as the plotter and its settings have changed.
        // The pointer outlives the loop, so it is cleared together with the object.
        delete dialog;
        dialog = nullptr;
    }

    // Without the plotting of a queue entry nothing could write the file.
    PlotEntryServices.PlotQueueEntry = nullptr;
    Choose(1);
    EXPECT_FALSE(OpenSegments(800, 400).FileBtn->isEnabled());
}

// A number out of range is corrected in the box as well as in the result: "101" gives 100 and the
// box then shows 100. A text that is no number gives 1 but stays in the box.
TEST_F(PlotDialogTest, CopiesAreKeptWithinOneToAHundred)
{
    Tfpltlon &d = Open();
    const std::pair<const char *, int> cases[] = {{"0", 1}, {"101", 100}, {"7", 7}, {"-3", 1}};
    for (const auto &[typed, kept] : cases) {
        SCOPED_TRACE(typed);
        d.Edit1->setText(QString::fromLatin1(typed));
        EXPECT_EQ(d.TakeCopies(), kept);
        EXPECT_EQ(d.Edit1->text(), QString::number(kept));
    }
    // A text that is no number is named, and none is refused naming the box; either is kept for mending.
    for (const auto &[typed, word] : {std::pair{u"x"_s, u"x"_s}, {QString(), RequiredCaption(d.Edit1)}}) {
        d.Edit1->setText(typed);
        // The answer has to be lined up before TakeCopies, because the warning comes up during
        // that call. CheckAllUsed then shows that it really came.
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, word);
        EXPECT_EQ(d.TakeCopies(), 1);
        Dialogs().CheckAllUsed();
        EXPECT_EQ(d.Edit1->text(), typed);
    }
    // With an empty caption, the expectation for the empty box above would ask for no particular
    // word.
    EXPECT_FALSE(RequiredCaption(d.Edit1).isEmpty());
}

TEST_F(PlotDialogTest, TheGradesSettingsRoundTripThroughThePlotterSection)
{
    OpenTiny();
    // The second field of listsize is the width shown in Edit2 and the third the gap shown in
    // Edit3. The keys are written before OpenGrades, which fills the boxes from them.
    RegIni->WriteString(u"Plotter #1"_s, u"listsize"_s, u"0,750,8"_s);
    RegIni->WriteBool(u"Plotter #1"_s, u"buildsym"_s, false);
    RegIni->WriteInteger(u"plotters"_s, u"calctime"_s, 0);
    Tfpltlon &d = OpenGrades();
    EXPECT_EQ(d.Edit2->text(), u"750"_s);
    EXPECT_EQ(d.Edit3->text(), u"8"_s);
    EXPECT_FALSE(d.CheckBox2->isChecked());
    d.Edit2->setText(u"640.4"_s);
    d.Edit3->setText(u"250"_s); // clamped to 100
    d.Edit4->setText(u"-5"_s);
    d.CheckBox2->setChecked(true);
    d.OkClick();
    ASSERT_EQ(d.result(), mrOk);
    EXPECT_TRUE(d.EndPlotMod(d.result()));
    // The width is stored as a whole number, 640.4 becoming 640, and the gap 250 is limited to
    // 100. The first field stays 0.
    EXPECT_EQ(RegIni->ReadString(u"Plotter #1"_s, u"listsize"_s, QString()), u"0,640,100"_s);
    EXPECT_TRUE(RegIni->ReadBool(u"Plotter #1"_s, u"buildsym"_s, false));
    EXPECT_EQ(RegIni->ReadInteger(u"plotters"_s, u"calctime"_s, -1), 0);
    EXPECT_EQ(d.Edit4->text(), u"0"_s);
    EXPECT_EQ(d.Edit3->text(), u"100"_s);
}

TEST_F(PlotDialogTest, TheSizeListFollowsTheModel)
{
    OpenTiny();
    Tfpltlon &d = OpenGrades();
    ASSERT_FALSE(d.ListBox1->isHidden());
    // Sizes are numbered from 0 in the list, so the base size is its distance from the smallest
    // size. The other choice is 0 or 1, whichever is not the base.
    const QString base = QString::number(buf->md.sz.basesize - buf->md.sz.minsize);
    const QString other = base == u"0"_s ? u"1"_s : u"0"_s;
    EXPECT_EQ(Selected(d.ListBox1), QStringList{base}) << "the base size alone";
    d.ListBox1->item(other.toInt())->setSelected(true);
    d.ToolButton7->click();
    d.EndPlotMod(mrCancel);

    // The same model again keeps the choice.
    d.BeginPlotMod(*t);
    d.FormShow();
    QStringList both{base, other};
    // The base size may be 0 or higher, so the expected pair is sorted to match the order of the
    // list.
    both.sort();
    EXPECT_EQ(Selected(d.ListBox1), both);
    d.EndPlotMod(mrCancel);

    // Another model: its base size alone.
    buf->md.dp.cm.name = u"OTHER"_s;
    d.BeginPlotMod(*t);
    d.FormShow();
    EXPECT_EQ(Selected(d.ListBox1), QStringList{base});
    d.EndPlotMod(mrCancel);

    // A model without sizes has no size list.
    EmptyModel();
    buf->md.sz.nsizes = 0;
    d.BeginPlotMod(*t);
    d.FormShow();
    EXPECT_TRUE(d.ListBox1->isHidden());
    EXPECT_TRUE(d.Button3->isHidden());
    d.EndPlotMod(mrCancel);
    EXPECT_TRUE(QDir(Folder(1)).entryList({u"G*"_s}, QDir::Files).isEmpty()) << "no job file is left behind";
}

TEST_F(PlotDialogTest, OkQueuesTheJobTheBoxesShow)
{
    OpenTiny();
    // With the preview on, opening the dialog already builds a job file, the one named by filen.
    // OK must not queue that file once the boxes have changed.
    RegIni->WriteBool(u"MARKMAIN"_s, u"showpic"_s, true);
    Tfpltlon &d = OpenGrades();
    ASSERT_TRUE(d.CheckBox1->isChecked());
    const QString shown = d.filen;
    ASSERT_TRUE(QFile::exists(shown));
    // Edited with the preview on and no refresh.
    d.Edit2->setText(u"300"_s);
    d.Edit3->setText(u"12"_s);
    d.OkClick();
    ASSERT_EQ(d.result(), mrOk);
    ASSERT_TRUE(d.EndPlotMod(mrOk));
    EXPECT_FALSE(QFile::exists(shown)) << "the job built for the old boxes is gone";

    quex q;
    // Queue entries count from 1, so the only job is q[1].
    ASSERT_EQ(LoadPlotQueue(1, q), 1);
    EXPECT_EQ(QDir(Folder(1)).entryList({u"G*"_s}, QDir::Files), QStringList{q[1].pltfile})
        << "the job file the queue names is the only one left";
    EXPECT_TRUE(q[1].pltfile.endsWith(u".GRD"_s)) << q[1].pltfile.toStdString();
    EXPECT_EQ(q[1].plttype, 2);
    EXPECT_EQ(q[1].ncomment, 1);
    const QString file = PlotQueueFilePath(1, q[1].pltfile);
    TDataTextReader text;
    auto queued = std::make_unique<plotgrade>();
    ASSERT_TRUE(ReadGradeFile(file, text, *queued));

    // The same job built straight from the boxes' values.
    calcgrdparam gr;
    gr.GradeListY = 300;
    gr.GradeDY = 12;
    gr.GradeBSym = true;
    gr.sew = true;
    auto want = std::make_unique<plotgrade>();
    QString fn;
    ASSERT_TRUE(t->GradesTOPlotQue(buf->md, gr, 1, false, *want, fn));
    // Building the reference job leaves a file of its own, which is not part of what the dialog
    // queued.
    QFile::remove(fn);
    EXPECT_NEAR(queued->dl, want->dl, 0.001);
    EXPECT_NEAR(queued->hl, want->hl, 0.001);
    EXPECT_NEAR(q[1].d, want->dl, 0.01);
}

// The grades job written as the queue writes it, but its file cannot be finished (a full disk).
class UnfinishedGradeFile final : public TGradePlotServices
{
public:
    void BuildMarkerFromGrades(plotgrade &pg, const calcgrdparam &prm) override
    {
        QueueGradeServices().BuildMarkerFromGrades(pg, prm);
    }
    bool CreateGradePlotFile(plotgrade &pg, bool queueIt) override
    {
        return QueueGradeServices().CreateGradePlotFile(pg, queueIt);
    }
    void WriteGradePieceLine(DetRec &piece, int32_t entry, const plotgrade &pg, int32_t sizeEntry) override
    {
        QueueGradeServices().WriteGradePieceLine(piece, entry, pg, sizeEntry);
    }
    // The real closing is not called; the caller learns of the failure from this result alone and
    // has to remove the begun file itself.
    bool CloseGradePlotFile(plotgrade &, int32_t) override { return false; }
};

TEST_F(PlotDialogTest, AJobFileThatCouldNotBeWrittenIsNeitherQueuedNorLeft)
{
    OpenTiny();
    UnfinishedGradeFile unfinished;
    // The global pointer now refers to a local object, so it has to be set back before the test
    // ends, and it has to be set before OpenGrades, which already tries to build a job.
    GradePlotServices = &unfinished;
    Tfpltlon &d = OpenGrades();
    // The job tried on opening failed at its closing, so the dialog keeps no file name.
    EXPECT_TRUE(d.filen.isEmpty());
    d.OkClick();
    EXPECT_FALSE(d.EndPlotMod(d.result())) << "a job without its file is not reported as queued";
    quex q;
    EXPECT_EQ(LoadPlotQueue(1, q), 0);
    EXPECT_EQ(QDir(Folder(1)).entryList({u"*.TMP"_s}, QDir::Files), QStringList());
    GradePlotServices = &QueueGradeServices();
}

TEST_F(PlotDialogTest, OkWaitsWhileTheChosenPlottersQueueIsInUse)
{
    OpenTiny();
    Tfpltlon &d = OpenGrades();
    {
        // The lock lives only in this block. While it is held, OK and the queue button each bring
        // up an error box and OK does not close the dialog; after the block the same OK succeeds,
        // so a refusal leaves the dialog usable.
        ForeignQueueLock other(1);
        ASSERT_TRUE(other.Held());
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok);
        d.OkClick();
        EXPECT_NE(d.result(), mrOk);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok);
        d.QueueClick();
    }
    d.OkClick();
    EXPECT_EQ(d.result(), mrOk);
    EXPECT_TRUE(d.EndPlotMod(mrOk));
}

TEST_F(PlotDialogTest, FilePlotsAtOnceAndIsRecordedInTheProtocol)
{
    OpenTiny();
    // The counting preview has to be in place before the dialog opens and paints, or its counts
    // would miss the drawing.
    MakePlotPreview = [](QWidget *) { return std::make_unique<CountingPreview>(); };
    RegIni->WriteBool(u"setup"_s, u"lockplot#1"_s, true);
    RegIni->WriteString(u"setup"_s, u"plotprotocol"_s, Home() + u"second.tmp"_s);
    Prop(1, "PlotAddGlue", u"7,3"_s);
    RegIni->WriteBool(u"MARKMAIN"_s, u"showpic"_s, true);
    Tfpltlon &d = OpenGrades();
    ASSERT_TRUE(d.FileBtn->isEnabled());
    d.PaintPreview();
    EXPECT_EQ(CountingPreview::media, 1);
    EXPECT_EQ(CountingPreview::pictures, 1);
    // The preview sets the overlap to 0 in the shared PlotPrm. The output must therefore read the
    // settings again, which is seen below as the stored 7 reaching the plotting.
    EXPECT_EQ(PlotPrm.PlotAddGlueX, 0.0f) << "the preview draws sheets edge to edge";

    QDir().mkpath(Home() + u"out"_s);
    Dialogs().ExpectFile(Home() + u"out/TINY3.plt"_s);
    d.FileClick();
    // Plotting to a file closes the dialog as cancelled, so the caller does not take the job for a
    // queued one.
    EXPECT_EQ(d.result(), mrCancel);
    ASSERT_EQ(Plotted.calls, 1);
    EXPECT_EQ(Plotted.glueX, 7.0f) << "the output reads the overlaps again";
    EXPECT_EQ(Plotted.index, 0);
    EXPECT_EQ(Plotted.count, 1) << "a plot at once has one picture";
    EXPECT_EQ(Plotted.pic.t, PltGrade);
    EXPECT_FLOAT_EQ(Plotted.pic.x, PlotPicLength);
    EXPECT_FLOAT_EQ(Plotted.pic.y, PlotPicWidth);
    EXPECT_EQ(Plotted.pic.q.plttype, 2);
    EXPECT_EQ(Plotted.pic.q.name, u"TINY3"_s);
    EXPECT_EQ(Plotted.pic.q.pltfile, FileNamePart(d.filen));
    ASSERT_EQ(PlotOutputFile, Home() + u"out/TINY3.plt"_s);
    QFile out(PlotOutputFile);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.readAll().contains("PU0,0;"));

    QFile log(Work() + u"plot.log"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Lines of the protocol are stored as hex codes, so they are decoded before their words are
    // looked for. Trimming takes off the line end, which would otherwise spoil the check of the
    // last part.
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(HexCodesToWide(lines[1].trimmed(), true).contains(u"HPGL-file"_s));
    EXPECT_TRUE(HexCodesToWide(lines[2].trimmed(), true).contains(u"grades : TINY3"_s));
    EXPECT_TRUE(HexCodesToWide(lines[2].trimmed(), true).endsWith(u" -> "_s + PlotOutputFile));
    d.EndPlotMod(mrCancel);
}

} // namespace

// The output dialog's boxes of a grades job: OK queues nothing while one holds no number.
TEST_F(PlotDialogTest, TheGradesBoxesRefuseWhatIsNoNumber)
{
    OpenTiny();
    // Edit2 and Edit3 list three texts and Edit4 only one, which makes the 3 + 3 + 1 jobs counted
    // at the end.
    const TBoxCase cases[] = {
        {"width, 0..10000", "Edit2", "", "0", "10000"},
        {"gap, 0..100", "Edit3", "", "0", "100"},
        {"optimisation, whole seconds 0..10000", "Edit4", nullptr, "0", nullptr},
    };
    for (const TBoxCase &c : cases)
        TypeEachText(Home(), Dialogs(), c, [this](const char *box) {
            // Each text gets a dialog of its own, so a value left by one text cannot help the
            // next. The result starts at 0, and mrOk can then come only from the OK under test.
            // The functions returned refer to the dialog itself, not to the local name, so they
            // stay valid until it is deleted for the next text.
            delete dialog;
            Tfpltlon &d = OpenGrades();
            d.setResult(0);
            return TShownDialog{d.findChild<QLineEdit *>(QString::fromLatin1(box)), [&d] { d.OkClick(); },
                                [&d] { return d.result() == mrOk; }};
        });
    // Each OK that took its numbers queued the job, and no refused one did: 3 + 3 + 1 (the optimisation
    // time is required, so an empty box is refused too).
    quex q;
    EXPECT_EQ(LoadPlotQueue(1, q), 7);
    dialog->EndPlotMod(mrCancel);
}
