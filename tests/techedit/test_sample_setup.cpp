// A fresh setup laid out from data/: the folders the settings name exist, and the sample's threads are in the
// thread list the program reads, before and after the settings are first stored.
#include "sample_home_fixture.h"

#include "YarnListDBDlg.h"
#include "f_wrkinf.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

TEST_F(SampleHomeTest, FreshSetupHoldsTheFoldersAndThreadsTheSettingsName)
{
    InstallEditorWindows();
    Open();
    // The thread dialog of the database menu: the Tex of every thread it lists.
    const auto listedThreads = [this] {
        QStringList texs;
        OnModal<TYarnListDBDlg>([&texs](TYarnListDBDlg &dlg) {
            auto *list = FindIn<QListWidget>(dlg, "TexList");
            for (int i = 0; i < list->count(); ++i)
                texs << list->item(i)->text();
            FindIn<QPushButton>(dlg, "CancelBtn")->click();
        });
        Act("ThreadsDBItem")->trigger();
        return texs;
    };
    const QStringList sample{QStringLiteral("40/2"), QStringLiteral("44ЛЛ"), QStringLiteral("50/3")};
    EXPECT_EQ(listedThreads(), sample);

    // "Установки" as it opens, OK: every folder it names is there, so it asks nothing.
    bool closed = false;
    OnModal<TWrkInfDlg>([&closed](TWrkInfDlg &dlg) {
        FindIn<QPushButton>(dlg, "OKBtn")->click();
        closed = !dlg.isVisible();
        if (!closed)
            dlg.done(2);
    });
    Act("SetupItem")->trigger();
    EXPECT_TRUE(closed);
    for (const QString &folder : {TechDBFolder, TechNodeFolder, TechPicFolder}) {
        EXPECT_TRUE(folder.startsWith(Work())) << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    }

    // The settings now carry the folders; the threads are still those listed.
    EXPECT_EQ(listedThreads(), sample);
}
