// The whole open model as one text file, written and read back.
#include "memmod_fixture.h"

#include "d_datatext.h"
#include "d_detfile.h"
#include "d_modsel.h"
#include "file_size_limit.h"

#include <QFile>

namespace
{

// Adds to the open-model fixture what a round trip needs: a fixed file name, loading into a second
// model apart from the fixture's own, and a writer for the older layouts.
class WholeModelTest : public MemModTest
{
protected:
    QString CopyFile() const { return Work() + QStringLiteral("COPY.@TM"); }

    // Opens the whole-model file into a second open model.
    bool LoadInto(ModXY &into, TMemMod &t2, const QString &fn)
    {
        return t2.LoadModelFromDisk(into, Work(), fn, false);
    }

    // TINY3 written as an older format by hand: the pieces carry no rules in their text, the rule buffers
    // follow each piece (r only before format 100, r, pri and pro up to 128).
    QByteArray OldFormatFile(int32_t format)
    {
        TDataTextWriter text;
        text.I(buf->md.ndet, 5);
        text.I(format, 5);
        text.Ln();
        WriteDlgProcessor(text, buf->md.dp);
        WriteModelTextOfRec(text, buf->md);
        for (int32_t i = 1; i <= buf->md.ndet; ++i) {
            // The order and widths of these fields form the layout the reader expects for a piece:
            // its position, two further numbers, its attribute word, then the piece itself.
            const detpos &pos = t->p[i];
            text.F(pos.ADXP, 12, 5);
            text.F(pos.ADYP, 12, 5);
            text.F(0, 12, 5);
            text.F(0, 12, 5);
            text.I(pos.ShowT, 7);
            text.Ln();
            auto d = Fetch(i);
            // The rules are copied before they are cleared, because the piece has to be written
            // without them and the copy is then written after it.
            const FullRuleBuf rules = d->r;
            ClearRuleBuf(d->r.r);
            ClearRuleBuf(d->r.pri);
            ClearRuleBuf(d->r.pro);
            WriteDetToText(text, *d);
            WriteRuleSet(text, rules.r, rules.ngr0);
            // Formats 120 and 99, used below, fall on either side of this limit: the first gets
            // three rule sets for each piece, the second one.
            if (format >= 100) {
                WriteRuleSet(text, rules.pri, rules.ngr0);
                WriteRuleSet(text, rules.pro, rules.ngr0);
            }
        }
        return text.bytes;
    }
};

} // namespace

TEST_F(WholeModelTest, TurnedMirroredHiddenAndSelectedPiecesComeBackInPlace)
{
    OpenTiny();
    t->p[2].ADAng = 0.5f;
    t->ADChangeMirrorAtr(3, 0.3f);
    t->ADBSetDetAtr(1, atrHidden);
    t->ADBSetDetAtr(1, atrSelected);
    // Taken in size 3, not in the base size: a save that turned the points but not their grading
    // rules would look right in the base size and wrong here.
    std::vector<Pts> before;
    for (int32_t i = 1; i <= 3; ++i)
        before.push_back(Contour(*Fetch(i, true, 3)));
    ASSERT_TRUE(t->SaveModelOnDisk(Work(), QStringLiteral("COPY.@TM")));
    // The view keeps what it hid and selected.
    EXPECT_TRUE(t->ADTestDetAtr(1, atrHidden));
    EXPECT_TRUE(t->ADTestDetAtr(1, atrSelected));

    auto buf2 = std::make_unique<ModXY>();
    // The model works on the buffer it is given, so the buffer is declared first and, locals being
    // destroyed in reverse order, outlives it.
    auto t2 = std::make_unique<TMemMod>(buf2.get());
    ASSERT_TRUE(LoadInto(*buf2, *t2, QStringLiteral("COPY.@TM")));
    ASSERT_EQ(buf2->md.ndet, 3);
    EXPECT_EQ(buf2->md.d[2].detname, QStringLiteral("Fold"));
    // The loaded model opens in its base size, whatever size was fetched before the save.
    EXPECT_EQ(buf2->md.dp.csize, buf2->md.sz.basesize);
    for (int32_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        auto d = NewDet();
        ASSERT_TRUE(t2->ADGetDet(*d, 3, i));
        ExpectPoints(Contour(*d), before[size_t(i - 1)]);
        // The turn and the mirror are inside the stored piece now.
        EXPECT_EQ(t2->p[i].ADAng, 0);
        EXPECT_FALSE(t2->ADTestDetAtr(i, atrMirrored));
        EXPECT_TRUE(t2->ADTestDetAtr(i, atrOnScreen));
        EXPECT_FALSE(t2->ADTestDetAtr(i, atrHidden));
        EXPECT_FALSE(t2->ADTestDetAtr(i, atrSelected));
    }
    // The mirroring is now part of the points, so atrMirrored is off and must not be applied a
    // second time; this separate bit still records that the piece is a mirrored one.
    EXPECT_TRUE(t2->ADTestDetAtr(3, atrMirrorState));
}

TEST_F(WholeModelTest, ReadingAndWritingAgainGivesTheSameBytes)
{
    OpenTiny();
    t->p[2].ADAng = 0.5f;
    // Here the folder is left out and the second argument is the whole path, the other way of
    // naming the target.
    ASSERT_TRUE(t->SaveModelOnDisk(QString(), CopyFile()));
    auto buf2 = std::make_unique<ModXY>();
    auto t2 = std::make_unique<TMemMod>(buf2.get());
    ASSERT_TRUE(LoadInto(*buf2, *t2, QStringLiteral("COPY.@TM")));
    ASSERT_TRUE(t2->SaveModelOnDisk(Work(), QStringLiteral("ONE.@TM")));
    // Loads over a model that is already open, so leftovers from the first load would show in
    // TWO.@TM. The comparison starts from ONE.@TM because the first save still had a turn to work
    // into the points.
    ASSERT_TRUE(LoadInto(*buf2, *t2, QStringLiteral("ONE.@TM")));
    ASSERT_TRUE(t2->SaveModelOnDisk(Work(), QStringLiteral("TWO.@TM")));
    EXPECT_TRUE(BytesEqual(ReadBytes(Work() + QStringLiteral("TWO.@TM")),
                           ReadBytes(Work() + QStringLiteral("ONE.@TM"))));
}

TEST_F(WholeModelTest, OlderFormatsReadTheRuleBuffersAfterEachPiece)
{
    OpenTiny();
    // The reference contours are graded, since in the base size a reader that lost the rule
    // buffers would go unnoticed.
    std::vector<Pts> graded;
    for (int32_t i = 1; i <= 3; ++i)
        graded.push_back(Contour(*Fetch(i, true, 3)));
    for (const int32_t format : {120, 99}) {
        SCOPED_TRACE(format);
        WriteFile(QStringLiteral("KORVANTI/OLD.@TM"), OldFormatFile(format));
        auto buf2 = std::make_unique<ModXY>();
        auto t2 = std::make_unique<TMemMod>(buf2.get());
        ASSERT_TRUE(LoadInto(*buf2, *t2, QStringLiteral("OLD.@TM")));
        ASSERT_EQ(buf2->md.ndet, 3);
        for (int32_t i = 1; i <= 3; ++i) {
            auto d = NewDet();
            ASSERT_TRUE(t2->ADGetDet(*d, 3, i));
            // TINY3's rules are all plain rules, so format 99 grades them as well.
            ExpectPoints(Contour(*d), graded[size_t(i - 1)]);
        }
    }
}

TEST_F(WholeModelTest, DamagedFilesGiveFalseAndAnEmptyModel)
{
    OpenTiny();
    ASSERT_TRUE(t->SaveModelOnDisk(Work(), QStringLiteral("COPY.@TM")));
    const QByteArray whole = ReadBytes(CopyFile());
    // The name occurs first in the model header and again in the piece's own text. Searching from
    // one past the first hit finds the second, so the cut below is measured from the pieces.
    const qsizetype firstPiece = whole.indexOf("Rectangle\r\n", whole.indexOf("Rectangle") + 1);
    ASSERT_GT(firstPiece, 0);
    struct Case {
        const char *shows;
        QByteArray bytes;
    };
    // The first cut falls two letters into \"Lining\". The second goes back 200 bytes from the
    // third piece's name, which ends the file inside the second piece, after one piece has been
    // read whole; the model must still come out empty.
    const Case cases[] = {
        {"cut in the model header", whole.left(whole.indexOf("Lining") + 2)},
        {"cut in the second piece", whole.left(whole.indexOf("Fold", firstPiece) - 200)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        WriteFile(QStringLiteral("KORVANTI/BAD.@TM"), c.bytes);
        auto buf2 = std::make_unique<ModXY>();
        auto t2 = std::make_unique<TMemMod>(buf2.get());
        EXPECT_FALSE(LoadInto(*buf2, *t2, QStringLiteral("BAD.@TM")));
        EXPECT_EQ(buf2->md.ndet, 0);
    }
    auto buf2 = std::make_unique<ModXY>();
    auto t2 = std::make_unique<TMemMod>(buf2.get());
    EXPECT_FALSE(LoadInto(*buf2, *t2, QStringLiteral("MISSING.@TM")));
}

TEST_F(WholeModelTest, FailedSaveKeepsTheOldFile)
{
    OpenTiny();
    ASSERT_TRUE(t->SaveModelOnDisk(Work(), QStringLiteral("COPY.@TM")));
    const QByteArray old = ReadBytes(CopyFile());
    // Changes the model, so that a save which did replace the file would give bytes different from
    // the old ones.
    t->p[1].ADXP += 100;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("COPY.@TM"));
    {
        // The limit lasts for this block: the save runs out of room after 1000 bytes, and the
        // comparison below runs with the limit lifted.
        FileSizeLimit limit(1000);
        EXPECT_FALSE(t->SaveModelOnDisk(Work(), QStringLiteral("COPY.@TM")));
    }
    EXPECT_EQ(ReadBytes(CopyFile()), old);
}
