// New-piece defaults and their settings window, the temporary model and the start of the pattern editor.
#include "d_capacity.h"
#include "d_detfile.h"
#include "d_detfiles.h"
#include "d_modsel.h"
#include "d_newdet.h"
#include "d_regini.h"
#include "d_units.h"
#include "det_fixture.h"
#include "f_piecedefaults.h"
#include "file_size_limit.h"
#include "model_fixture.h"
#include "p_instance.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>

namespace
{
// Section of RegIni where the settings window keeps its values. ReadNewPieceDefaults reads back
// what the window saved, so a test can set up or inspect either of them through this section.
const QString Piece = QStringLiteral("piece");
} // namespace

class NewPieceTest : public ModelFileTest
{
protected:
    // The base class goes first, so that nothing it sets up can overwrite the values assigned
    // here. The TEMPWIN prefix has to agree with the folder name that the temporary model test
    // writes its stale file into.
    void SetUp() override
    {
        ModelFileTest::SetUp();
        InstanceSuffix.clear();
        TempWinPrefix = QStringLiteral("TEMPWIN");
        NewPieceDefaults = TNewPieceDefaults();
        // Must be read before the variable is replaced just below, since TearDown puts this value
        // back.
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        // The editor's instance is looked for in a runtime folder of this test alone.
        qputenv("XDG_RUNTIME_DIR", PrivateRuntimeDir().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        ModelFileTest::TearDown();
    }

    // A stand-in editor: it appends its argument count, first argument and current folder to a log.
    QString WriteStandInEditor()
    {
        const QString log = Home() + QStringLiteral("editor.log");
        // Appending makes a second start show up as a second line. The file does not exist until
        // the script has run, so its mere presence tells that the editor was started. pwd -P
        // prints the folder with symbolic links resolved, so the caller has to compare it with a
        // canonical path.
        const QString script = WriteFile(QStringLiteral("prog/KRVGRAPH.EXE"),
                                         "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$#\" \"$1\" \"$(pwd -P)\" >> '" +
                                             log.toLocal8Bit() + "'\n");
        // setPermissions replaces the whole set, so reading and writing are named again beside
        // execution. The shell has to read the script in order to run it.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ProgDir = Home() + QStringLiteral("prog/");
        return log;
    }

    // The editor runs as a process of its own, so its log appears some time after the start call
    // returns. The method polls every 20 ms for at most 10 seconds. Dropping empty parts keeps the
    // final line break from counting: "1|*|/x\n" gives one entry, not two.
    static QStringList WaitForLines(const QString &file)
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && !QFile::exists(file))
            QThread::msleep(20);
        // Time for a second start to show, were there one.
        QThread::msleep(300);
        return QString::fromLocal8Bit(ReadBytes(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QByteArray savedRuntime_;
};

TEST_F(NewPieceTest, SettingsWindowShowsTheDefaults)
{
    // A rotation step that is no number reads as 180.
    RegIni->WriteString(Piece, QStringLiteral("defang"), QStringLiteral("abc"));
    Tcfspec4 w;
    // FormActivate loads the controls from RegIni. Calling it directly needs no visible window,
    // and calling it again, as the loop below does, picks up values changed in the meantime.
    w.FormActivate();
    EXPECT_EQ(w.Edit1->value(), 1);
    EXPECT_EQ(w.Edit4->text(), QStringLiteral("180"));
    EXPECT_TRUE(w.Edit4->isEnabled());
    EXPECT_TRUE(w.RadioButton1->isChecked());
    EXPECT_TRUE(w.CheckBox2->isChecked());
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_TRUE(w.CheckBox4->isChecked());
    EXPECT_EQ(w.LabeledEdit1->text(), QStringLiteral("5"));
    // A T notch has neither widths nor the external side.
    EXPECT_TRUE(w.RadioButton5->isChecked());
    EXPECT_FALSE(w.LabeledEdit2->isEnabled());
    EXPECT_FALSE(w.LabeledEdit3->isEnabled());
    EXPECT_FALSE(w.CheckBox5->isEnabled());
    EXPECT_TRUE(w.GroupBox1->title().startsWith(QLatin1Char(' ')));
    EXPECT_TRUE(w.GroupBox1->title().endsWith(QLatin1Char(' ')));
    // The table of the next test shows which notch each button stands for: 4 is V, 5 is T, 6 is TT
    // and 7 is U. V opens LabeledEdit2 and the external side, while U opens the top width in
    // LabeledEdit3 and closes the external side again.
    w.RadioButton4->click();
    EXPECT_TRUE(w.LabeledEdit2->isEnabled());
    EXPECT_FALSE(w.LabeledEdit3->isEnabled());
    EXPECT_TRUE(w.CheckBox5->isEnabled());
    w.RadioButton7->click();
    EXPECT_TRUE(w.LabeledEdit3->isEnabled());
    EXPECT_FALSE(w.CheckBox5->isEnabled());

    // Rotation "never" and "any" show their angle in the step edit, which is then closed.
    for (auto [type, text] : {std::pair{AngleNever, "0"}, std::pair{AngleAny, "360"}}) {
        SCOPED_TRACE(text);
        // Only the type is rewritten and "abc" is still stored as the step, so the 0 or 360 shown
        // must come from the type.
        RegIni->WriteInteger(Piece, QStringLiteral("defangletype"), type);
        w.FormActivate();
        EXPECT_EQ(w.Edit4->text(), QLatin1String(text));
        EXPECT_FALSE(w.Edit4->isEnabled());
    }
}

// Each row makes one full pass: settings are typed into a new window, Button1 stores them, and the
// result is checked in RegIni, in the window itself and through ReadNewPieceDefaults.
TEST_F(NewPieceTest, SettingsWindowStoresClampedValues)
{
    struct Case {
        const char *name;
        int32_t unit; // 0 mm, 4 inch
        // Pointers to members let the table name a button before there is a window, because each
        // row creates its own window inside the loop.
        QRadioButton *Tcfspec4::*notch;
        QRadioButton *Tcfspec4::*angle;
        // Typed as text in the row's display unit: a is the top width for LabeledEdit3 and h the
        // height for LabeledEdit1. An empty step leaves the step edit untouched.
        const char *a, *h, *step;
        int32_t notchtype;
        // Expected in millimetres whatever the display unit. With inches, 0.1 is stored as 2.54
        // and 0.2 as 5.08, while 1 inch is 25.4 mm and is therefore held to 12.
        float notchup, notheight;
        const char *defang;
        int32_t angletype;
    };
    const Case cases[] = {
        {"U without a top width is stored as V", 0, &Tcfspec4::RadioButton7, &Tcfspec4::RadioButton1, "0",
         "5", "90", NotchV, 0, 5, "90", AngleByStep},
        {"U with a top width", 0, &Tcfspec4::RadioButton7, &Tcfspec4::RadioButton1, "3", "5", "90", NotchU, 3,
         5, "90", AngleByStep},
        {"TT", 0, &Tcfspec4::RadioButton6, &Tcfspec4::RadioButton1, "0", "5", "90", NotchTT, 0, 5, "90",
         AngleByStep},
        {"a step of 400 is stored as 360", 0, &Tcfspec4::RadioButton5, &Tcfspec4::RadioButton1, "0", "5",
         "400", NotchT, 0, 5, "360", AngleByStep},
        {"a notch of 15 mm is held to 12", 0, &Tcfspec4::RadioButton5, &Tcfspec4::RadioButton1, "0", "15",
         "90", NotchT, 0, 12, "90", AngleByStep},
        {"one inch is over 12 mm", 4, &Tcfspec4::RadioButton4, &Tcfspec4::RadioButton1, "0", "1", "90",
         NotchV, 0, 12, "90", AngleByStep},
        {"a tenth of an inch", 4, &Tcfspec4::RadioButton7, &Tcfspec4::RadioButton1, "0.1", "0.2", "90",
         NotchU, 2.54f, 5.08f, "90", AngleByStep},
        {"any rotation", 0, &Tcfspec4::RadioButton5, &Tcfspec4::RadioButton3, "0", "5", "", NotchT, 0, 5,
         "360", AngleAny},
        {"no rotation", 0, &Tcfspec4::RadioButton5, &Tcfspec4::RadioButton2, "0", "5", "", NotchT, 0, 5, "0",
         AngleNever},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous row stored, so that every row starts from the same defaults.
        // The length unit lives in another section and is overwritten by each row.
        RegIni->EraseSection(Piece);
        RegIni->WriteInteger(QStringLiteral("sysmetrix"), QStringLiteral("lengthunits"), c.unit);
        Tcfspec4 w;
        w.FormActivate();
        (w.*c.notch)->click();
        (w.*c.angle)->click();
        if (*c.step)
            w.Edit4->setText(QLatin1String(c.step));
        w.LabeledEdit3->setText(QLatin1String(c.a));
        w.LabeledEdit1->setText(QLatin1String(c.h));
        // Three pieces and the ticked mirror box both differ from the defaults of 1 and unticked,
        // so finding them in RegIni shows that the window really wrote them.
        w.Edit1->setValue(3);
        w.CheckBox1->setChecked(true);
        w.Button1->click();
        // Out-of-range input does not keep the window from closing with OK: it is clamped, not
        // refused.
        EXPECT_EQ(w.result(), mrOk);
        EXPECT_EQ(RegIni->ReadInteger(Piece, QStringLiteral("notchtype"), -1), c.notchtype);
        // The fallback of -1 is no width or height in the table, so a key that was never written
        // fails here.
        EXPECT_NEAR(RegIni->ReadFloat(Piece, QStringLiteral("notchup"), -1), c.notchup, 0.001);
        EXPECT_NEAR(RegIni->ReadFloat(Piece, QStringLiteral("notheight"), -1), c.notheight, 0.001);
        EXPECT_EQ(RegIni->ReadString(Piece, QStringLiteral("defang"), QString()), QLatin1String(c.defang));
        EXPECT_EQ(RegIni->ReadInteger(Piece, QStringLiteral("defangletype"), -1), c.angletype);
        EXPECT_EQ(RegIni->ReadInteger(Piece, QStringLiteral("defnofdet"), -1), 3);
        EXPECT_TRUE(RegIni->ReadBool(Piece, QStringLiteral("defmirror"), false));
        // A clamped value is shown as stored, in the display unit.
        EXPECT_EQ(w.LabeledEdit1->text(), KeptLengthText(c.notheight));
        EXPECT_EQ(w.Edit4->text(), QLatin1String(c.defang));

        // The values read back as the window stored them.
        int32_t angleType = AngleByStep;
        // Only the last two rows can show that the call sets angleType, since the others expect
        // the value it starts with.
        ReadNewPieceDefaults(angleType);
        EXPECT_EQ(angleType, c.angletype);
        EXPECT_EQ(NewPieceDefaults.notchtype, c.notchtype);
    }
}

TEST_F(NewPieceTest, TempModelIsMadeFreshAndFoundThroughTheWorkSelection)
{
    const QString folder = TempModelFolder();
    WriteFile(QStringLiteral("KORVANTI/TEMPWIN.$/stale.ptn"), "old");
    auto model = NewModel();
    // A count that must not reach the file: the temporary model is read back below with no pieces.
    model->ndet = 5;
    ASSERT_TRUE(CreateTempModel(*model, QStringLiteral("PIECE1")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/stale.ptn")));

    // The model is reached only through the saved work selection: LoadModelSelection supplies the
    // name and the temporary mark, and LoadModel then opens whatever dp.cm refers to. This proves
    // that CreateTempModel wrote the selection as well as the model.
    dlgprocessor dp;
    ASSERT_TRUE(LoadModelSelection(dp));
    EXPECT_EQ(dp.cm.name, QStringLiteral("PIECE1"));
    EXPECT_TRUE(dp.cm.tempmodel);
    auto back = NewModel();
    ASSERT_TRUE(LoadModel(*back, dp.cm, false));
    EXPECT_EQ(back->ndet, 0);
    EXPECT_TRUE(TestBitW(back->wrd, WrdPtnFiles));

    ASSERT_TRUE(SignalTempDetReady(1));
    const QFileInfo flag(folder + QStringLiteral("/invoketmpdet.dat"));
    EXPECT_TRUE(flag.exists());
    // QFileInfo::size() also gives 0 for a file that does not exist, so this check means something
    // only together with exists() above.
    EXPECT_EQ(flag.size(), 0);
}

TEST_F(NewPieceTest, PieceIsAddedToTheModelWithItsFile)
{
    modelnamer namer = CopyModel(QStringLiteral("model371"), QStringLiteral("COAT"));
    auto model = NewModel();
    ASSERT_TRUE(LoadModel(*model, namer, true));
    SetBitW(model->wrd, WrdPtnFiles);
    const uint16_t count = model->ndet;

    auto d = RectDet(50, 30);
    d->inf.detname = QStringLiteral("BACK");
    // Id 7, parent 3 and component 1 are there to be replaced. Without kept ids the piece must get
    // the next free id, parent 0 and component 0, along with the name of the model's first
    // component.
    d->inf.detid = 7;
    d->inf.prntid = 3;
    d->inf.cmpnum = 1;
    // Asked before the piece is added, because adding it uses the number up.
    const uint16_t id = NextFreeDetId(*model);
    ASSERT_TRUE(AddDetToModelFile(*d, *model, false));
    ASSERT_EQ(model->ndet, count + 1);
    // Slots in model->d count from 0 but piece numbers in file names count from 1, so the new
    // piece is d[count] here and number count + 1 in GetDetFileName below.
    const OneDetInf &added = model->d[count];
    EXPECT_EQ(added.detname, QStringLiteral("BACK"));
    EXPECT_EQ(added.detid, id);
    EXPECT_EQ(added.prntid, 0);
    EXPECT_EQ(added.cmpnum, 0);
    EXPECT_EQ(added.cmpname, model->cmp[0].name);
    auto back = NewDet();
    int32_t version = 0;
    ASSERT_TRUE(ReadDetFile(*back, GetDetFileName(*model, namer, model->sz.basesize, count + 1), version));
    EXPECT_EQ(back->npoint, d->npoint);

    // Kept ids: the piece's own header goes in as it is.
    auto same = RectDet(20, 20);
    same->inf.detid = 7;
    same->inf.prntid = 3;
    same->inf.cmpnum = 0;
    ASSERT_TRUE(AddDetToModelFile(*same, *model, true));
    EXPECT_EQ(model->ndet, count + 2);
    EXPECT_EQ(model->d[count + 1].detid, 7);
    EXPECT_EQ(model->d[count + 1].prntid, 3);
    EXPECT_TRUE(Dialogs().Boxes().empty());
}

TEST_F(NewPieceTest, PieceThatCannotBeAddedLeavesTheModelAsItWas)
{
    modelnamer namer = CopyModel(QStringLiteral("model371"), QStringLiteral("COAT"));
    auto model = NewModel();
    ASSERT_TRUE(LoadModel(*model, namer, true));
    SetBitW(model->wrd, WrdPtnFiles);
    const uint16_t count = model->ndet;
    // Name the next piece's file would get. It is worked out while the model is unchanged, and
    // both failing steps that check it must leave no such file behind.
    const QString file = GetDetFileName(*model, namer, model->sz.basesize, count + 1);

    // Two points are no piece: nothing is said and nothing written.
    auto two = DetWithContour({{0, 0}, {10, 0}}, false);
    EXPECT_FALSE(AddDetToModelFile(*two, *model, false));
    EXPECT_EQ(model->ndet, count);
    EXPECT_TRUE(Dialogs().Boxes().empty());

    // A full disk: the write error is shown, the model gains no piece without a file, the piece keeps its id.
    auto d = RectDet(50, 30);
    d->inf.detid = 7;
    d->inf.prntid = 3;
    // Copy of the slot just past the last piece. A failed add must leave even this unused slot as
    // it was, not merely put the count back.
    const OneDetInf slot = model->d[count];
    {
        // The limit lasts only as long as this block, so the steps after it are not affected.
        FileSizeLimit limit(100);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QFileInfo(file).fileName());
        EXPECT_FALSE(AddDetToModelFile(*d, *model, false));
    }
    Dialogs().CheckAllUsed();
    EXPECT_EQ(model->ndet, count);
    EXPECT_EQ(model->d[count].detid, slot.detid);
    EXPECT_EQ(model->d[count].detname, slot.detname);
    // Adding without kept ids gives the piece a new id and parent 0, so a failure has to leave the
    // caller's piece with its own 7 and 3.
    EXPECT_EQ(d->inf.detid, 7);
    EXPECT_EQ(d->inf.prntid, 3);
    EXPECT_FALSE(QFile::exists(file));

    // A full model: "cm037" names the limit.
    model->ndet = MaxModelPieces;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("192"));
    EXPECT_FALSE(AddDetToModelFile(*d, *model, false));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(model->ndet, MaxModelPieces);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(NewPieceTest, PatternEditorStartsOnceWithTheStarInTheWorkFolder)
{
    const QString log = WriteStandInEditor();
    // A shell would expand the star to this file's name.
    WriteFile(QStringLiteral("KORVANTI/a.txt"), "x");
    ASSERT_TRUE(StartPatternEditor());
    // A single entry means a single start. The count of 1 and the literal star show that the
    // argument arrived unexpanded, and the last field shows that the editor was started in the
    // work folder.
    EXPECT_EQ(WaitForLines(log), QStringList{QStringLiteral("1|*|") + QDir(Work()).canonicalPath()});
}

TEST_F(NewPieceTest, PatternEditorThatRunsIsNotStartedAgain)
{
    const QString log = WriteStandInEditor();
    // The test plays the running editor by listening under the name that StartPatternEditor looks
    // for.
    TInstanceServer editor;
    ASSERT_TRUE(editor.Listen(GraphEdtMsg(QStringLiteral("CDSN000"))));
    // An editor that is already running counts as success, so the result alone cannot tell whether
    // one was started.
    EXPECT_TRUE(StartPatternEditor());
    // A wrongly started script would need a moment to write its log, so checking at once could
    // miss it.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(log));
    // The running editor is only detected and gets no wake-up message.
    EXPECT_EQ(editor.WakeCount(), 0);
}

TEST_F(NewPieceTest, MissingPatternEditorIsReported)
{
    // This test never calls WriteStandInEditor, so the folder holds no program to start.
    ProgDir = Home() + QStringLiteral("prog/");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("KRVGRAPH.EXE"));
    EXPECT_FALSE(StartPatternEditor());
}
