// The sample of a fresh setup with one piece file damaged, as a user meets it: the model opens with the other
// pieces, saving the marked model writes back nothing of the piece it could not read, and the viewer's
// reports leave that piece out by name; and what a save keeps of the model's status.
#include "damaged_sample.h"

#include "d_model.h"
#include "d_modstat.h"
#include "d_msg.h"
#include "d_regini.h"
#include "f_meminf.h"
#include "f_tech.h"
#include "f_viewn.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QTextEdit>

using namespace Qt::Literals::StringLiterals;
namespace sk = sample_skirt;

namespace
{

std::unique_ptr<ModelRec> ReadModelRecord(const QString &file)
{
    auto md = std::make_unique<ModelRec>();
    auto table = std::make_unique<CompPieceTable>();
    EXPECT_TRUE(ReadModelFile(file, *md, *table)) << file.toStdString();
    return md;
}

class SampleUnreadTest : public DamagedSampleTest
{
protected:
    // "Запись изделия" of the marking window, answered Yes; a piece left out is named afterwards.
    void SaveMarkedModel(Tftech &f, const QString &leftOut = QString())
    {
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, PatternMsg(u"cmt020"_s));
        if (!leftOut.isEmpty())
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, leftOut);
        f.Tool(2)->trigger();
        Dialogs().CheckAllUsed();
    }
};

} // namespace

// The back cut short: saving the marked model writes the pieces it read, while the back keeps its record in
// the model file as it was read (its mirrored-pair mark and its place) and its damaged file stays for
// mending.
TEST_F(SampleUnreadTest, SavingTheMarkedModelWritesNothingOfThePieceNotRead)
{
    const auto before = ReadModelRecord(SampleFolder() + u"SKIRT01.@@M"_s);
    ASSERT_NE(before->d[1].wrd0, 0) << "the back's record carries marks to lose";
    OpenDamaged(2, [](const QString &file) { ASSERT_TRUE(QFile(file).resize(3000)); });
    SaveMarkedModel(ShowMarkingWindow(), u"2.ptn"_s);

    const auto after = ReadModelRecord(SampleFolder() + u"SKIRT01.@@M"_s);
    ASSERT_EQ(after->ndet, sk::PieceCount);
    const OneDetInf &was = before->d[1], &is = after->d[1];
    EXPECT_EQ(is.detname, was.detname);
    EXPECT_EQ(is.ndet, was.ndet);
    EXPECT_EQ(is.wrd0, was.wrd0) << "the mirrored-pair mark";
    EXPECT_EQ(is.wrd1, was.wrd1);
    EXPECT_EQ(is.xp, was.xp) << "the place";
    EXPECT_EQ(is.yp, was.yp) << "the place";
    EXPECT_EQ(is.detid, was.detid);
    EXPECT_EQ(is.cmpnum, was.cmpnum);
    EXPECT_EQ(is.rotangle, was.rotangle);
    EXPECT_EQ(FileBytes(piece), damaged) << "the damaged file is kept as it was";
    // The pieces that were read are saved with the places of the layout.
    EXPECT_TRUE(TestBitW(after->wrd, WrdPositionsSaved));
}

// Saving the marked model keeps the status file's mark that the model has technologies: the sample has
// technology 1.
TEST_F(SamplePatternTest, SavingTheMarkedModelKeepsItsTechnologyMark)
{
    OpenSample();
    modelnamer namer = buf->md.dp.cm;
    QString text;
    ReadModStatus(namer, false, text);
    ASSERT_TRUE(TestBitW(namer.status, StatusHasTechnologies));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, PatternMsg(u"cmt020"_s));
    ShowMarkingWindow().Tool(2)->trigger();
    Dialogs().CheckAllUsed();

    modelnamer saved = buf->md.dp.cm;
    ReadModStatus(saved, false, text);
    ASSERT_FALSE(saved.errx);
    EXPECT_TRUE(TestBitW(saved.status, StatusHasTechnologies));
}

// The front scrambled: the viewer shows its stand-in square, and the reports of its "Информация" menu give no
// figure of that square as the front's; each names the front and its file instead.
TEST_F(SampleUnreadTest, TheViewersReportsLeaveOutThePieceNotReadByName)
{
    OpenWithFrontScrambled();
    ShowMarkingWindow().Tool(16)->trigger();
    QApplication::processEvents();
    Tcfview *v = ModelViewer();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->m->pos->ADTestDetAtr(1, atrOnScreen)) << "the stand-in is shown";
    RegIni->WriteBool(u"common"_s, u"GOFastReport"_s, false);
    QTextEdit *memo = GetMemInf().RMemo1;
    const QString front = sk::PieceName(1);
    // The square's width and height, or the grading check that passes it as sound.
    const QRegularExpression square(u"\\b100 \\*\\s+100\\b"_s);
    const QString sound = PatternMsg(u"CFM212"_s);
    for (const char *item : {"MetricsItem", "SetsItem", "GradingProtocolItem"}) {
        SCOPED_TRACE(item);
        memo->clear();
        ASSERT_TRUE(v->Item(item)->isEnabled());
        v->Item(item)->trigger();
        const QString text = memo->toPlainText();
        const QStringList lines = text.split(u'\n');
        // The front's line, or the protocol's line under it, names the file.
        bool named = false;
        for (qsizetype i = 0; i < lines.size(); ++i)
            named = named || (lines[i].contains(front) &&
                              (lines[i].contains(u"1.ptn"_s) || lines.value(i + 1).contains(u"1.ptn"_s)));
        EXPECT_TRUE(named) << "the front is named with its file\n" << text.toStdString();
        EXPECT_FALSE(text.contains(square)) << text.toStdString();
        if (QLatin1String(item) == "GradingProtocolItem") {
            EXPECT_EQ(text.count(sound), sk::PieceCount - 1) << text.toStdString();
        }
    }
    FreeMemInf();
}
