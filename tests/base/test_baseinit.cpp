// Start and end of the base services: folders, settings store, code page, program font, language hook.
#include "krv_test.h"

#include "d_baseinit.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "p_codepage.h"
#include "p_dialogs.h"
#include "p_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

class BaseInitTest : public KrvTest
{
protected:
    void TearDown() override
    {
        DoneBaseServices();
        KrvTest::TearDown();
    }
};

TEST_F(BaseInitTest, DefaultsOnAFreshMachine)
{
    InitBaseServices("/opt/krv/bin/KRVTechn");
    EXPECT_EQ(ProgDir, "/opt/krv/bin/");
    EXPECT_EQ(WorkDir, Home() + "KORVANTI/");
    EXPECT_EQ(AnsiCodePage(), 1251);
    ASSERT_NE(RegIni, nullptr);
    ASSERT_NE(ProgFont, nullptr);
    EXPECT_EQ(ProgFont->Style, 0);
    EXPECT_EQ(ProgFont->Charset, 1);
    // Starting reads and writes nothing to the settings.
    EXPECT_FALSE(QFile::exists(RegistryFile()));
}

TEST_F(BaseInitTest, SettingsSteerTheStart)
{
    struct Case {
        const char *workDir;
        QString expected;
    } cases[] = {
        {"D:\\Work", Home() + "Work/"},
        {"C:\\KORVANTI\\", Home() + "KORVANTI/"},
        {"/srv/korvanti", "/srv/korvanti/"},
        {"  ", Home() + "KORVANTI/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.workDir);
        {
            TRegistry reg(RegistryFile());
            reg.WriteValue("common", "WorkDir", c.workDir);
            reg.WriteValue("common", "ansicodepage", "1252");
            reg.WriteValue("FONT", "name", "Liberation Serif");
            reg.WriteValue("FONT", "size", "14");
            reg.WriteValue("FONT", "style", "3");
        }
        InitBaseServices("KRVTechn");
        EXPECT_EQ(WorkDir, c.expected);
        EXPECT_EQ(AnsiCodePage(), 1252);
        EXPECT_EQ(ProgFont->Name, "Liberation Serif");
        EXPECT_EQ(ProgFont->Size, 14);
        EXPECT_EQ(ProgFont->Style, fsBold | fsItalic);
        DoneBaseServices();
    }
}

TEST_F(BaseInitTest, LanguageFilesOpenFromTheProgramFolder)
{
    // The program's folder holds the language files, as after a build.
    InitBaseServices(SourcePath(QStringLiteral("lang/KRVTechn")));
    ASSERT_NE(MsgIni, nullptr);
    EXPECT_EQ(AdminMsg("am75"), "*.krv");
    // The folder settings were read as well.
    EXPECT_EQ(DepositoryDir, Home() + "KORVANTI/DEPOSITORY/");
    DoneBaseServices();
    EXPECT_EQ(MsgIni, nullptr);
    EXPECT_EQ(RegIni, nullptr);
    EXPECT_EQ(ProgFont, nullptr);
    EXPECT_TRUE(DepositoryDir.isEmpty());
}

namespace
{

// What the user reads of Qt's own dialogs, as the program's dialog service shows them: the buttons of a
// question and of a warning, and the labels and buttons of a save dialog ("&" marks dropped).
struct TQtTexts {
    QStringList question; // Yes, No, Cancel
    QString ok;
    QStringList fileLabels;  // the folder, the name, the types
    QStringList fileButtons; // accept, reject
};

QString Shown(const QString &text)
{
    return QString(text).remove(QLatin1Char('&'));
}

TQtTexts ShownQtTexts()
{
    TQtTexts t;
    QTimer::singleShot(0, [&t] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            t.question << Shown(box->button(b)->text());
        box->button(QMessageBox::Cancel)->click();
    });
    AskYesNoCancel(QStringLiteral("?"), 0);
    QTimer::singleShot(0, [&t] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        t.ok = Shown(box->button(QMessageBox::Ok)->text());
        box->button(QMessageBox::Ok)->click();
    });
    ShowWarning(QStringLiteral("!"));
    QTimer::singleShot(0, [&t] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const char *label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            t.fileLabels << Shown(dialog->findChild<QLabel *>(QLatin1String(label))->text());
        const auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        for (QDialogButtonBox::ButtonRole role : {QDialogButtonBox::AcceptRole, QDialogButtonBox::RejectRole})
            for (QAbstractButton *b : buttons->buttons())
                if (buttons->buttonRole(b) == role)
                    t.fileButtons << Shown(b->text());
        dialog->reject();
    });
    TFileDialogRequest request;
    request.save = true;
    request.filter = QStringLiteral("Text (*.txt)|*.txt");
    QString name;
    DialogService().FileDialog(request, name);
    return t;
}

} // namespace

// The program started in Russian shows Qt's file dialogs and box buttons in Russian too; switching the
// language during the run takes them along, and English is Qt's own.
TEST_F(BaseInitTest, QtsOwnDialogsSpeakTheInterfaceLanguage)
{
    struct Case {
        const char *name;
        int32_t language;
        TQtTexts expected;
    };
    const TQtTexts russian{{u"Да"_s, u"Нет"_s, u"Отмена"_s},
                           u"OK"_s,
                           {u"Перейти к:"_s, u"Имя файла:"_s, u"Типы файлов:"_s},
                           {u"Сохранить"_s, u"Отмена"_s}};
    const TQtTexts english{{u"Yes"_s, u"No"_s, u"Cancel"_s},
                           u"OK"_s,
                           {u"Look in:"_s, u"File name:"_s, u"Files of type:"_s},
                           {u"Save"_s, u"Cancel"_s}};
    const Case cases[] = {{"started in Russian", 0, russian},
                          {"switched to English", 1, english},
                          {"switched back to Russian", 0, russian}};
    {
        TRegistry reg(RegistryFile());
        reg.WriteValue("common", "language", "0");
    }
    InitBaseServices(SourcePath(u"lang/KRVTechn"_s));
    SetDialogService(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (RegIni->ReadInteger(u"common"_s, u"language"_s, -1) != c.language) {
            RegIni->WriteInteger(u"common"_s, u"language"_s, c.language);
            OpenMsgFiles();
        }
        const TQtTexts shown = ShownQtTexts();
        EXPECT_EQ(shown.question, c.expected.question);
        EXPECT_EQ(shown.ok, c.expected.ok);
        EXPECT_EQ(shown.fileLabels, c.expected.fileLabels);
        EXPECT_EQ(shown.fileButtons, c.expected.fileButtons);
    }
    SetDialogService(&Dialogs());
}

// A file or folder dialog whose caller knows no folder, or one that is gone, opens in the work folder rather
// than in the folder the program was started from; a folder the caller gives is kept.
TEST_F(BaseInitTest, DialogsWithoutAFolderOpenInTheWorkFolder)
{
    QDir().mkpath(Home() + "KORVANTI/ExData");
    InitBaseServices(SourcePath(u"lang/KRVTechn"_s));
    SetDialogService(nullptr);
    const QString work = QDir(WorkDir).canonicalPath();
    struct Case {
        const char *name;
        QString given;
        QString expected;
    };
    const Case cases[] = {{"none given", QString(), work},
                          {"one that is gone", Home() + "gone", work},
                          {"one that exists", Home() + "KORVANTI/ExData", work + "/ExData"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString opened;
        QTimer::singleShot(0, [&opened] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = QDir(dialog->directory()).canonicalPath();
            dialog->reject();
        });
        TFileDialogRequest request;
        request.save = true;
        request.filter = u"Text (*.txt)|*.txt"_s;
        request.initialDir = c.given;
        QString name;
        DialogService().FileDialog(request, name);
        EXPECT_EQ(opened, c.expected);
    }
    SetDialogService(&Dialogs());
}
