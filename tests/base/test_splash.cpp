// The splash window: its timer decides when it may close; the contact file gives its web address.
#include "krv_test.h"

#include "c_label.h"
#include "d_regini.h"
#include "d_syst.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

namespace
{

class SplashTest : public KrvTest
{
protected:
    // Home() becomes the program folder, so the krvftp.txt that the last test writes there is the
    // one the window reads. The tests before it find no contact file.
    void SetUp() override
    {
        KrvTest::SetUp();
        ProgDir = Home();
    }
    void TearDown() override
    {
        // Some tests leave their window open and rely on this delete. Where the window has already
        // gone, krvlabel is null and the delete does nothing.
        delete krvlabel;
        KrvTest::TearDown();
    }
};

TEST_F(SplashTest, RefusesToCloseWhileItsTimerRuns)
{
    // QPointer turns null when the window is destroyed, so the test can watch it delete itself
    // without keeping a dangling pointer.
    QPointer<Tkrvlabel> splash = new Tkrvlabel();
    EXPECT_EQ(krvlabel, splash.data());
    EXPECT_TRUE(splash->isVisible());
    splash->Wait();
    // The interval is set before Resume, so the timer fires after 200 ms, well inside the 5000 ms
    // limit below.
    splash->Timer1->setInterval(200);
    splash->Show(QStringLiteral("machines.dat"));
    EXPECT_EQ(splash->Label5->text(), QStringLiteral("machines.dat"));

    splash->Resume();
    EXPECT_TRUE(splash->Label5->text().isEmpty());
    // close() returns false when the window refuses the close event, as it does from Resume until
    // the timer fires.
    EXPECT_FALSE(splash->close());
    EXPECT_TRUE(splash->isVisible());
    // It closes itself when the timer fires and is gone after the close has completed.
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 5000);
    EXPECT_EQ(krvlabel, nullptr);
}

TEST_F(SplashTest, ClosesWhenStoppedOrFinished)
{
    QPointer<Tkrvlabel> waiting = new Tkrvlabel();
    waiting->Wait();
    EXPECT_TRUE(waiting->close());
    QTRY_VERIFY_WITH_TIMEOUT(waiting.isNull(), 5000);

    QPointer<Tkrvlabel> running = new Tkrvlabel();
    running->Resume();
    // Finish overrides the running timer. It hides the window and clears krvlabel at once, but the
    // object must outlive the call, because isVisible() is still called on it.
    running->Finish();
    EXPECT_FALSE(running->isVisible());
    EXPECT_EQ(krvlabel, nullptr);
}

TEST_F(SplashTest, ShowsReleaseDateAndFormat)
{
    auto *splash = new Tkrvlabel();
    EXPECT_TRUE(splash->Label1->text().startsWith(QStringLiteral("release : ")));
    EXPECT_TRUE(BuildDate().isValid());
    EXPECT_TRUE(
        splash->Label1->text().endsWith(QLocale::system().toString(BuildDate(), QLocale::ShortFormat)));
    EXPECT_EQ(splash->Label6->text(), QStringLiteral("id 371"));
    EXPECT_TRUE(splash->Label2->text().isEmpty()); // no contact file
    EXPECT_EQ(splash->size(), QSize(247, 147));
}

TEST_F(SplashTest, WebAddressFromTheContactFile)
{
    const QByteArray offices = "[main info]\r\nwww=main.example\r\n[office 1]\r\nwww=one.example\r\n"
                               "[office 2]\r\nwww=two.example\r\n";
    struct Case {
        const char *name;
        QByteArray file;
        int32_t dealer;
        const char *address;
    };
    // With the home installer, dealer 1 falls back to [main info] when its office is missing, but
    // dealer 2 gets an empty address. With another installer the dealer number is ignored. A null
    // QByteArray, unlike an empty one, stands for a file that does not exist.
    const std::vector<Case> cases = {
        {"home market, no dealer", offices, 0, "main.example"},
        {"home market, dealer 1", offices, 1, "one.example"},
        {"home market, dealer 2", offices, 2, "two.example"},
        {"home market, installer named in other case", "[installer]\r\nsource=RU\r\n" + offices, 1,
         "one.example"},
        {"dealer 1 without its office", "[main info]\r\nwww=main.example\r\n", 1, "main.example"},
        {"dealer 2 without its office", "[main info]\r\nwww=main.example\r\n", 2, ""},
        {"other installer", "[installer]\r\nsource=de\r\n" + offices, 1, "main.example"},
        {"no file", QByteArray(), 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.file.isNull() ? Home() + QStringLiteral("missing.txt")
                                             : WriteFile(QStringLiteral("krvftp.txt"), c.file);
        EXPECT_EQ(ContactWebAddress(file, c.dealer), QString::fromLatin1(c.address));
    }

    WriteFile(QStringLiteral("krvftp.txt"), offices);
    // The constructor fills Label2, so both the file and the dealer number must be in place before
    // the window is created.
    RegIni->WriteInteger(QStringLiteral("setup"), QStringLiteral("dealer"), 2);
    auto *splash = new Tkrvlabel();
    EXPECT_EQ(splash->Label2->text(), QStringLiteral("two.example"));
}

} // namespace
