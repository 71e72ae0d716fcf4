// The main window's price table and settings commands with their real dialogs, offscreen: the price table
// applied to the open technology on the question's Yes, each settings command opening its dialog, and a
// start without the operations database folder opening the program settings.
#include "mainwin_fixture.h"

#include "d_Common.h"
#include "d_controls.h"
#include "dt_norm.h"
#include "dt_techset.h"
#include "f_calcprice.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

class MainWinSettingsTest : public MainWinTest
{
protected:
    // Runs the action on the dialog once its modal loop has started; fails when another window is modal.
    static void WhenModal(const char *dialogName, std::function<void(QDialog &)> action)
    {
        QTimer::singleShot(0, [dialogName, action = std::move(action)] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QLatin1String(dialogName));
            action(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }
    static void Click(QDialog &dialog, const char *button)
    {
        dialog.findChild<QPushButton *>(QLatin1String(button))->click();
    }
};

TEST_F(MainWinSettingsTest, ANewPriceTableIsAppliedToTheLinesOnYes)
{
    WriteAutosaveOf({1, 2});
    InstallEditorWindows();
    Open();
    ASSERT_FALSE(TechModified);
    // The fixture's lines are of work kind 2 and grade 3.
    const auto editRate = [](const QString &rate) {
        return [rate](QDialog &dialog) {
            SetGridCell(dialog.findChild<QTableWidget *>(QStringLiteral("StringGrid1")), 2, 1, rate);
            Click(dialog, "OKBtn");
        };
    };

    WhenModal("CalcPriceDlg", editRate(QStringLiteral("0.06")));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, TechMsg(QStringLiteral("T34")));
    Act("PriceItem")->trigger();
    EXPECT_FALSE(TechModified);
    EXPECT_EQ(PriceTable.p[2][1], 0.06f);

    // The rate typed again as it is changes no price and asks nothing.
    WhenModal("CalcPriceDlg", editRate(QStringLiteral("0.060")));
    Act("PriceItem")->trigger();
    EXPECT_FALSE(TechModified);

    WhenModal("CalcPriceDlg", editRate(QStringLiteral("0.07")));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, TechMsg(QStringLiteral("T34")));
    Act("PriceItem")->trigger();
    EXPECT_TRUE(TechModified);
    EXPECT_NEAR(CurOps->o[1].OpPrice, 0.07f * PriceTable.p[2][3], 1e-6f);
    EXPECT_EQ(CurOps->o[2].OpPrice, GetOpTariff(CurOps->o[2]));

    // Cancel asks nothing.
    WhenModal("CalcPriceDlg", [](QDialog &dialog) { Click(dialog, "CancelBtn"); });
    Act("PriceItem")->trigger();
}

TEST_F(MainWinSettingsTest, EachSettingsCommandOpensItsDialog)
{
    WriteAutosaveOf({1});
    InstallEditorWindows();
    Open();
    QDir().mkpath(TechNodeFolder);
    QDir().mkpath(TechPicFolder);
    const struct {
        const char *command;
        const char *dialog;
    } cases[] = {
        {"ToolButton11", "OpSet2Dialog"},
        {"ProgSetItem", "OpSet2Dialog"},
        {"SetupItem", "WrkInfDlg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        bool opened = false;
        WhenModal(c.dialog, [&opened](QDialog &dialog) {
            opened = true;
            Click(dialog, "OKBtn");
        });
        Act(c.command)->trigger();
        EXPECT_TRUE(opened);
    }
    // OK of the calculation settings always sets switch 9.
    EXPECT_TRUE(TechSet2[9]);
}

TEST_F(MainWinSettingsTest, AStartWithoutTheDatabaseFolderOpensTheProgramSettings)
{
    const QString missing = TechDBFolder;
    ASSERT_TRUE(QDir(missing).removeRecursively());
    QDir().mkpath(TechNodeFolder);
    QDir().mkpath(TechPicFolder);
    InstallEditorWindows();
    bool opened = false;
    WhenModal("WrkInfDlg", [&opened](QDialog &dialog) {
        opened = true;
        Click(dialog, "OKBtn");
    });
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes, missing);
    Open();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(DirFound(missing));
    // The default price table went into the new folder.
    EXPECT_TRUE(QFileInfo::exists(missing + QStringLiteral("dPrcTab.dat")));
}

// The technologist command keeps an earlier edit's mark, so closing still asks to save; a new author marks
// the technology changed, Cancel and the same author leave an unedited one unchanged.
TEST_F(MainWinSettingsTest, TheTechnologistKeepsTheChangedMark)
{
    struct Case {
        const char *name;
        bool edited;
        int32_t result;
        const char *author;
        bool modified;
    } cases[] = {
        {"edited, same author", true, mrOk, "A. Ivanova", true},
        {"unedited, new author", false, mrOk, "B. Petrova", true},
        {"unedited, same author", false, mrOk, "A. Ivanova", false},
        {"unedited, cancelled", false, mrCancel, "B. Petrova", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteAutosaveOf({1, 2});
        TechWindows.Techn = [&c] {
            if (c.result == mrOk)
                CurOps->Author = QString::fromUtf8(c.author);
            return c.result;
        };
        TdTech &w = Open();
        CurOps->Author = QStringLiteral("A. Ivanova");
        if (c.edited) {
            CurOps->o.Edit(1).OpName = QStringLiteral("Changed");
            w.RefreshTechView(TMark::Changed, 1);
        }
        ASSERT_TRUE(Act("TechnologistItem")->isEnabled());
        Act("TechnologistItem")->trigger();
        EXPECT_EQ(TechModified, c.modified);
        if (c.modified)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
        EXPECT_EQ(w.close(), !c.modified);
        Dialogs().CheckAllUsed();
        Win.reset();
        TechWindows = TTechWindows();
    }
}
