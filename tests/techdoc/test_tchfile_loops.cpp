// The long loops over damaged technology files: cuts at every line end, cuts at every 13th byte, and random
// bytes. Each case is a CTest test of its own with a home of its own, so the three run side by side.
#include "tchfile_fixture.h"

#include <QRandomGenerator>

#include <set>

namespace
{

int32_t ElementCount(const Ops &doc)
{
    int32_t n = 0;
    for (int32_t i = 1; i <= doc.NumberOpers; ++i)
        n += doc.o[i].OpDopTimex.n0;
    return n;
}

class TchFileLoopTest : public TchFileTest
{
protected:
    // Reads the fixture cut at each of these offsets and a byte either side; success without a word is only
    // allowed where nothing was lost.
    void ReadEveryCut(const std::set<qsizetype> &at)
    {
        const QByteArray full = FixtureBytes("current.tch");
        auto whole = NewDoc();
        ASSERT_TRUE(LoadTechFile(Fixture("current.tch"), *whole, false, false));
        TCountedBoxes boxes;
        SetDialogService(&boxes);
        const QString file = Work() + "cut.tch";
        auto doc = NewDoc();
        std::set<qsizetype> cuts;
        for (qsizetype i : at)
            cuts.insert({i - 1, i, i + 1});
        for (qsizetype cut : cuts) {
            if (cut < 0 || cut >= full.size())
                continue;
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(full.left(cut));
            f.close();
            boxes.boxes = 0;
            const bool ok = LoadTechFile(file, *doc, false, false);
            if (ok && boxes.boxes == 0) {
                SCOPED_TRACE(cut);
                EXPECT_EQ(doc->NumberOpers, whole->NumberOpers);
                EXPECT_EQ(doc->NumberUsedMach, whole->NumberUsedMach);
                EXPECT_EQ(ElementCount(*doc), ElementCount(*whole));
                EXPECT_EQ(doc->CurMod->dp.cm.name, whole->CurMod->dp.cm.name);
            }
            ASSERT_LE(doc->NumberOpers, MaxOpers);
        }
        SetDialogService(&Dialogs());
    }
};

} // namespace

TEST_F(TchFileLoopTest, EveryCutAtALineEndReadsSafely)
{
    const QByteArray full = FixtureBytes("current.tch");
    std::set<qsizetype> at;
    for (qsizetype i = 0; i < full.size(); ++i)
        if (full[i] == '\n')
            at.insert(i);
    ReadEveryCut(at);
}

TEST_F(TchFileLoopTest, EveryCutAtA13thByteReadsSafely)
{
    const qsizetype size = FixtureBytes("current.tch").size();
    std::set<qsizetype> at;
    for (qsizetype i = 0; i < size; i += 13)
        at.insert(i);
    ReadEveryCut(at);
}

TEST_F(TchFileTest, RandomBytesReadSafely)
{
    TCountedBoxes boxes;
    SetDialogService(&boxes);
    QRandomGenerator random(11);
    const QByteArray full = FixtureBytes("current.tch");
    auto doc = NewDoc();
    for (int32_t round = 0; round < 60; ++round) {
        QByteArray bytes = full;
        // A few bytes of the fixture changed, so that the reader goes deep into the file before it trips.
        for (int32_t k = 0; k <= round % 6; ++k)
            bytes[random.bounded(qsizetype(bytes.size()))] = char(random.bounded(256));
        if (round % 10 == 9)
            for (char &ch : bytes)
                ch = char(random.bounded(256));
        const QString file = WriteFile("random.tch", bytes);
        LoadTechFile(file, *doc, false, false);
        ASSERT_LE(doc->NumberOpers, MaxOpers);
        ASSERT_LE(doc->NumberUsedMach, MaxUsedMach);
    }
    SetDialogService(&Dialogs());
}
