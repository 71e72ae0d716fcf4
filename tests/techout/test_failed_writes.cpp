// Settings a window stores that cannot be written: on a fresh home, with a folder put in a settings file's
// place once the window has read it, each window's storing command tells each file's failure once, naming the
// file and the system's reason, and goes on with what it was asked to do.
#include "../techedit/sample_home_fixture.h"

#include "blocked_file.h"

#include "Log2Dlg.h"
#include "OpWrdDlg.h"
#include "dl_windows.h"
#include "dt_techset.h"
#include "f_frtech.h"
#include "f_opset2.h"
#include "f_opstep.h"
#include "f_wrkinf.h"
#include "p_docx.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

class FailedWritesTest : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        InstallEditorWindows();
        InstallLabourWindows();
        InstallReportWindows();
        WordExportEnabled = true;
        ShowDocumentHook = [this](const QString &) {
            ++shown_;
            return true;
        };
    }
    void TearDown() override
    {
        ShowDocumentHook = nullptr;
        SampleHomeTest::TearDown();
    }
    // The one box a failed write of the file gives.
    void ExpectWriteError(const QString &file)
    {
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok,
                            SubstStr(SysMsg(u"cm012"_s), file) + u'\n' +
                                SubstStr(SysMsg(u"cmerrreason"_s), SysMsg(u"cmerrisdir"_s)));
    }
    int shown_ = 0;
};


TEST_F(FailedWritesTest, EachWindowTellsASettingsFileItCouldNotWrite)
{
    TdTech &w = Open();
    w.show();
    const QString fonts = GetWordFontsFileName(), info = GetWorkInfoFileName(),
                  settings = GetTechSetFileName();

    // The Word export: its fonts and the work information are told, and the document is made all the same.
    ExpectWriteError(fonts);
    ExpectWriteError(info);
    OnModal<TExportMSWord>([&](TExportMSWord &d) {
        // An edited paper width: settings as they were are not written again.
        d.Edit1->setText(QString::number(WordPaperWidth + 10));
        const TBlocked blocked{fonts, info};
        d.BitBtn1->click();
    });
    Act("ExportWordItem")->trigger();
    EXPECT_EQ(shown_, 1);
    Dialogs().CheckAllUsed();

    // The automatic division's "Запись параметров": the switch file.
    ExpectWriteError(settings);
    OnModal<TLog1Dialog>([&](TLog1Dialog &d) {
        {
            const TBlocked blocked{settings};
            d.SaveBtn->click();
        }
        d.CancelBtn->click();
    });
    Act("AutoDivItem")->trigger();
    Dialogs().CheckAllUsed();

    // The program settings: both files, each once.
    ExpectWriteError(settings);
    ExpectWriteError(info);
    OnModal<TOpSet2Dialog>([&](TOpSet2Dialog &d) {
        d.InitTimeCheck->click();
        const TBlocked blocked{settings, info};
        d.OKBtn->click();
    });
    Act("ProgSetItem")->trigger();
    Dialogs().CheckAllUsed();

    // The work settings' OK writes the work information before and after it checks the folders: told once.
    ExpectWriteError(info);
    OnModal<TWrkInfDlg>([&](TWrkInfDlg &d) {
        d.AutoSaveCheck->click();
        const TBlocked blocked{info};
        d.OKBtn->click();
    });
    Act("SetupItem")->trigger();
    Dialogs().CheckAllUsed();

    // The instruction card's OK keeps its line length in the work information.
    TOpStepDialogx card;
    card.show();
    card.LineLengthEdit->setText(QString::number(WorkInfo.Char2Ln == 60 ? 61 : 60));
    ExpectWriteError(info);
    {
        const TBlocked blocked{info};
        card.OKBtn->click();
    }
    EXPECT_EQ(card.result(), mrOk);
}
