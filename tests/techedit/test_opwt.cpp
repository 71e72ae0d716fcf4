// The dialog that writes the open technology into a model's folder: its lists and labels, the questions, a
// failed write, delete and Cancel.
#include "depository_fixture.h"

#include "OpWtDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace
{
int Row(const QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == text)
            return i;
    return -1;
}

QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}
} // namespace

class OpWtTest : public DepositoryTest
{
protected:
    void SetUp() override
    {
        DepositoryTest::SetUp();
        DocumentOn(u"COAT"_s, 2);
        dlg = std::make_unique<TOpWtDlg>();
        dlg->show();
        models = dlg->findChild<QListWidget *>(u"ListBox1"_s);
        numbers = dlg->findChild<QComboBox *>(u"ComboBox3"_s);
        comment = dlg->findChild<QLineEdit *>(u"Edit1"_s);
        ok = dlg->findChild<QPushButton *>(u"BitBtn1"_s);
        del = dlg->findChild<QPushButton *>(u"Button1"_s);
        ASSERT_TRUE(models && numbers && comment && ok && del);
    }
    void TearDown() override
    {
        dlg.reset();
        DepositoryTest::TearDown();
    }
    QString Label(const char *name) { return dlg->findChild<QLabel *>(QLatin1String(name))->text(); }
    void Number(const QString &text) { numbers->setEditText(text); } // reaches ComboBox3Change

    std::unique_ptr<TOpWtDlg> dlg;
    QListWidget *models = nullptr;
    QComboBox *numbers = nullptr;
    QLineEdit *comment = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *del = nullptr;
};

TEST_F(OpWtTest, OpensOnTheDocumentsModelWithItsNumbersAndLabels)
{
    EXPECT_EQ(dlg->windowTitle(), TechMsg(u"T1000"_s));
    EXPECT_EQ(Items(numbers), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(numbers->currentText(), u"2"_s);
    EXPECT_EQ(Label("Label5"), ColonText(TechMsg(u"T983"_s)) + u"46"_s);
    EXPECT_EQ(Label("Label6"), ColonText(TechMsg(u"T984"_s)) + u"4"_s);
    EXPECT_EQ(Label("Label9"), ColonText(TechMsg(u"T985"_s)) + u"COAT"_s);
    EXPECT_EQ(Label("Label8"), ColonText(TechMsg(u"T986"_s)) + u"Ivanova"_s);
    EXPECT_EQ(comment->text(), u"my comment"_s);
    EXPECT_EQ(dlg->SourMod, u"COAT"_s);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(del->isEnabled());

    Number(u"x"_s);
    EXPECT_FALSE(ok->isEnabled());
    Number(u"1"_s); // a listed number shows its stored comment
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(comment->text(), u"first"_s);
}

TEST_F(OpWtTest, ANewNumberIsWrittenWithItsCreationDateAndTheMark)
{
    Number(u"7"_s);
    comment->setText(u"  fresh  "_s);
    dlg->BitBtn1Click();
    EXPECT_EQ(dlg->result(), 1);
    EXPECT_TRUE(QFile::exists(ModelDir(u"COAT"_s) + u"7.tch"_s));
    EXPECT_EQ(CurOps->ComComment, u"fresh"_s);
    EXPECT_GT(CurOps->DateCreate, 46000);
    EXPECT_EQ(CurOps->DateUpdate, 0);
    EXPECT_EQ(CurOps->CurMod->dp.cloun, 7);
    EXPECT_TRUE(HasTechMark(u"COAT"_s));
}

// COAT keeps technology 1 only under the older name "#wRouten.1" and technology 2 as "2.tch", both created
// on day 46005.5; the open document was created on another day.
TEST_F(OpWtTest, AnExistingNumberOfEitherNameFormIsAskedForAndKeepsItsCreationDate)
{
    struct Case {
        const char *name;
        int32_t number;
        const char *file;
    };
    const Case cases[] = {{"older name form", 1, "#wRouten.1"}, {"current name form", 2, "2.tch"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = QString::number(c.number);
        const QString stored = ModelDir(u"COAT"_s) + QLatin1String(c.file);
        CurOps->DateCreate = 45000;
        CurOps->ComComment = u"my comment"_s;
        Number(number);
        const QByteArray before = ReadBytes(stored);
        ASSERT_FALSE(before.isEmpty());
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, number);
        dlg->BitBtn1Click();
        EXPECT_EQ(dlg->result(), 0);
        EXPECT_EQ(ReadBytes(stored), before);
        EXPECT_EQ(CurOps->ComComment, u"my comment"_s);
        EXPECT_EQ(CurOps->DateCreate, 45000);

        comment->setText(u"again"_s);
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, number);
        dlg->BitBtn1Click();
        EXPECT_EQ(dlg->result(), 1);
        EXPECT_EQ(CurOps->DateCreate, 46005.5);
        EXPECT_GT(CurOps->DateUpdate, 46000);
        // One file of the number is left, in the current form.
        EXPECT_TRUE(QFile::exists(ModelDir(u"COAT"_s) + number + u".tch"_s));
        EXPECT_FALSE(QFile::exists(ModelDir(u"COAT"_s) + u"#wRouten."_s + number));
        QString cm, a, s;
        double u = 0, cr = 0;
        int32_t n = 0;
        modelnamer namer = Ref(u"COAT"_s).cm;
        ASSERT_TRUE(ReadModelTechHeader(namer, c.number, cm, a, u, cr, n, s));
        EXPECT_EQ(cm, u"again"_s);
        EXPECT_EQ(cr, 46005.5);
        EXPECT_EQ(n, 4);
        dlg->setResult(0);
    }
}

TEST_F(OpWtTest, AnotherModelIsAskedForAndTakesItsBaseSize)
{
    // DRESS with the sizes S, M and L, M its base size.
    {
        auto dress = std::make_unique<ModelRec>();
        InitModelRec(*dress, false);
        modelnamer namer = Ref(u"DRESS"_s).cm;
        ASSERT_TRUE(LoadModel(*dress, namer, false));
        dress->sz.nsizes = 3;
        dress->sz.minsize = 1;
        dress->sz.basesize = 2;
        dress->sz.maxsize = 3;
        const char *names[] = {"S", "M", "L"};
        for (int32_t s = 1; s <= 3; ++s) {
            dress->sz.sizedef[std::size_t(s)] = QString::fromLatin1(names[s - 1]);
            dress->sz.usesize[std::size_t(s)] = true;
        }
        ASSERT_TRUE(SaveModelRec(*dress));
    }
    dlg->ListBox1Click(Row(models, u"DRESS"_s));
    EXPECT_EQ(numbers->count(), 0);
    EXPECT_EQ(numbers->currentText(), u"2"_s); // the document's number, as no number is stored there
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(del->isEnabled());

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"DRESS"_s);
    dlg->BitBtn1Click();
    EXPECT_EQ(dlg->result(), 0);
    EXPECT_FALSE(QFile::exists(ModelDir(u"DRESS"_s) + u"2.tch"_s));
    EXPECT_EQ(CurOps->ThrSize.SName, u" 46 "_s);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"DRESS"_s);
    dlg->BitBtn1Click();
    EXPECT_EQ(dlg->result(), 1);
    EXPECT_TRUE(QFile::exists(ModelDir(u"DRESS"_s) + u"2.tch"_s));
    EXPECT_TRUE(HasTechMark(u"DRESS"_s));
    // The base size by number and name, in the reference and the header alike: in the document and in the
    // technology stored.
    auto stored = std::make_unique<Ops>();
    ClearTechDoc(*stored);
    ASSERT_TRUE(LoadTechFile(ModelDir(u"DRESS"_s) + u"2.tch"_s, *stored, false, false));
    for (const Ops *doc : {CurOps, stored.get()}) {
        EXPECT_EQ(doc->CurMod->dp.csize, 2);
        EXPECT_EQ(doc->CurMod->dp.cm.csname, u"M"_s);
        EXPECT_EQ(doc->ThrSize.SNumber, 2);
        EXPECT_EQ(TrimStr(doc->ThrSize.SName), u"M"_s);
    }
}

TEST_F(OpWtTest, CancelAfterChoosingAnotherModelPutsTheModelBack)
{
    dlg->ListBox1Click(Row(models, u"DRESS"_s));
    ASSERT_EQ(CurOps->CurMod->dp.cm.name, u"DRESS"_s);
    dlg->BitBtn2Click();
    EXPECT_EQ(dlg->result(), 2);
    EXPECT_TRUE(CurOps->CurMod.SharesValueWith(dlg->mod0)); // the record as the dialog opened
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, u"COAT"_s);
}

TEST_F(OpWtTest, AFailedWriteIsReportedAndLeavesTheDocumentAndTheMarkAlone)
{
    // DRESS has no technology mark; a folder standing where the file would go makes the write fail.
    dlg->ListBox1Click(Row(models, u"DRESS"_s));
    QDir().mkpath(ModelDir(u"DRESS"_s) + u"3.tch"_s);
    Number(u"3"_s);
    comment->setText(u"changed"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"DRESS"_s);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"3.tch"_s);
    dlg->BitBtn1Click();
    EXPECT_EQ(dlg->result(), 0);
    EXPECT_FALSE(HasTechMark(u"DRESS"_s));
    EXPECT_EQ(CurOps->ComComment, u"my comment"_s);
    EXPECT_EQ(CurOps->DateCreate, 0);
    EXPECT_EQ(CurOps->CurMod->dp.cloun, 2);
}

TEST_F(OpWtTest, OkOnlyForAListedModel)
{
    auto *mask = dlg->findChild<QComboBox *>(u"ComboBox2"_s);
    mask->setEditText(u"NOSUCH"_s);
    dlg->ComboBox2Change();
    Number(u"5"_s);
    EXPECT_FALSE(ok->isEnabled());
    dlg->BitBtn1Click(); // even when pressed: nothing asked, nothing written
    EXPECT_EQ(dlg->result(), 0);
    EXPECT_FALSE(QFile::exists(ModelDir(u"NOSUCH"_s) + u"5.tch"_s));
}

// A model whose file cannot be read cannot take the technology, and the user is told which file and why
// when the model is taken: no model file, a damaged one, a folder in its place.
TEST_F(OpWtTest, AModelWhoseRecordDoesNotLoadIsNamedAndCannotBeWrittenTo)
{
    const struct {
        const char *name;
        const char *reason; // the key of the reason the box gives; none for a file that opens
        std::function<void(const QString &)> spoil;
    } cases[] = {
        {"no model file", "cmerrnofile", [](const QString &) {}},
        {"a damaged model file", nullptr,
         [](const QString &file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("    abc\r\nno model here\r\n");
         }},
        {"a folder in the model file's place", "cmerrisdir",
         [](const QString &file) { ASSERT_TRUE(QDir().mkpath(file)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A model folder with the case's model file, listed after a rescan; COAT (OK enabled) is taken first.
        const QString folder = BasePath + u"/BROKEN.$"_s;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        c.spoil(folder + u"/BROKEN.@@M"_s);
        dlg->Button2Click();
        ASSERT_GE(Row(models, u"BROKEN"_s), 0);
        dlg->ListBox1Click(Row(models, u"COAT"_s));
        ASSERT_TRUE(ok->isEnabled());
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"BROKEN.@@M"_s);
        dlg->ListBox1Click(Row(models, u"BROKEN"_s));
        Dialogs().CheckAllUsed();
        ASSERT_FALSE(Dialogs().Boxes().empty());
        if (c.reason) {
            EXPECT_TRUE(Dialogs().Boxes().back().text.contains(SysMsg(QLatin1String(c.reason))))
                << Dialogs().Boxes().back().text.toStdString();
        }
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_FALSE(del->isEnabled());
    }
}

TEST_F(OpWtTest, DeletingTheOnlyTechnologiesClearsTheMark)
{
    Number(u"2"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"2"_s);
    dlg->Button1Click();
    EXPECT_EQ(Items(numbers), QStringList{u"1"_s});
    EXPECT_EQ(numbers->currentText(), QString());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(HasTechMark(u"COAT"_s));

    Number(u"1"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"1"_s);
    dlg->Button1Click();
    EXPECT_EQ(numbers->count(), 0);
    EXPECT_FALSE(HasTechMark(u"COAT"_s));
    EXPECT_FALSE(QFile::exists(ModelDir(u"COAT"_s) + u"#wRouten.1"_s));
}

TEST_F(OpWtTest, EscapeIsCancel)
{
    dlg->ListBox1Click(Row(models, u"DRESS"_s));
    dlg->reject();
    EXPECT_EQ(dlg->result(), 2);
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, u"COAT"_s);
}
