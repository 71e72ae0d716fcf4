// Pieces handed from the model window to the suite's other programs: the exchange file with its message, the
// temporary model and the transit sections.
#include "modwin_fixture.h"

#include "d_datatext.h"
#include "d_detfiles.h"
#include "d_model.h"
#include "d_modsel.h"
#include "p_instance.h"
#include "v_modexch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

namespace
{

class ModExchTest : public ModWinTest
{
protected:
    void SetUp() override
    {
        ModWinTest::SetUp();
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", PrivateRuntimeDir().toLocal8Bit());
        const QString folder = SuiteMessageFolder(QStringLiteral("KRVEXPORTDET"));
        QDir().mkpath(folder);
        ASSERT_TRUE(listener.listen(folder + QStringLiteral("/test")));
    }
    void TearDown() override
    {
        listener.close();
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        ModWinTest::TearDown();
    }
    // The line the suite's message brought to the test's listener.
    QByteArray ReceivedMessage()
    {
        if (!listener.waitForNewConnection(5000))
            return {};
        QLocalSocket *socket = listener.nextPendingConnection();
        QByteArray line;
        const QDeadlineTimer deadline(5000);
        while (!line.endsWith('\n') && !deadline.hasExpired())
            if (socket->bytesAvailable() || socket->waitForReadyRead(100))
                line += socket->readAll();
        return line;
    }
    struct Exported {
        int32_t count = 0, lead = 0;
        std::vector<std::pair<float, float>> places;
        std::vector<float> firstX;
    };
    static Exported ReadExported()
    {
        Exported e;
        TDataTextReader text;
        int32_t version = 0;
        EXPECT_TRUE(OpenExportDetFile(text, e.count, e.lead, version));
        auto d = NewDet();
        for (int32_t i = 0; i < e.count; ++i) {
            EXPECT_TRUE(ReadExportDet(text, *d, version));
            e.places.emplace_back(d->inf.xp, d->inf.yp);
            e.firstX.push_back(d->p[1].x);
        }
        return e;
    }
    // Drags piece a by (dx, dy) pixels as the window does until the button is released.
    void Drag(int32_t a, int32_t dx, int32_t dy)
    {
        w->lastactive = a;
        const int32_t x = w->GRX(t->p[a].ADXP), y = w->GRY(t->p[a].ADYP);
        w->StartMoveDet(x, y);
        w->MoveGroup(x + dx, y + dy);
    }

    QLocalServer listener;
    QByteArray savedRuntime_;
};

TEST_F(ModExchTest, APieceInNoGroupIsExportedAloneAndMovedBack)
{
    ThreeSquares();
    Drag(2, 40, 10);
    ASSERT_NE(t->p[2].ADXP, 200.0f) << "the drag moved the piece";
    TryExportGroup(*w);
    const Exported e = ReadExported();
    EXPECT_EQ(e.count, 1);
    EXPECT_EQ(e.lead, 1);
    ASSERT_EQ(e.places.size(), 1u);
    EXPECT_FLOAT_EQ(e.places[0].first, 0);
    EXPECT_FLOAT_EQ(e.places[0].second, 0);
    EXPECT_NEAR(t->p[2].ADXP, 200, 0.01) << "back where the drag began";
    EXPECT_NEAR(t->p[2].ADYP, 0, 0.01);
    EXPECT_EQ(ReceivedMessage(), QByteArray("KRVEXPORTDET 1 0\n"));
}

TEST_F(ModExchTest, AGroupIsExportedInPositionOrderRelativeToTheActivePiece)
{
    ThreeSquares();
    for (int32_t n = 1; n <= 3; ++n)
        t->p[n].GroupN = 4;
    t->p[3].ADYP = 50;
    Drag(2, -30, 20);
    TryExportGroup(*w);
    const Exported e = ReadExported();
    EXPECT_EQ(e.count, 3);
    EXPECT_EQ(e.lead, 2) << "the active piece is the second of its group";
    const std::vector<std::pair<float, float>> want{{-200, 0}, {0, 0}, {200, 50}};
    ASSERT_EQ(e.places.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(e.places[i].first, want[i].first, 0.01);
        EXPECT_NEAR(e.places[i].second, want[i].second, 0.01);
    }
    const float want0[] = {0, 200, 400};
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_NEAR(t->p[n].ADXP, want0[n - 1], 0.01) << "piece " << n << " moved back with its group";
    EXPECT_EQ(ReceivedMessage(), QByteArray("KRVEXPORTDET 3 0\n"));
}

// A placeholder of the group is no piece to hand over: the others go, in their order, and a warning names it;
// a group of placeholders writes nothing and sends no message.
TEST_F(ModExchTest, APlaceholderOfTheGroupIsLeftOutAndNamed)
{
    ThreeSquares();
    for (int32_t n = 1; n <= 3; ++n) {
        t->p[n].GroupN = 4;
        buf->md.d[size_t(n - 1)].detname = QStringLiteral("Square %1").arg(n);
    }
    t->ADInitDetBySpec(1);
    Drag(2, -30, 20);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("Square 1"));
    TryExportGroup(*w);
    Dialogs().CheckAllUsed();
    const Exported e = ReadExported();
    EXPECT_EQ(e.count, 2);
    EXPECT_EQ(e.lead, 1) << "the active piece is now the first written";
    EXPECT_EQ(ReceivedMessage(), QByteArray("KRVEXPORTDET 2 0\n"));

    QFile::remove(GetExportDetFileName());
    t->p[2].GroupN = t->p[3].GroupN = 0;
    Drag(1, 10, 10);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("Square 1"));
    TryExportGroup(*w);
    Dialogs().CheckAllUsed();
    EXPECT_FALSE(QFile::exists(GetExportDetFileName()));
    EXPECT_FALSE(listener.waitForNewConnection(300)) << "no message for a file not written";
}

// An exchange file that cannot be written is named, and the other programs hear nothing of it.
TEST_F(ModExchTest, AFailedWriteSendsNoMessage)
{
    ThreeSquares();
    // A folder in the file's place: no file can be written there.
    ASSERT_TRUE(QDir().mkpath(GetExportDetFileName()));
    Drag(2, 40, 10);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("exprtdet.dat"));
    TryExportGroup(*w);
    Dialogs().CheckAllUsed();
    EXPECT_NEAR(t->p[2].ADXP, 200, 0.01) << "the piece goes back all the same";
    EXPECT_FALSE(listener.waitForNewConnection(300));
}

class TempModelTest : public ModExchTest
{
protected:
    void SetUp() override
    {
        ModExchTest::SetUp();
        ThreeSquares();
        buf->md.dp.cm.name = QStringLiteral("COAT");
        buf->md.sz.ngr0 = 1;
    }
    std::unique_ptr<ModelRec> TempModel()
    {
        auto m = std::make_unique<ModelRec>();
        ClearModelRec(*m);
        EXPECT_TRUE(LoadModelSelection(m->dp));
        modelnamer namer = m->dp.cm;
        EXPECT_TRUE(LoadModel(*m, namer, false));
        return m;
    }
};

TEST_F(TempModelTest, NothingShownAsksNothing)
{
    for (int32_t n = 1; n <= 3; ++n)
        t->ADBClrDetAtr(n, atrOnScreen);
    EXPECT_FALSE(AddTMPMod(*w));
}

TEST_F(TempModelTest, AFreshTemporaryModelTakesTheOpenModelsRecord)
{
    t->ADBClrDetAtr(2, atrOnScreen);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, QStringLiteral("2"));
    // No temporary model yet: it is made anew.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    ASSERT_TRUE(AddTMPMod(*w));
    auto m = TempModel();
    EXPECT_EQ(m->dp.cm.name, QStringLiteral("! COAT"));
    EXPECT_EQ(m->ndet, 2);
    EXPECT_TRUE(m->dp.cm.tempmodel);
    EXPECT_TRUE(TestBitW(m->wrd, WrdPtnFiles));
    EXPECT_FALSE(TestBitW(m->status, StatusNoPieces));
    EXPECT_TRUE(QFile::exists(TempModelFolder() + QStringLiteral("/invoketmpdet.dat")));

    // A second copy adds to it; a grading group count that differs is told and the copy goes on.
    buf->md.sz.ngr0 = 2;
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok);
    ASSERT_TRUE(AddTMPMod(*w));
    m = TempModel();
    EXPECT_EQ(m->ndet, 4);
    EXPECT_EQ(m->dp.cm.name, QStringLiteral("! COAT"));
    EXPECT_TRUE(TestBitW(m->cmp[0].cwrd, StatusChanged));
}

// A shown placeholder is not copied: the question counts the real pieces, and a warning names it first.
TEST_F(TempModelTest, APlaceholderIsNotCopiedAndIsNamed)
{
    buf->md.d[2].detname = QStringLiteral("Square 3");
    t->ADInitDetBySpec(3);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("Square 3"));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, QStringLiteral("2"));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    ASSERT_TRUE(AddTMPMod(*w));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(TempModel()->ndet, 2);
}

TEST_F(TempModelTest, AnswersOtherThanYesCopyNothing)
{
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    EXPECT_FALSE(AddTMPMod(*w));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    EXPECT_FALSE(AddTMPMod(*w)) << "the temporary model could not be read and was not made anew";
    EXPECT_FALSE(QFile::exists(TempModelFolder() + QStringLiteral("/invoketmpdet.dat")));
}

// The question before the working model is made is asked whenever it cannot be loaded: at the first use it
// does not exist yet, later it may be damaged. Its text is true of both, in both languages.
TEST_F(TempModelTest, TheQuestionBeforeMakingTheWorkingModelFitsItsFirstUse)
{
    struct Case {
        int32_t language;
        QString missing, unreadable;
    };
    const Case cases[] = {{0, QStringLiteral("нет"), QStringLiteral("не читается")},
                          {1, QStringLiteral("missing"), QStringLiteral("cannot be read")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), c.language);
        InitTexts();
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
        EXPECT_FALSE(AddTMPMod(*w));
        const QString asked = Dialogs().Boxes().back().text;
        EXPECT_TRUE(asked.contains(c.missing)) << asked.toStdString();
        EXPECT_TRUE(asked.contains(c.unreadable)) << asked.toStdString();
    }
}

TEST_F(TempModelTest, AFullTemporaryModelStopsTheCopy)
{
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    ASSERT_TRUE(AddTMPMod(*w));
    auto m = TempModel();
    m->ndet = uint16_t(MaxModelPieces - 1);
    ASSERT_TRUE(SaveModelRec(*m));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    // The store tells of the full model once; the third piece is not tried.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("192"));
    ASSERT_TRUE(AddTMPMod(*w));
    EXPECT_EQ(TempModel()->ndet, MaxModelPieces) << "one piece went in, the rest was refused";
}

TEST_F(TempModelTest, TransitWithoutThePatternEditorAnswersFalse)
{
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("KRVGRAPH"));
    EXPECT_FALSE(AddTransit(*w));
    EXPECT_TRUE(QFile::exists(TransitDetFileName())) << "the transit sections stay written";
}

} // namespace
