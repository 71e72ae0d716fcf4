// The pattern side of a fresh setup: a home laid out from the repository's data/, the sample model SKIRT01
// opened as the program opens it, graded into its five sizes, measured by the seam table of the sample
// technology, and the marking window and the model viewer on it at the size of a laptop screen.

#include "../techedit/window_walk.h"
#include "sample_fixture.h"
#include "view_fixture.h"

#include "OperDlgN.h"
#include "d_detfiles.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_rules.h"
#include "d_units.h"
#include "f_cfmod28.h"
#include "f_fsize.h"
#include "f_lines.h"
#include "f_meminf.h"
#include "f_oplen.h"
#include "f_prn.h"
#include "f_tech.h"
#include "f_viewn.h"
#include "outside_tools.h"
#include "p_canvas.h"
#include "p_printer.h"
#include "v_install.h"
#include "v_seglen.h"

#include <QAction>
#include <QDir>
#include <QFontInfo>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;
namespace sk = sample_skirt;

// The three pieces come back in every size as the figures of that size give them: the base size as it was
// stored, the others graded by the rules of its control points, the points between them following.
TEST_F(SamplePatternTest, SampleModelOpensWithItsPiecesGradedIntoEverySize)
{
    OpenSample();
    const ModelRec &md = buf->md;
    ASSERT_EQ(md.ndet, sk::PieceCount);
    ASSERT_EQ(md.sz.nsizes, sk::SizeCount);
    EXPECT_EQ(md.sz.basesize, sk::BaseSize);
    EXPECT_EQ(md.ncmp, 1);
    // Pieces with allowances open showing their cut contours; the figures are those of the seam lines.
    EXPECT_TRUE(buf->wsew);
    mm->ClearAllSews();
    auto d = std::make_unique<DetRec>();
    for (int32_t n = 1; n <= sk::PieceCount; ++n) {
        SCOPED_TRACE(sk::PieceName(n).toStdString());
        EXPECT_EQ(md.d[size_t(n - 1)].detname, sk::PieceName(n));
        EXPECT_EQ(md.d[size_t(n - 1)].ndet, sk::CutCount(n));
        ASSERT_TRUE(mm->ADRealDet(n));
        for (int32_t s = 1; s <= sk::SizeCount; ++s) {
            SCOPED_TRACE(sk::SizeName(s).toStdString());
            mm->ADGetDet0(*d, s, n);
            const std::vector<sk::TPoint> want = sk::SeamLine(n, s);
            ASSERT_EQ(d->npoint, want.size() + 1) << "the seam line, closed";
            // Compared from the first point, wherever the open model keeps the piece.
            for (size_t i = 0; i < want.size(); ++i) {
                const QPointF got = Rel(d->p[i + 1].x, d->p[i + 1].y, d->p[1].x, d->p[1].y);
                const QPointF expected = Rel(want[i].x, want[i].y, want[0].x, want[0].y);
                EXPECT_NEAR(got.x(), expected.x(), 0.02) << "point " << i + 1;
                EXPECT_NEAR(got.y(), expected.y(), 0.02) << "point " << i + 1;
                if (want[i].pid != 0) {
                    EXPECT_EQ(d->p[i + 1].pid, want[i].pid) << "point " << i + 1;
                }
            }
            // The darts' points, then the drills, as inner points in that order.
            std::vector<sk::TPoint> inner;
            for (const sk::TLine &l : sk::InnerLines(n, s))
                inner.insert(inner.end(), l.pts.begin(), l.pts.end());
            const std::vector<sk::TPoint> drills = sk::Drills(n, s);
            inner.insert(inner.end(), drills.begin(), drills.end());
            ASSERT_GE(d->inrpoint, inner.size());
            for (size_t i = 0; i < inner.size(); ++i) {
                const detpoint &p = d->p[d->npoint + 1 + i];
                const QPointF got = Rel(p.x, p.y, d->p[1].x, d->p[1].y);
                const QPointF expected = Rel(inner[i].x, inner[i].y, want[0].x, want[0].y);
                EXPECT_NEAR(got.x(), expected.x(), 0.02) << "inner point " << i + 1;
                EXPECT_NEAR(got.y(), expected.y(), 0.02) << "inner point " << i + 1;
            }
        }
    }
}

// What a piece carries besides its outline: the cut contour round the seam line with its notches, the grain
// line, the inscription's anchor and the marks, the seam entries and a rule for every step that grades.
TEST_F(SamplePatternTest, PiecesCarryAllowancesNotchesGrainMarksAndSeams)
{
    OpenSample();
    auto seam = std::make_unique<DetRec>();
    auto cut = std::make_unique<DetRec>();
    struct Case {
        int32_t piece;
        int32_t notches, marks, seams, rules;
    };
    // Front: the hip notch, "СГИБ", the steps of the side, the hip, the darts and the inscription; back: the
    // notches of the zip's end and the hip; waistband: the side seams and the centre front, and its length.
    for (const Case c :
         {Case{sk::Front, 1, 1, 3, 4}, Case{sk::Back, 2, 1, 3, 4}, Case{sk::Band, 3, 0, 0, 5}}) {
        SCOPED_TRACE(sk::PieceName(c.piece).toStdString());
        buf->wsew = false;
        ASSERT_TRUE(mm->ADGetBaseDet(*seam, c.piece));
        buf->wsew = true;
        ASSERT_TRUE(mm->ADGetBaseDet(*cut, c.piece));
        CalcDetSquare(*seam);
        CalcDetSquare(*cut);
        EXPECT_GT(cut->sqre, seam->sqre * 1.05) << "the allowances lie outside the seam line";
        int32_t notches = 0;
        for (int32_t i = 1; i < cut->npoint; ++i)
            notches += TestBitW(cut->p[size_t(i)].t, ptNotch) ? 1 : 0;
        EXPECT_EQ(notches, c.notches);
        EXPECT_TRUE(HasGrainLine(*seam));
        int32_t anchor = 0;
        EXPECT_TRUE(FindInscriptionAnchor(*seam, anchor));
        EXPECT_EQ(seam->nmark, c.marks);
        EXPECT_EQ(seam->dscr.NSew, c.seams);
        EXPECT_EQ(seam->r.r.ncr, c.rules);
    }
}

namespace
{

// The seam table of an operation of the sample technology, from the main window's operation dialog.
class SampleSeamTableTest : public SamplePatternTest
{
protected:
    void SetUp() override
    {
        SamplePatternTest::SetUp();
        Open();
        InstallEditorWindows();
        InstallViewWindows();
        TechModified = false;
    }
    // The line of the sample technology of this name.
    static Op LineNamed(const QString &name)
    {
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[size_t(i)].OpName == name)
                return CurOps->o[size_t(i)];
        ADD_FAILURE() << "no line " << name.toStdString();
        return Op();
    }
};

} // namespace

// "Длины участков" of the side seams' operation, on a fresh setup: the type list of the depository, the
// marks the sample pieces carry, the sizes of the technology. Each type's row is its seams' length along the
// seam line in size 44-170, counted by the fold and the number of pieces.
TEST_F(SampleSeamTableTest, SideSeamsOperationTakesItsLengthsFromThePattern)
{
    Op line = LineNamed(u"Стачать боковые швы"_s);
    const int32_t s = sk::TechnologySize;
    ASSERT_EQ(CurOps->CurMod->dp.csize, s);
    // Front on the fold and back cut twice: each marked length counts twice.
    const float side = 2 * sk::SeamLength(sk::Front, s, 2, 4);
    const float zip = 2 * sk::SeamLength(sk::Back, s, 2, 3);
    const float waist = 2 * (sk::SeamLength(sk::Front, s, 4, 5) + sk::SeamLength(sk::Back, s, 3, 4));
    const float hem = 2 * (sk::SeamLength(sk::Front, s, 1, 2) + sk::SeamLength(sk::Back, s, 6, 1));
    // The hem is the skirt's girth at the hem: the hip with its ease in that size.
    ASSERT_NEAR(hem, 2 * sk::HalfHip(s), 0.01);

    bool measured = false;
    QTimer::singleShot(0, [&] {
        TOpDlg &dlg = OperationDialog(dtech);
        QTimer::singleShot(0, [&] {
            TOpLenDialogx &table = OpLenDialogx();
            ASSERT_TRUE(table.BitBtn3->isEnabled()) << "the technology's model opened";
            // The marking is shown and closed unchanged; the lengths are taken all the same.
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
            QTimer::singleShot(0, [] {
                Tftech &f = FTech();
                EXPECT_EQ(f.ComboBox1->count(), 4) << "the depository's type list";
                EXPECT_EQ(f.ComboBox1->itemText(0), sk::SeamTypeNames()[0]);
                f.Button(24)->click();
            });
            table.BitBtn3->click();
            const struct {
                const char *type;
                float mm;
            } rows[] = {{"side seams", side}, {"zip", zip}, {"waist", waist}, {"hem", hem}};
            for (int32_t r = 1; r <= 4; ++r) {
                SCOPED_TRACE(rows[r - 1].type);
                const float cm = table.StringGrid1->item(r, 0)->text().toFloat();
                EXPECT_NEAR(cm, rows[r - 1].mm / 10, 0.006);
            }
            EXPECT_EQ(table.StringGrid1->item(5, 0)->text(), u"0"_s);
            measured = true;
            table.BitBtn1->click();
        });
        dlg.findChild<QPushButton *>(u"SeamBtn"_s)->click();
        dlg.findChild<QPushButton *>(u"OKBtn"_s)->click();
    });
    EXPECT_EQ(EditDialogs.EditOperation(line, false), mrOk);
    ASSERT_TRUE(measured);
    EXPECT_NEAR(line.LenSeams.s[1][1], side / 10, 0.006);
    EXPECT_NEAR(line.LenSeams.s[4][1], hem / 10, 0.006);
}

// A segment marked on the sample from the main window's side seams line closes with a question: No leaves
// the piece files, the seam rows and the open model as they were; Cancel keeps the window open with the
// segment; Yes writes it into the back's file and the rows count it, also when the table is shown again. A
// segment deleted in the piece segment table is a change that asks the same.
TEST_F(SampleSeamTableTest, ClosingTheMarkingWithAChangeAsksToSaveIt)
{
    const int32_t s = sk::TechnologySize;
    int32_t index = 0;
    for (int32_t i = 1; i <= CurOps->NumberOpers && index == 0; ++i)
        if (CurOps->o[size_t(i)].OpName == u"Стачать боковые швы"_s)
            index = i;
    ASSERT_GT(index, 0);
    const float rowBefore = CurOps->o[size_t(index)].LenSeams.s[1][1];
    const QString folder = Work() + u"MODELS/SKIRT01.$/"_s;
    const auto files = [&folder] {
        std::map<QString, QByteArray> bytes;
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            bytes[name] = ReadBytes(folder + name);
        return bytes;
    };
    const auto before = files();
    // The back's seam entries as its file holds them, and as the seam table's open model holds them.
    const auto storedBack = [] {
        modelnamer namer = CurOps->CurMod->dp.cm;
        auto model = std::make_unique<ModelRec>();
        auto d = std::make_unique<DetRec>();
        EXPECT_TRUE(LoadModel(*model, namer, false));
        EXPECT_TRUE(ReadModelDet(*d, *model, namer, model->sz.basesize, sk::Back));
        return std::vector<detsew>(d->dscr.SewL.begin() + 1, d->dscr.SewL.begin() + 1 + d->dscr.NSew);
    };
    const auto openBack = [] {
        auto d = std::make_unique<DetRec>();
        EXPECT_TRUE(OpLenDialogx().mmm->ADGetBaseDet(*d, sk::Back));
        return int32_t(d->dscr.NSew);
    };
    const int32_t backSeams = int32_t(storedBack().size());

    // Enter on the line, "Задать", "Длины участков": the script runs in the marking window and leaves it by
    // "Выход"; then OK in the table and in the operation dialog. The side seams' row as the table showed it.
    const auto road = [&](const std::function<void(Tftech &)> &script) {
        float row = -1;
        Win->SelectRowInView(index);
        QTimer::singleShot(0, [&] {
            TOpDlg &dlg = OperationDialog(dtech);
            QTimer::singleShot(0, [&] {
                TOpLenDialogx &table = OpLenDialogx();
                table.StringGrid1->setCurrentCell(1, 0);
                QTimer::singleShot(0, [&] {
                    Tftech &f = FTech();
                    EXPECT_EQ(f.ComboBox1->currentText(), sk::SeamTypeNames()[0]);
                    script(f);
                    EXPECT_FALSE(f.isVisible());
                });
                table.BitBtn3->click();
                row = table.StringGrid1->item(1, 0)->text().toFloat();
                table.BitBtn1->click();
            });
            dlg.findChild<QPushButton *>(u"SeamBtn"_s)->click();
            dlg.findChild<QPushButton *>(u"OKBtn"_s)->click();
        });
        QTest::keyClick(Win->MainTech, Qt::Key_Return);
        return row;
    };
    const auto markBackSide = [](Tftech &f) {
        f.Button(3)->click();
        ClickPoint(f, sk::Back, 4);
        ClickPoint(f, sk::Back, 6);
        EXPECT_TRUE(f.changed);
    };

    // No: nothing written, the rows as they were (the question of an unchanged marking answered No), and
    // the segment gone from the open model too.
    float row = road([&](Tftech &f) {
        markBackSide(f);
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
        f.Button(24)->click();
    });
    EXPECT_NEAR(row, rowBefore, 0.001);
    EXPECT_NEAR(CurOps->o[size_t(index)].LenSeams.s[1][1], rowBefore, 0.001);
    EXPECT_TRUE(files() == before);
    EXPECT_EQ(openBack(), backSeams);

    // A segment deleted in "Описание участков" (written there with Да), then No.
    road([&](Tftech &f) {
        f.Button(4)->click();
        QTimer::singleShot(0, [this] {
            TFLines &lines = FLines(nullptr);
            lines.StringGrid1->setCurrentCell(1, 0);
            lines.DeleteClick();
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
            lines.ExitBtn->click();
        });
        auto d = std::make_unique<DetRec>();
        ASSERT_TRUE(f.m->pos->ADGetCSDet(*d, sk::Back));
        float x = 0, y = 0;
        for (int32_t k = 1; k < d->npoint; ++k) {
            x += d->p[size_t(k)].x / float(d->npoint - 1);
            y += d->p[size_t(k)].y / float(d->npoint - 1);
        }
        const QPoint inside(f.m->GRX(x), f.m->GRY(y));
        SendMouse(f.PaintBox1, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, inside);
        SendMouse(f.PaintBox1, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, inside);
        EXPECT_TRUE(f.changed);
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
        f.Button(24)->click();
    });
    EXPECT_TRUE(files() == before);
    EXPECT_EQ(openBack(), backSeams);

    // Cancel keeps the window open with the segment; Yes then saves it and the rows take it.
    row = road([&](Tftech &f) {
        markBackSide(f);
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
        f.Button(24)->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(openBack(), backSeams + 1);
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
        f.Button(24)->click();
    });
    const float side = 2 * sk::SeamLength(sk::Front, s, 2, 4) + 2 * sk::SeamLength(sk::Back, s, 4, 6);
    EXPECT_NEAR(row, side / 10, 0.006);
    EXPECT_NEAR(CurOps->o[size_t(index)].LenSeams.s[1][1], side / 10, 0.006);
    const std::vector<detsew> back = storedBack();
    ASSERT_EQ(int32_t(back.size()), backSeams + 1);
    EXPECT_EQ(back.back().sewtype, 1);
    EXPECT_EQ(back.back().frompid, 4);
    EXPECT_EQ(back.back().topid, 6);

    // Shown again, the table's model holds the segment, and recalculating counts it.
    row = road([&](Tftech &f) {
        EXPECT_EQ(openBack(), backSeams + 1);
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
        f.Button(24)->click();
    });
    EXPECT_NEAR(row, side / 10, 0.006);
}

// "Размер" in the marking window, the lengths taken again: the technology's size and the main window's title
// become 52-170. The table and the operation dialog cancelled, Undo in the main window takes the size back,
// and the title with it; Redo brings both again.
TEST_F(SampleSeamTableTest, TheTitleFollowsTheSizeThroughUndo)
{
    Win->show();
    QApplication::processEvents();
    const QString first = sk::SizeName(sk::TechnologySize), chosen = sk::SizeName(5);
    ASSERT_TRUE(Win->windowTitle().contains(first));
    int32_t index = 0;
    for (int32_t i = 1; i <= CurOps->NumberOpers && index == 0; ++i)
        if (CurOps->o[size_t(i)].OpName == u"Стачать боковые швы"_s)
            index = i;
    Win->SelectRowInView(index);
    QTimer::singleShot(0, [&] {
        TOpDlg &dlg = OperationDialog(dtech);
        QTimer::singleShot(0, [&] {
            TOpLenDialogx &table = OpLenDialogx();
            QTimer::singleShot(0, [&] {
                Tftech &f = FTech();
                QTimer::singleShot(0, [&] {
                    TFSize &chooser = SizeChooser();
                    const auto items = chooser.ListBox1->findItems(chosen, Qt::MatchContains);
                    ASSERT_EQ(items.size(), 1);
                    chooser.ListBox1->setCurrentItem(items[0]);
                    chooser.Button1->click();
                });
                f.Tool(17)->trigger();
                // No change of the marking: the lengths are taken on Yes to the question.
                Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
                f.Button(24)->click();
            });
            table.BitBtn3->click();
            table.BitBtn2->click();
        });
        dlg.findChild<QPushButton *>(u"SeamBtn"_s)->click();
        dlg.findChild<QPushButton *>(u"CancelBtn"_s)->click();
    });
    QTest::keyClick(Win->MainTech, Qt::Key_Return);
    EXPECT_EQ(CurOps->ThrSize.SName, chosen);
    EXPECT_TRUE(Win->windowTitle().contains(chosen));

    QTest::keyClick(Win->MainTech, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(CurOps->ThrSize.SName, first);
    EXPECT_TRUE(Win->windowTitle().contains(first)) << Win->windowTitle().toStdString();
    EXPECT_FALSE(Win->windowTitle().contains(chosen));
    Win->RedoClick();
    EXPECT_TRUE(Win->windowTitle().contains(chosen));
}

// The lengths taken again from an unchanged marking are measured on the seam lines, but the pieces stay
// whole: the marking shown again draws the cut lines with "Швы" pressed, and the viewer's metrics give the
// cut pieces' figures, the same as before the lengths were taken.
TEST_F(SampleSeamTableTest, TakingTheLengthsAgainKeepsThePiecesCutLines)
{
    Win->show();
    QApplication::processEvents();
    int32_t index = 0;
    for (int32_t i = 1; i <= CurOps->NumberOpers && index == 0; ++i)
        if (CurOps->o[size_t(i)].OpName == u"Стачать боковые швы"_s)
            index = i;
    Win->SelectRowInView(index);
    RegIni->WriteBool(u"common"_s, u"GOFastReport"_s, false);
    // What the marking window shows: "Швы", the front's area, and the viewer's metrics of the pieces.
    struct Shown {
        bool seams = false;
        float frontArea = 0;
        QStringList metrics;
    };
    const auto look = [](Tftech &f) {
        Shown s;
        s.seams = f.Tool(18)->isChecked();
        auto d = std::make_unique<DetRec>();
        EXPECT_TRUE(f.m->pos->ADGetCSDet(*d, sk::Front));
        s.frontArea = d->sqre;
        f.Tool(16)->trigger();
        QApplication::processEvents();
        Tcfview *v = ModelViewer();
        EXPECT_NE(v, nullptr);
        if (!v)
            return s;
        QTextEdit *memo = GetMemInf().RMemo1;
        memo->clear();
        v->Item("MetricsItem")->trigger();
        for (const QString &line : memo->toPlainText().split(u'\n'))
            if (line.contains(QRegularExpression(u"^\\s*\\d+\\. "_s)))
                s.metrics << line;
        return s;
    };
    Shown before, after;
    QTimer::singleShot(0, [&] {
        TOpDlg &dlg = OperationDialog(dtech);
        QTimer::singleShot(0, [&] {
            TOpLenDialogx &table = OpLenDialogx();
            QTimer::singleShot(0, [&] {
                Tftech &f = FTech();
                before = look(f);
                // Closed without a change: the lengths are taken again on Yes.
                Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
                f.Button(24)->click();
            });
            table.BitBtn3->click();
            QTimer::singleShot(0, [&] {
                Tftech &f = FTech();
                after = look(f);
                Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
                f.Button(24)->click();
            });
            table.BitBtn3->click();
            table.BitBtn2->click();
        });
        dlg.findChild<QPushButton *>(u"SeamBtn"_s)->click();
        dlg.findChild<QPushButton *>(u"CancelBtn"_s)->click();
    });
    QTest::keyClick(Win->MainTech, Qt::Key_Return);
    FreeMemInf();
    EXPECT_TRUE(before.seams);
    EXPECT_TRUE(after.seams) << "\"Швы\" went off";
    EXPECT_NEAR(after.frontArea, before.frontArea, 0.5) << "the front became its seam line";
    ASSERT_EQ(before.metrics.size(), qsizetype(sk::PieceCount));
    EXPECT_EQ(after.metrics, before.metrics);
}

// The status bar shows a new segment's length as the sums count it, on the line its marks are drawn on: back
// points 4 -> 6 the side seam, and counter-clockwise the stretch from 6 round the hem and the zip to 4; the
// per-type sums add exactly these.
TEST_F(SampleWindowsTest, TheStatusShowsTheMarkedSegmentsLengthEitherWay)
{
    Tftech &f = FTech();
    const int32_t s = mm->cm->md.dp.csize;
    const lenformat lf = ReadLengthFormat();
    const auto shownMM = [&f, &lf] {
        return f.StatusBar1->Panels[4].Text.trimmed().toFloat() / float(LengthUnitFactor(lf.u));
    };
    if (!f.clockwise)
        f.Tool(23)->trigger();
    f.ComboBox1->setCurrentIndex(0);
    f.TypeChosen(0);
    ASSERT_EQ(f.ComboBox1->currentText(), sk::SeamTypeNames()[0]);
    f.Button(3)->click();
    ClickPoint(f, sk::Back, 4);
    ClickPoint(f, sk::Back, 6);
    const float forward = shownMM();
    EXPECT_NEAR(forward, sk::SeamLength(sk::Back, s, 4, 6), 1);
    // The marks are drawn on that line: the front's side seam and the new one, as long as they are counted.
    std::vector<TCanvasOp> ops;
    f.m->Canvas().Recording = &ops;
    f.m->DoPaint();
    f.m->Canvas().Recording = nullptr;
    std::vector<float> drawn;
    const float mmPerPixel = std::abs(f.m->RealX(1000) - f.m->RealX(0)) / 1000;
    for (const TCanvasOp &o : ops) {
        if (o.kind != TCanvasOp::Polyline || o.Pen.Color != 0xFF00FF)
            continue;
        float pixels = 0;
        for (size_t k = 1; k < o.Points.size(); ++k)
            pixels += std::hypot(float(o.Points[k].x() - o.Points[k - 1].x()),
                                 float(o.Points[k].y() - o.Points[k - 1].y()));
        drawn.push_back(pixels * mmPerPixel);
    }
    ASSERT_EQ(drawn.size(), 2u);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_NEAR(drawn[0], forward, forward * 0.02);
    EXPECT_NEAR(drawn[1], sk::SeamLength(sk::Front, s, 2, 4), forward * 0.02);

    f.Tool(23)->trigger();
    ASSERT_FALSE(f.clockwise);
    f.Button(3)->click();
    ClickPoint(f, sk::Back, 4);
    ClickPoint(f, sk::Back, 6);
    const float backward = shownMM();
    EXPECT_NEAR(backward, sk::SeamLength(sk::Back, s, 6, 4), 1);

    const float front = sk::SeamLength(sk::Front, s, 2, 4);
    EXPECT_NEAR(SumSegmentLength(*mm, 0, s, 1).plain, front + forward + backward, 1.5);
}

// The back's file cut short: the marked model is saved without it and the user is told. Its file and its
// record in the model file stay as they were, and the front takes its new segment.
TEST_F(SamplePatternTest, SavingTheMarkedModelLeavesOutAPieceThatWasNotRead)
{
    const QString folder = Work() + u"MODELS/SKIRT01.$/"_s;
    ASSERT_TRUE(QFile(folder + u"2.ptn"_s).resize(3000));
    const QByteArray backBytes = ReadBytes(folder + u"2.ptn"_s);
    Open();
    modelnamer namer = CurOps->CurMod->dp.cm;
    const auto stored = [&namer] {
        auto model = std::make_unique<ModelRec>();
        EXPECT_TRUE(LoadModel(*model, namer, false));
        return model;
    };
    const OneDetInf before = stored()->d[sk::Back - 1];

    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"2.ptn"_s);
    dlgprocessor dp = CurOps->CurMod->dp;
    ASSERT_TRUE(OpenModelInMemMod(dp, *mm, *buf));
    Dialogs().CheckAllUsed();
    ASSERT_TRUE(mm->ADTestDetAtr(sk::Back, atrPlaceholder));
    Tftech &f = ShowMarkingWindow();
    f.ComboBox1->setCurrentIndex(0);
    f.TypeChosen(0);
    f.Button(3)->click();
    ClickPoint(f, sk::Front, 1);
    ClickPoint(f, sk::Front, 2);
    // "Запись изделия": the question, then the piece left out named by its file.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"2.ptn"_s);
    f.Button(2)->click();
    EXPECT_FALSE(f.isVisible());

    EXPECT_EQ(ReadBytes(folder + u"2.ptn"_s), backBytes);
    const OneDetInf after = stored()->d[sk::Back - 1];
    EXPECT_EQ(after.wrd0, before.wrd0);
    EXPECT_EQ(after.wrd1, before.wrd1);
    EXPECT_FLOAT_EQ(after.xp, before.xp);
    EXPECT_FLOAT_EQ(after.yp, before.yp);
    EXPECT_EQ(after.ndet, before.ndet);
    EXPECT_EQ(after.detid, before.detid);
    EXPECT_EQ(after.detname, before.detname);
    auto model = stored();
    auto front = std::make_unique<DetRec>();
    ASSERT_TRUE(ReadModelDet(*front, *model, namer, model->sz.basesize, sk::Front));
    EXPECT_EQ(int32_t(front->dscr.NSew), int32_t(sk::Seams(sk::Front).size()) + 1);
}

// The back's file cut short, or a folder in its place: the seam table names it when it opens the model (the
// folder with why it cannot be read), and the lengths taken from the marking say that they leave the back
// out; the side seams' row is the front's alone.
TEST_F(SampleSeamTableTest, LengthsWithoutAPieceThatWasNotReadSaySo)
{
    const int32_t s = sk::TechnologySize;
    const QString back = Work() + u"MODELS/SKIRT01.$/2.ptn"_s;
    const struct {
        const char *name;
        const char *reason; // the key of the reason the read error gives
        std::function<bool()> spoil;
    } cases[] = {
        {"cut short", nullptr, [&back] { return QFile(back).resize(3000); }},
        {"a folder in its place", "cmerrisdir",
         [&back] { return QFile::remove(back) && QDir().mkpath(back); }},
    };
    const QByteArray sound = ReadBytes(back);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.spoil());
        Op line = LineNamed(u"Стачать боковые швы"_s);
        float row = -1;
        QTimer::singleShot(0, [&] {
            TOpDlg &dlg = OperationDialog(dtech);
            QTimer::singleShot(0, [&] {
                TOpLenDialogx &table = OpLenDialogx();
                Dialogs().CheckAllUsed();
                if (c.reason) {
                    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(SysMsg(QLatin1String(c.reason))))
                        << Dialogs().Boxes().back().text.toStdString();
                }
                ASSERT_TRUE(table.BitBtn3->isEnabled());
                Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
                Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"2.ptn"_s);
                QTimer::singleShot(0, [] { FTech().Button(24)->click(); });
                table.BitBtn3->click();
                row = table.StringGrid1->item(1, 0)->text().toFloat();
                table.BitBtn2->click();
            });
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"2.ptn"_s);
            dlg.findChild<QPushButton *>(u"SeamBtn"_s)->click();
            dlg.findChild<QPushButton *>(u"CancelBtn"_s)->click();
        });
        EditDialogs.EditOperation(line, false);
        EXPECT_NEAR(row, 2 * sk::SeamLength(sk::Front, s, 2, 4) / 10, 0.006);
        QDir(back).removeRecursively();
        QFile f(back);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(sound);
    }
}

// Every command of the tool bar can be reached: at the width of a laptop screen all buttons show, and on a
// narrow window the ones that find no room are entries of the bar's extension menu that run the command.
TEST_F(SampleWindowsTest, EveryToolOfTheMarkingWindowIsWithinReach)
{
    Tftech &f = FTech();
    auto *bar = f.findChild<QToolBar *>(u"ToolBar1"_s);
    ASSERT_NE(bar, nullptr);
    for (int32_t n = 1; n <= 24; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(f.Tool(n), nullptr);
        EXPECT_TRUE(f.Button(n)->isVisible());
        EXPECT_FALSE(f.Tool(n)->icon().isNull());
        EXPECT_FALSE(f.Tool(n)->toolTip().isEmpty());
    }
    // The drawing area fills the window below the tool bar and follows its size; the pieces are drawn in it.
    f.PaintBox1->Render();
    EXPECT_GT(InkPixels(f.PaintBox1->Backing(), WinColor(f.m->clr->FindColor(1)).rgb()), 500);
    EXPECT_GT(f.PaintBox1->width(), 1366 - 80);
    EXPECT_GT(f.PaintBox1->height(), 740 - 200);
    f.resize(1000, 600);
    QApplication::processEvents();
    EXPECT_LT(f.PaintBox1->width(), 1000);
    EXPECT_GT(f.PaintBox1->width(), 1000 - 80);

    f.resize(500, 600);
    QApplication::processEvents();
    auto *extension = bar->findChild<QToolButton *>(u"qt_toolbar_ext_button"_s);
    ASSERT_NE(extension, nullptr);
    ASSERT_TRUE(extension->isVisible());
    // Qt fills the menu when it is about to show it.
    QMenu *menu = extension->menu();
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    int32_t hidden = 0;
    for (int32_t n = 1; n <= 24; ++n) {
        if (f.Button(n)->isVisible())
            continue;
        ++hidden;
        EXPECT_TRUE(menu->actions().contains(f.Tool(n))) << n;
    }
    EXPECT_GT(hidden, 0);
    // "Размер" from the menu opens the size chooser as its button does; "Направление" turns the direction.
    ASSERT_FALSE(f.Button(23)->isVisible());
    const bool clockwise = f.clockwise;
    f.Tool(23)->trigger();
    EXPECT_NE(f.clockwise, clockwise);
    EXPECT_EQ(f.Tool(23)->isChecked(), f.clockwise);
}

// The model viewer opened from the marking window: its drawing fills the area below its tool bars and follows
// the window's size, the whole model drawn again at every size.
TEST_F(SampleWindowsTest, TheModelViewersDrawingFollowsItsWindow)
{
    Tftech &f = FTech();
    ASSERT_TRUE(f.Tool(16)->isEnabled());
    f.Tool(16)->trigger();
    QApplication::processEvents();
    Tcfview *v = ModelViewer();
    ASSERT_NE(v, nullptr);
    auto *box = v->findChild<TPaintBox *>(u"PaintBox1"_s);
    auto *scroll = v->findChild<QScrollArea *>(u"ScrollBox1"_s);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(scroll, nullptr);
    const QRgb ground = QColor(v->m->clr->FindColor(1) & 0xFF, (v->m->clr->FindColor(1) >> 8) & 0xFF,
                               (v->m->clr->FindColor(1) >> 16) & 0xFF)
                            .rgb();
    for (const QSize size : {QSize(1366, 740), QSize(900, 600), QSize(1200, 700)}) {
        SCOPED_TRACE(size.width());
        v->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(box->size(), scroll->viewport()->size());
        EXPECT_GT(scroll->width(), size.width() - 40);
        EXPECT_GT(scroll->height(), size.height() / 2);
        box->Render();
        EXPECT_GT(InkPixels(box->Backing(), ground), 500) << "the pieces are drawn";
    }
}

// The viewer's checks of the sample from its "Информация" menu: the grading protocol finds every rule of the
// three pieces whole (with its parts, as the program keeps rules) and the model test finds no fault.
TEST_F(SampleWindowsTest, TheViewersGradingProtocolAndModelTestOfTheSampleAreClean)
{
    FTech().Tool(16)->trigger();
    QApplication::processEvents();
    Tcfview *v = ModelViewer();
    ASSERT_NE(v, nullptr);
    RegIni->WriteBool(u"common"_s, u"GOFastReport"_s, false);
    QTextEdit *memo = GetMemInf().RMemo1;

    memo->clear();
    ASSERT_TRUE(v->Item("GradingProtocolItem")->isEnabled());
    v->Item("GradingProtocolItem")->trigger();
    const QString protocol = memo->toPlainText();
    EXPECT_TRUE(protocol.startsWith(PatternMsg(u"CFM204"_s))) << protocol.toStdString();
    EXPECT_EQ(protocol.count(PatternMsg(u"CFM212"_s)), sk::PieceCount) << protocol.toStdString();
    const QString noParts = PatternMsg(u"CFM216"_s).section(u"%i"_s, 0, 0);
    EXPECT_FALSE(protocol.contains(noParts)) << protocol.toStdString();

    memo->clear();
    v->Item("ModelTestItem")->trigger();
    const QStringList test = memo->toPlainText().split(u'\n');
    ASSERT_FALSE(test.isEmpty());
    EXPECT_EQ(test.last(), PatternMsg(u"ctm59"_s)) << memo->toPlainText().toStdString();
    FreeMemInf();
}

// "Отобразить длины" opens the sample's measured-length table within a laptop screen with every command on
// its bars and every row in view; Esc in the viewer closes the viewer and the table with it, which otherwise
// stood over the marking window, showing a model no window showed any more.
TEST_F(SampleWindowsTest, TheLengthTableOpensWholeAndClosesWithTheViewer)
{
    Tftech &f = FTech();
    f.Tool(16)->trigger();
    QApplication::processEvents();
    Tcfview *v = ModelViewer();
    ASSERT_NE(v, nullptr);
    v->ToolButton(53)->click();
    QApplication::processEvents();
    auto *table = v->findChild<Tcfmod28 *>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    window_walk::CheckOpeningSize(*table);
    EXPECT_GT(table->StringGrid1->rowCount(), 0);
    EXPECT_FALSE(table->StringGrid1->verticalScrollBar()->isVisible()) << "every row in view";

    QTest::keyClick(v, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(v->isVisible());
    EXPECT_FALSE(table->isVisible()) << "the table outlives its viewer";
    EXPECT_TRUE(f.isVisible());
}

// The model's specification report ("Информация" / "Спецификация") is written in columns padded by blanks:
// the shared text window shows it in a fixed-pitch face, and printed through the print layer its piece counts
// stand one under the other in the PDF, as pdftotext lays the page out.
TEST_F(SampleWindowsTest, TheSpecificationsColumnsLineUpOnScreenAndInThePdf)
{
    Tftech &f = FTech();
    f.Tool(16)->trigger();
    QApplication::processEvents();
    Tcfview *v = ModelViewer();
    ASSERT_NE(v, nullptr);
    // A printer, as the text window looks for one when it is shown.
    const QString pdf = Home() + u"specification.pdf"_s;
    Printer().SetPdfOutput(pdf, 300);
    v->findChild<QAction *>(u"SpecificationItem"_s)->trigger();
    QApplication::processEvents();
    TMemInf &text = GetMemInf();
    ASSERT_TRUE(text.isVisible());
    const QStringList lines = text.RMemo1->toPlainText().split(u'\n');
    static const QRegularExpression piece(u"^\\s*\\d+\\. \\S.*\\s\\d+$"_s);
    ASSERT_EQ(lines.filter(piece).size(), sk::PieceCount) << text.RMemo1->toPlainText().toStdString();
    EXPECT_TRUE(QFontInfo(text.RMemo1->font()).fixedPitch()) << text.RMemo1->font().family().toStdString();

    ASSERT_TRUE(text.PrintBtn->isEnabled());
    QTimer::singleShot(0, [] { PRN->findChild<QPushButton *>(u"OkBtn"_s)->click(); });
    text.PrintBtn->trigger();
    const QStringList printed = PdfText(pdf).split(u'\n').filter(piece);
    ASSERT_EQ(printed.size(), sk::PieceCount) << PdfText(pdf).toStdString();
    // The counts end in one column, whatever the lengths of the names before them.
    for (const QString &line : printed)
        EXPECT_EQ(line.size(), printed[0].size()) << line.toStdString() << "\n" << printed[0].toStdString();
    text.close();
}
