// The shared text window: its buttons by mode, the save question, notes, edited files, protocols, find, the
// three exports and printing.
#include "f_meminf.h"

#include "Frrx.h"
#include "d_cells.h"
#include "d_syst.h"
#include "f_prn.h"
#include "file_size_limit.h"
#include "outside_tools.h"
#include "p_codepage.h"
#include "p_finddlg.h"
#include "p_printer.h"
#include "p_safesave.h"

#include "../techedit/mainwin_fixture.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

// UTF-16 with its byte-order mark, as the notes and protocols are written.
QByteArray Utf16(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

class MemInfTest : public MainWinTest
{
protected:
    void TearDown() override
    {
        if (MemInf)
            MemInf->RMemo1->document()->setModified(false);
        FreeMemInf();
        FreePRN();
        Printer().SetSystemOutput();
        MainWinTest::TearDown();
    }

    TMemInf &W() { return GetMemInf(); }
    QString Text() { return W().RMemo1->toPlainText(); }
    void Type(const QString &s) { W().RMemo1->insertPlainText(s); }

    // A model in the test's model base; its notes file name.
    modelnamer Model()
    {
        modelnamer m;
        m.cpath = Work() + u"BASE"_s;
        m.name = u"COAT7"_s;
        return m;
    }
};

TEST_F(MemInfTest, EachModeShowsItsButtons)
{
    struct Case {
        const char *mode;
        std::function<void(TMemInf &)> open;
        bool clearLoad, specExport, saveCopyPasteUndo;
    };
    const QString file = WriteFile(u"title.txt"_s, "line\r\n");
    const std::vector<Case> cases = {
        {"notes", [](TMemInf &w) { w.ShowText(nullptr); }, true, true, true},
        {"editable memo", [](TMemInf &w) { w.ShowList({u"a"_s}); }, false, false, true},
        {"fixed memo", [](TMemInf &w) { w.ShowFixedList({u"a"_s}); }, false, false, false},
        {"file", [&file](TMemInf &w) { w.ShowFile(file); }, false, false, true},
        {"file editor",
         [&file](TMemInf &w) {
             QTimer::singleShot(0, &w, [&w] { w.done(mrOk); });
             w.EditFile(file);
         },
         true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        FreeMemInf();
        TMemInf &w = W();
        c.open(w);
        EXPECT_EQ(w.ClearBtn->isVisible(), c.clearLoad);
        EXPECT_EQ(w.LoadBtn->isVisible(), c.clearLoad);
        EXPECT_EQ(w.SpecBtn->isVisible(), c.specExport);
        EXPECT_EQ(w.ExportBtn->isVisible(), c.specExport);
        for (QAction *a : {w.SaveBtn, w.CopyBtn, w.PasteBtn, w.UndoBtn})
            EXPECT_EQ(a->isVisible(), c.saveCopyPasteUndo) << a->objectName().toStdString();
        // No views are linked in here, so there is no specification to insert.
        EXPECT_FALSE(w.SpecBtn->isEnabled());
    }
}

TEST_F(MemInfTest, ShowingOverAModifiedTextAsksFirst)
{
    W().ShowList({u"old"_s});
    Type(u"edited "_s);
    ASSERT_TRUE(W().Modified());

    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
    W().lst = QStringList{u"new"_s};
    W().ShowMemo(u"Report"_s, true);
    EXPECT_EQ(Text(), u"edited old"_s) << "Cancel keeps the old text";
    EXPECT_TRUE(W().Modified());
    EXPECT_TRUE(W().lst.isEmpty());
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::Yes);

    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    W().lst = QStringList{u"new"_s, u"lines"_s};
    W().ShowMemo(u"Report"_s, true);
    EXPECT_EQ(Text(), u"new\nlines"_s);
    EXPECT_EQ(W().windowTitle(), u"Report"_s);
    EXPECT_FALSE(W().Modified());
}

TEST_F(MemInfTest, AFixedListNeverAsks)
{
    W().ShowFixedList({u"one"_s, u"two"_s});
    EXPECT_TRUE(W().RMemo1->isReadOnly());
    W().RMemo1->document()->setModified(true);
    EXPECT_TRUE(W().ConfirmSave());
    EXPECT_TRUE(W().close());
    EXPECT_FALSE(W().isVisible());
}

TEST_F(MemInfTest, NotesComeFromTheOldUnicodeFileAndAreSavedAsUtf16)
{
    modelnamer m = Model();
    const QString notes = ModelNotesFileName(m);
    ASSERT_FALSE(notes.isEmpty());
    QDir().mkpath(DirOfPath(notes));
    // Only the ".txu" file of the model exists, written in UTF-16 as the older programs did.
    const QByteArray old = Utf16(u"Подкладка ■ шёлк\r\nВторая строка\r\n"_s);
    ASSERT_TRUE(SafeSave(ChangeExt(notes, u"txu"_s), old));

    W().ShowText(&m);
    EXPECT_TRUE(W().isVisible());
    EXPECT_EQ(W().func, 0);
    EXPECT_EQ(Text(), u"Подкладка ■ шёлк\nВторая строка"_s);
    EXPECT_TRUE(W().windowTitle().startsWith(u"COAT7"_s));

    Type(u"Новое: "_s);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    EXPECT_TRUE(W().ConfirmSave());
    EXPECT_EQ(ReadBytes(notes), Utf16(u"Новое: Подкладка ■ шёлк\r\nВторая строка"_s));
    EXPECT_FALSE(W().Modified());
}

TEST_F(MemInfTest, NotesWithoutAModelAreExported)
{
    W().ShowText(nullptr);
    Type(u"заметка"_s);
    const QString out = Home() + u"out/notes.txt"_s;
    QDir().mkpath(Home() + u"out"_s);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    Dialogs().ExpectFile(out, 2);
    EXPECT_TRUE(W().ConfirmSave());
    EXPECT_EQ(ReadBytes(out), ToAnsi(u"заметка"_s));
    EXPECT_EQ(RegIni->ReadInteger(u"SHOWFILE"_s, u"EXPORTTYPE"_s, 0), 2);
    EXPECT_EQ(RegIni->ReadString(u"SHOWFILE"_s, u"EXPORTDIR"_s, QString()), DirOfPath(out));
}

// The program may be started from any folder (./run.sh starts it in the source tree): a file dialog of the
// window with no folder of its own starts in the work folder.
TEST_F(MemInfTest, FileDialogsStartInTheWorkFolderUntilAFolderIsKnown)
{
    QDir().mkpath(Home() + u"out"_s);
    struct Case {
        const char *name;
        QString stored, expected;
    };
    const Case cases[] = {
        {"nothing written yet", QString(), Work()},
        {"the folder of the last file written", Home() + u"out/"_s, Home() + u"out/"_s},
        {"a folder since removed", Home() + u"gone/"_s, Work()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RegIni->WriteString(u"SHOWFILE"_s, u"EXPORTDIR"_s, c.stored);
        W().ShowList({u"a"_s});
        Dialogs().ExpectFile(QString());
        W().SaveBtn->trigger();
        ASSERT_FALSE(Dialogs().FileRequests().empty());
        EXPECT_TRUE(Dialogs().FileRequests().back().save);
        EXPECT_EQ(Dialogs().FileRequests().back().initialDir, c.expected);
    }

    // Notes of no model have no file whose folder the load dialog could start in.
    W().ShowText(nullptr);
    Dialogs().ExpectFile(QString());
    W().LoadBtn->trigger();
    EXPECT_FALSE(Dialogs().FileRequests().back().save);
    EXPECT_EQ(Dialogs().FileRequests().back().initialDir, Work());
}

TEST_F(MemInfTest, AnEditedFileIsSavedInTheAnsiCodePage)
{
    const QString file = WriteFile(u"w_Rt_b.TXT"_s, ToAnsi(u"ЗАГОЛОВОК\r\nМодель\r\n"_s));
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(W().isModal());
        EXPECT_EQ(Text(), u"ЗАГОЛОВОК\nМодель"_s);
        Type(u"Новый "_s);
        EXPECT_TRUE(W().SaveEditedFile());
        W().done(mrOk);
    });
    W().EditFile(file);
    EXPECT_EQ(W().func, 2);
    EXPECT_EQ(ReadBytes(file), ToAnsi(u"Новый ЗАГОЛОВОК\r\nМодель"_s));
}

TEST_F(MemInfTest, AFailedSaveKeepsTheFileAndTheQuestion)
{
    const QByteArray before = ToAnsi(u"старый текст\r\n"_s);
    const QString file = WriteFile(u"w_Rt_e.TXT"_s, before);
    QTimer::singleShot(0, [this, &file] {
        Type(QString(4000, u'ж'));
        {
            FileSizeLimit limit(100);
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
            EXPECT_FALSE(W().SaveEditedFile());
        }
        EXPECT_TRUE(W().Modified());
        // Closing asks again; Cancel keeps the window open.
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
        W().reject();
        EXPECT_TRUE(W().isVisible());
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
        W().reject();
    });
    EXPECT_EQ(W().EditFile(file), mrCancel);
    EXPECT_EQ(ReadBytes(file), before);
}

// A file that is there but cannot be read is named and neither shown nor edited as an empty text, which a
// save would write over it.
TEST_F(MemInfTest, AFileThatCannotBeReadIsNamedAndNotShownEmpty)
{
    // The kernel opens this file for anyone and refuses to read it from its start.
    const QString unreadable = u"/proc/self/mem"_s;
    if (!QFileInfo(unreadable).isFile())
        GTEST_SKIP() << "no such file here";
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok);
    EXPECT_EQ(W().EditFile(unreadable), mrCancel);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(unreadable))
        << Dialogs().Boxes().back().text.toStdString();
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok);
    W().ShowFile(unreadable);
    EXPECT_FALSE(W().isVisible());
    EXPECT_NE(W().filen, unreadable);
}

TEST_F(MemInfTest, AProtocolColoursOnlyTheMarkedLines)
{
    const QString file =
        WriteFile(u"protocol.txt"_s, Utf16(u"Деталь 1 ok\r\n■ Деталь 2: нет контура\r\nИтог\r\n"_s));
    W().ShowProtocol(file);
    std::vector<bool> red;
    for (QTextBlock b = W().RMemo1->document()->begin(); b.isValid(); b = b.next()) {
        bool allRed = !b.text().isEmpty();
        for (auto it = b.begin(); !it.atEnd(); ++it)
            allRed = allRed && it.fragment().charFormat().foreground().color() == QColor(Qt::red);
        red.push_back(allRed);
    }
    EXPECT_EQ(red, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(W().RMemo1->textCursor().position(), 0);
    EXPECT_FALSE(W().Modified());
}

TEST_F(MemInfTest, FindGoesOnFromTheSelectionAndSaysWhenNothingIsLeft)
{
    W().ShowList({u"петля"_s, u"шов"_s, u"петля"_s});
    W().FindClick();
    ASSERT_TRUE(W().fdx);
    ASSERT_NE(W().FindDialog1, nullptr);
    W().FindDialog1->SetFindText(u"петля"_s);
    ASSERT_TRUE(W().FindNext());
    EXPECT_EQ(W().RMemo1->textCursor().selectionStart(), 0);
    W().FindClick(); // while the dialog is open the find action finds the next one
    EXPECT_EQ(W().RMemo1->textCursor().selectionStart(), 10);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"петля"_s);
    EXPECT_FALSE(W().FindNext());
    EXPECT_EQ(W().RMemo1->textCursor().position(), 0);
    W().FindDialog1->reject();
    EXPECT_FALSE(W().fdx);
}

TEST_F(MemInfTest, PlainExportsAreUtf16OrAnsiBytes)
{
    const QString text = u"Шов ✂ 1\nШов 2"_s;
    EXPECT_EQ(UnicodeTextBytes(text), Utf16(u"Шов ✂ 1\r\nШов 2"_s));
    EXPECT_TRUE(UnicodeTextBytes(text).startsWith("\xFF\xFE"));
    // The scissors are not in the code page: they are lost, the rest is 1251.
    EXPECT_EQ(AnsiTextBytes(text), QByteArray("\xD8\xEE\xE2 ? 1\r\n\xD8\xEE\xE2 2"));

    struct Case {
        int32_t filter;
        QByteArray start;
    };
    for (const Case &c : {Case{1, "\xFF\xFE"}, Case{2, "\xD8"}, Case{3, "{\\rtf1"}}) {
        SCOPED_TRACE(c.filter);
        FreeMemInf();
        W().ShowList({u"Шов ✂ 1"_s});
        const QString out = Home() + u"export%1.dat"_s.arg(c.filter);
        Dialogs().ExpectFile(out, c.filter);
        if (c.filter == 2) // the ANSI text names the line that loses its scissors before writing it
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"Шов ✂ 1"_s);
        EXPECT_TRUE(W().ExportText());
        EXPECT_TRUE(ReadBytes(out).startsWith(c.start));
    }
}

// A report's line with a name in Hebrew letters exported as ANSI text: under the Hebrew code page the name
// stands between LRM marks, so that an editor keeps the figures after it in their order; under a code page
// without the letters they are lost as before, and nothing else takes a place in the line's columns.
TEST_F(MemInfTest, AnAnsiExportKeepsTheFiguresAfterARightToLeftName)
{
    const QString line = u"  1. "_s + PadRightCells(u"גב"_s, 6) + u" 12.50"_s;
    const struct {
        int page;
        QByteArray bytes;
    } cases[] = {{1255, "  1. \xFD\xE2\xE1\xFD     12.50"}, {1251, "  1. ??     12.50"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(SetAnsiCodePage(c.page));
        FreeMemInf();
        W().ShowList({line});
        const QString out = Home() + u"export%1.txt"_s.arg(c.page);
        Dialogs().ExpectFile(out, 2);
        if (c.page == 1251)
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"גב"_s);
        EXPECT_TRUE(W().ExportText());
        EXPECT_EQ(ReadBytes(out), c.bytes);
    }
    SetAnsiCodePage(1251);
}

TEST_F(MemInfTest, TheRichTextExportKeepsRedLinesRedAndReadsBackInTheOfficeSuite)
{
    const QString file =
        WriteFile(u"protocol.txt"_s, Utf16(u"Первая строка\r\n■ Ошибка в детали 3\r\nПоследняя\r\n"_s));
    W().ShowProtocol(file);
    const QString rtf = Home() + u"protocol.rtf"_s;
    Dialogs().ExpectFile(rtf, 3);
    ASSERT_TRUE(W().ExportText());
    const QByteArray bytes = ReadBytes(rtf);

    // The colour table's entries counted from 1; the marked paragraph alone uses red.
    const qsizetype table = bytes.indexOf("{\\colortbl;");
    ASSERT_GE(table, 0);
    const QList<QByteArray> colours =
        bytes.mid(table + 11, bytes.indexOf('}', table) - table - 11).split(';');
    const int red = int(colours.indexOf("\\red255\\green0\\blue0")) + 1;
    ASSERT_GE(red, 1);
    const QByteArray cf = "\\cf" + QByteArray::number(red) + ' ';
    QList<QByteArray> paragraphs = bytes.mid(bytes.indexOf("\\pard")).split('\n');
    paragraphs.removeIf([](const QByteArray &p) { return !p.startsWith("\\pard"); });
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_FALSE(paragraphs[0].contains(cf));
    EXPECT_TRUE(paragraphs[1].contains(cf));
    EXPECT_FALSE(paragraphs[2].contains(cf));

    const QString profile = u"-env:UserInstallation=file://"_s + Home() + u"lo-profile"_s;
    const QString out = Home() + u"converted/"_s;
    QString log;
    ASSERT_TRUE(RunTool(u"soffice"_s,
                        {profile, "--headless", "--norestore", "--convert-to", "txt:Text (encoded):UTF8",
                         "--outdir", out, rtf},
                        240000, &log))
        << log.toStdString();
    QString text = QString::fromUtf8(ReadBytes(out + u"protocol.txt"_s));
    text.remove(QChar(0xFEFF)).remove(u'\r');
    EXPECT_EQ(text.trimmed(), u"Первая строка\n■ Ошибка в детали 3\nПоследняя"_s);
}

TEST_F(MemInfTest, PrintingGoesThroughThePrintLayer)
{
    const QString pdf = Home() + u"memo.pdf"_s;
    Printer().SetPdfOutput(pdf, 300);
    W().ShowList({u"Line of the report 1"_s, u"Line of the report 2"_s});
    W().setWindowTitle(u"REPORT7"_s);
    ASSERT_TRUE(W().PrintBtn->isEnabled());
    QTimer::singleShot(0,
                       [] { QTest::mouseClick(PRN->findChild<QPushButton *>(u"OkBtn"_s), Qt::LeftButton); });
    W().PrintBtn->trigger();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(u"Line of the report 1"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Line of the report 2"_s));
}

// A machine without a printer still prints: as the program starts, every print job asks for a PDF file in the
// printer's place; the text window's print command is on and writes its lines there.
TEST_F(MemInfTest, WithoutAPrinterThePrintCommandWritesAPdfFile)
{
    Printer().SetSystemOutput();
    if (!Printer().Printers().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    InstallReportWindows();
    W().ShowList({u"Line of the report 1"_s, u"Line of the report 2"_s});
    W().setWindowTitle(u"REPORT7"_s);
    ASSERT_TRUE(W().PrintBtn->isEnabled());
    const auto confirmSetup = [] {
        QTimer::singleShot(
            0, [] { QTest::mouseClick(PRN->findChild<QPushButton *>(u"OkBtn"_s), Qt::LeftButton); });
    };

    const QString pdf = Home() + u"printed.pdf"_s;
    Dialogs().ExpectFile(pdf);
    confirmSetup();
    W().PrintBtn->trigger();
    ASSERT_EQ(Dialogs().FileRequests().size(), 1u);
    const TFileDialogRequest &request = Dialogs().FileRequests()[0];
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.title, SysMsg(u"prn02"_s));
    EXPECT_EQ(request.fileName, u"REPORT7.pdf"_s);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(u"Line of the report 1"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Line of the report 2"_s));

    // Declining the file prints nothing and says nothing; a file that cannot be written is named.
    Dialogs().ExpectFile(QString());
    confirmSetup();
    W().PrintBtn->trigger();
    EXPECT_FALSE(Printer().Printing());
    const QString unwritable = Home() + u"no such folder/printed.pdf"_s;
    Dialogs().ExpectFile(unwritable);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok);
    confirmSetup();
    W().PrintBtn->trigger();
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(unwritable))
        << Dialogs().Boxes().back().text.toStdString();
}

TEST_F(MemInfTest, EveryToolButtonShowsAPictureOfItsOwn)
{
    TMemInf &w = W();
    w.lst = {u"line"_s};
    w.ShowMemo(QString(), true);
    EXPECT_EQ(w.ToolBar1->toolButtonStyle(), Qt::ToolButtonIconOnly);
    std::vector<QImage> pictures;
    for (QAction *a : {w.ClearBtn, w.LoadBtn, w.SaveBtn, w.ExportBtn, w.CutBtn, w.CopyBtn, w.PasteBtn,
                       w.UndoBtn, w.FindBtn, w.SpecBtn, w.PrintBtn, w.FontBtn, w.ExitBtn}) {
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_FALSE(a->toolTip().isEmpty());
        ASSERT_FALSE(a->icon().isNull());
        // Drawn, not a blank square: some pixels are covered and some are left free.
        const QImage image = a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        int covered = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                covered += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(covered, 10);
        EXPECT_LT(covered, image.width() * image.height() * 9 / 10);
        for (const QImage &other : pictures)
            EXPECT_NE(image, other) << "two buttons look alike";
        pictures.push_back(image);
    }
}

// Lists are shown from within modal windows too (the seam marking's section report, say): the text window
// must take the keys and clicks a user gives it there, Esc and the exit button closing it, as everywhere.
TEST_F(MemInfTest, EscAndTheExitButtonCloseItOverAModalWindow)
{
    QDialog modal;
    modal.resize(300, 200);
    bool checked = false;
    QTimer::singleShot(0, &modal, [&] {
        TMemInf &w = W();
        // Input goes through the window system, as a user's does, so that a blocked window gets none.
        w.ShowList({u"line"_s});
        ASSERT_TRUE(w.isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible()) << "Esc";

        w.ShowList({u"line"_s});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QWidget *exit = w.ToolBar1->widgetForAction(w.ExitBtn);
        ASSERT_NE(exit, nullptr);
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, exit->mapTo(&w, exit->rect().center()));
        EXPECT_FALSE(w.isVisible()) << "the exit button";

        // Shown again once the modal window is gone, it is an ordinary window.
        checked = true;
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(checked);
    W().ShowList({u"line"_s});
    EXPECT_EQ(W().windowModality(), Qt::NonModal);
    QTest::keyClick(W().windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(W().isVisible());
}
