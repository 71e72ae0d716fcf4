// The sample model's figures in the model viewer read the same wherever they are shown: the piece sheets
// printed by "&Печать деталей" without the report window read each piece's figures as "&Метрики" reads them,
// in every size, and neither moves when a piece is moved far out on the desk; a set's shrinkage typed in
// "Комплекты с усадкой" shows at once what the model file keeps, and so after it is written and read back.
#include "sample_fixture.h"

#include "d_msg.h"
#include "d_regini.h"
#include "f_meminf.h"
#include "f_prn.h"
#include "f_viewdlg.h"
#include "f_viewn.h"
#include "p_dialogs.h"
#include "p_printer.h"

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace
{
// One piece's figures as a page shows them: its area, count with mark, width and height.
struct PieceLine {
    QString Area, Count, Width, Height;
    bool operator==(const PieceLine &) const = default;
};
using PieceLines = std::map<int32_t, PieceLine>;

void PrintTo(const PieceLine &l, std::ostream *o)
{
    *o << "S " << l.Area.toStdString() << " * " << l.Count.toStdString() << " X " << l.Width.toStdString()
       << " Y " << l.Height.toStdString();
}

class SampleFiguresTest : public SampleWindowsTest
{
protected:
    void SetUp() override
    {
        SampleWindowsTest::SetUp();
        FTech().Tool(16)->trigger();
        QApplication::processEvents();
        v = ModelViewer();
        ASSERT_NE(v, nullptr);
        FreePRN();
        Printer().SetRecordedOutput(254, QSize(2100, 29700));
        RegIni->WriteBool(u"common"_s, u"GOFastReport"_s, false);
    }
    void TearDown() override
    {
        FreePRN();
        Printer().SetSystemOutput();
        SampleWindowsTest::TearDown();
    }

    // The sheets of the viewer's current size as "&Печать деталей" prints them: the line of figures under
    // each piece's name line.
    PieceLines PrintedSheets()
    {
        Printer().Recorded.clear();
        QTimer::singleShot(
            0, [] { QTest::mouseClick(GetPRN().findChild<QPushButton *>(u"OkBtn"_s), Qt::LeftButton); });
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
        v->Item("PrintPiecesItem")->trigger();
        Dialogs().CheckAllUsed();
        const QRegularExpression figures(
            u"^S =\\s*([-\\d.]+)\\s*\\S*\\s+\\*\\s*(\\d+\\S*)\\s+X =\\s*([-\\d.]+)\\s*\\S*\\s+Y =\\s*([-\\d.]+)\\s*\\S*\\s*$"_s);
        PieceLines sheets;
        int32_t n = 0;
        for (const TCanvasOp &o : Printer().Recorded) {
            if (o.kind != TCanvasOp::TextOut)
                continue;
            if (const auto m = figures.match(o.Text); m.hasMatch() && n > 0)
                sheets[n] = {m.captured(1), m.captured(2), m.captured(3), m.captured(4)};
            const QRegularExpressionMatch name = QRegularExpression(u"^(\\d+)\\. "_s).match(o.Text);
            n = name.hasMatch() ? name.captured(1).toInt() : 0;
        }
        return sheets;
    }

    // The viewer's "&Метрики" of the current size, read off the text window.
    PieceLines Metrics()
    {
        v->idp.usesize.fill(false);
        v->idp.usesize[v->cm->md.dp.csize] = true;
        GetMemInf().RMemo1->clear();
        v->Item("MetricsItem")->trigger();
        const QRegularExpression row(
            u"^\\s*(\\d+)\\. .{20}\\s*([-\\d.]+) \\*\\s*(\\d+\\S*)\\s*=\\s*[-\\d.]+\\s+"
            u"([-\\d.]+) \\*\\s+([-\\d.]+)\\s+[-\\d.]+$"_s);
        PieceLines lines;
        for (const QString &line : GetMemInf().RMemo1->toPlainText().split(u'\n'))
            if (const auto m = row.match(line); m.hasMatch())
                lines[m.captured(1).toInt()] = {m.captured(2), m.captured(3), m.captured(4), m.captured(5)};
        return lines;
    }

    Tcfview *v = nullptr;
};
} // namespace

// Every piece of the sample in every size, at area formats whose last decimal falls where the sets' columns
// move a piece's figure and where they do not: the sheet reads the metrics' figures. Then with a piece moved
// far out on the desk and another turned and mirrored: each keeps the figures it had where it lay, and a
// turned piece's width and height are those the metrics give it as it lies.
TEST_F(SampleFiguresTest, SheetsReadTheMetricsFiguresInEverySize)
{
    const SizeRec &sz = v->cm->md.sz;
    ASSERT_GT(SizeCount(sz), 1);
    for (const char *format : {"9.1", "9.2", "9.3", "12.5"}) {
        RegIni->WriteString(u"metrix"_s, u"areaformat"_s, QString::fromLatin1(format));
        std::map<int32_t, PieceLines> where;
        for (int32_t s = sz.minsize; s <= sz.maxsize; ++s) {
            SCOPED_TRACE(std::string("area format ") + format + ", size " + std::to_string(s));
            v->SetCurrentSize(s);
            const PieceLines metrics = Metrics();
            ASSERT_EQ(metrics.size(), 3u) << GetMemInf().RMemo1->toPlainText().toStdString();
            EXPECT_EQ(PrintedSheets(), metrics);
            where[s] = metrics;
        }

        TMemMod &pos = *v->m->pos;
        const detpos kept1 = pos.p[1], kept2 = pos.p[2], kept3 = pos.p[3];
        pos.p[2].ADXP += 20000.3f;
        pos.p[2].ADYP -= 7777.7f;
        pos.p[3].ADXP -= 123456.7f;
        for (int32_t s = sz.minsize; s <= sz.maxsize; ++s) {
            SCOPED_TRACE(std::string("moved; area format ") + format + ", size " + std::to_string(s));
            v->SetCurrentSize(s);
            const PieceLines metrics = Metrics();
            EXPECT_EQ(metrics, where[s]);
            EXPECT_EQ(PrintedSheets(), metrics);
        }

        pos.p[1].ADAng = 0.7f;
        SetBitW(pos.p[1].ShowT, atrMirrored);
        pos.p[1].ADMAng = 0.3f;
        pos.p[1].ADXP += 5000.1f;
        for (int32_t s = sz.minsize; s <= sz.maxsize; ++s) {
            SCOPED_TRACE(std::string("turned; area format ") + format + ", size " + std::to_string(s));
            v->SetCurrentSize(s);
            const PieceLines metrics = Metrics();
            EXPECT_EQ(metrics.at(1).Area, where[s].at(1).Area);
            EXPECT_NE(metrics.at(1).Width, where[s].at(1).Width) << "measured as it lies";
            EXPECT_EQ(PrintedSheets(), metrics);
        }
        pos.p[1] = kept1;
        pos.p[2] = kept2;
        pos.p[3] = kept3;
    }
}

// The first set's shrinkage typed as 3.55 % in the window: the model file keeps the factor to the thousandth,
// so the row shows at OK the 3.6 % the set keeps (1.036) and the sets with shrinkage print that factor. The
// model handed over to the working model ("Добавить в рабочее изделие") is written with it; read back and
// opened in the viewer, the window shows the same percentage and the report the same shrinkage lines.
TEST_F(SampleFiguresTest, ShrinkageTypedShowsWhatWriteAndReadKeep)
{
    ASSERT_GE(v->cm->md.ncmp, 1);
    // The row's text when OK has been pressed on `typed` (nothing typed: the row left as it opened).
    const auto shrinkDialog = [this](const QString &typed) {
        QString atOk;
        QTimer::singleShot(0, [&atOk, typed] {
            Tform24 &d = form24();
            auto *grid = d.findChild<QTableWidget *>(u"StringGrid1"_s);
            if (!typed.isEmpty())
                grid->item(0, 1)->setText(typed);
            d.findChild<QPushButton *>(u"OKBtn"_s)->click();
            atOk = grid->item(0, 1)->text();
        });
        GetMemInf().RMemo1->clear();
        v->Item("SetsShrinkItem")->trigger();
        return atOk;
    };
    // The report's lines of the set's shrinkage: the factor and the area with it.
    const auto shrinkLines = [] {
        const QStringList lines = GetMemInf().RMemo1->toPlainText().split(u'\n');
        for (qsizetype at = 0; at < lines.size(); ++at)
            if (lines[at].trimmed().startsWith(PatternMsg(u"ctm114"_s).trimmed()))
                return lines.mid(at, 2);
        return QStringList();
    };

    EXPECT_EQ(shrinkDialog(u"3.55"_s), u"3.6"_s);
    EXPECT_FLOAT_EQ(v->cm->md.cmp[1].shrink, 1.036f);
    const QStringList typed = shrinkLines();
    ASSERT_EQ(typed.size(), 2) << GetMemInf().RMemo1->toPlainText().toStdString();
    EXPECT_TRUE(typed[0].endsWith(u" 1.036"_s)) << typed[0].toStdString();
    EXPECT_EQ(shrinkDialog(QString()), u"3.6"_s);
    EXPECT_EQ(shrinkLines(), typed);

    // "Добавить в рабочее изделие": the pieces counted, a working model made anew.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"3"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    v->ToolButton(32)->click();
    Dialogs().CheckAllUsed();

    auto back = std::make_unique<ModXY>();
    auto pos = std::make_unique<TMemMod>(back.get());
    ASSERT_TRUE(OpenTempModelInMemMod(*pos, *back));
    ASSERT_EQ(back->md.dp.cm.name, u"! SKIRT01"_s);
    EXPECT_EQ(back->md.cmp[1].shrink, v->cm->md.cmp[1].shrink);
    v->AssignPos(*back, *pos);
    EXPECT_EQ(shrinkDialog(QString()), u"3.6"_s);
    EXPECT_EQ(shrinkLines(), typed);
}
