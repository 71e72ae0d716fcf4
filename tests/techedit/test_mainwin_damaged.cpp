// Damaged technology files read through the main window on a fresh home: Read and Import of a file cut short
// or with bytes flipped in each of its parts show a box naming the file and leave the open document, its
// view, the undo ring and the autosave written at "Выход" as they were.
#include "sample_home_fixture.h"

#include "OpPickDlg.h"
#include "coded_damage.h"
#include "d_archive.h"
#include "d_damaged.h"
#include "dn_globl.h"
#include "dn_opsdb.h"
#include "dt_undo.h"
#include "dt_windows.h"
#include "p_codepage.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <functional>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Answers every box (No to the question at close) and the file dialog, and keeps what the boxes said.
class TRecordedBoxes final : public TDialogService
{
public:
    QStringList texts;
    QList<TMsgKind> kinds;
    QString file;
    TMsgButton MessageBox(const TMsgBoxRequest &request) override
    {
        texts << request.text;
        kinds << request.kind;
        return request.kind == TMsgKind::YesNoCancel ? TMsgButton::No : TMsgButton::Ok;
    }
    bool FileDialog(const TFileDialogRequest &, QString &fileName) override
    {
        fileName = file;
        return !file.isEmpty();
    }
    bool FolderDialog(const QString &, const QString &, QString &) override { return false; }
    bool ColorDialog(int32_t &) override { return false; }
    bool FontDialog(QFont &) override { return false; }
    void RequestQuit() override {}
};

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Where in the sample technology a damage goes.
enum class TPart { Header, LineBlock, Machines, Elements, ModelReference };
enum class TDamage { Cut, Flip };

struct TDamageCase {
    const char *name;
    TPart part;
    TDamage damage;
};

// The offset of the part's damage in the sample's bytes: a line break stands inside the 40 bytes flipped,
// so that the lines around it run together.
qsizetype DamageOffset(const QByteArray &bytes, TPart part)
{
    const auto lineStart = [&](int32_t n) {
        qsizetype at = 0;
        for (int32_t i = 1; i < n; ++i)
            at = bytes.indexOf('\n', at) + 1;
        return at;
    };
    switch (part) {
    case TPart::Header:
        return lineStart(4) + 10;
    case TPart::LineBlock:
        return 5000; // the trimming section of the second operation
    case TPart::Machines:
        return bytes.indexOf(ToAnsi(u"Скорость/Длина шва"_s)) + 30;
    case TPart::Elements:
        return bytes.indexOf(" NOLX !!!!!!!") + 120;
    case TPart::ModelReference:
        return bytes.lastIndexOf("\r\n", bytes.size() - 60) - 20;
    }
    return 0;
}

QByteArray Damaged(const QByteArray &bytes, const TDamageCase &c)
{
    const qsizetype at = DamageOffset(bytes, c.part);
    if (c.damage == TDamage::Cut)
        return bytes.left(at);
    QByteArray out = bytes;
    for (qsizetype i = at; i < at + 40; ++i)
        out[i] = char(out[i] ^ 0x5A);
    return out;
}

const TDamageCase DamageCases[] = {
    {"cut in the header", TPart::Header, TDamage::Cut},
    {"bytes flipped in the header", TPart::Header, TDamage::Flip},
    {"cut in a line block", TPart::LineBlock, TDamage::Cut},
    {"bytes flipped in a line block", TPart::LineBlock, TDamage::Flip},
    {"cut in the machines", TPart::Machines, TDamage::Cut},
    {"bytes flipped in the machines", TPart::Machines, TDamage::Flip},
    {"cut in the element blocks", TPart::Elements, TDamage::Cut},
    {"bytes flipped in the element blocks", TPart::Elements, TDamage::Flip},
    {"cut in the model reference", TPart::ModelReference, TDamage::Cut},
};

class DamagedReadTest : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        InstallEditorWindows();
        SetDialogService(&boxes);
        CompleteSample();
    }
    void TearDown() override
    {
        SetDialogService(&Dialogs());
        SampleHomeTest::TearDown();
    }

    QString SampleFile() const { return Work() + u"MODELS/SKIRT01.$/1.tch"_s; }

    // The sample holds no machine and no additional times: two operations get two elements each and the
    // technology one used machine, so that every part of the file is there to be damaged.
    void CompleteSample()
    {
        auto doc = ReadTech(SampleFile());
        ASSERT_GE(doc->NumberOpers, 5);
        for (int32_t i : {2, 5}) {
            DopTimeElements &e = doc->o.Edit(std::size_t(i)).OpDopTimex;
            e.n0 = 2;
            for (int32_t k = 0; k < 2; ++k) {
                DopTimeElem &x = e.time.Edit(std::size_t(k));
                x.Name = u"Прием %1"_s.arg(k + 1);
                x.c1 = k + 1;
                x.c2 = 2;
                x.d1 = 0.5f;
                x.d2 = 1.25f;
            }
        }
        doc->NumberUsedMach = 1;
        MashData &m = doc->UsedMachines.Edit(1);
        ClearMashData(m);
        m.NameMachine = u"1022-M"_s;
        m.Speed = 4000;
        m.TypeWorkNum = 2;
        m.oxx.LenSeam = 120.5f;
        m.oxx.SeamPart[1] = 120.5f;
        m.TypeThread[3].Tex = u"40/2"_s;
        ASSERT_TRUE(SaveTechFile(SampleFile(), *doc));
    }

    // The open document as the user left it: the sample with one operation split (changed, two undo
    // states) and a time factor of its own, so that nothing of it is what the sample file holds.
    void OpenEdited()
    {
        // Each case starts from the autosave of a fresh home, whatever the case before it left there.
        Put(AutosaveFileName(), ReadBytes(SourcePath(u"data/krvtech.dat"_s)));
        TdTech &w = Open();
        w.show();
        const int32_t zip = LineOf(*CurOps, u"застёжку-молнию"_s);
        ASSERT_GT(zip, 0);
        w.SelectRowInView(zip);
        w.ViewMouseUp();
        Act("ToolButton26")->trigger();
        TimeFactor = 1.25f;
        w.RefreshTechView(TMark::Kept, -1);
        ASSERT_TRUE(TechModified);
    }

    // What the user has: the document's bytes, the view, the title, the undo ring and its changed mark.
    struct TState {
        QByteArray document;
        QString view, title;
        int32_t cundo = 0, rightUndo = 0;
        bool modified = false;
        float timeFactor = 0;
    };
    TState State() const
    {
        return {BuildTechFile(*CurOps),
                Win->MainTech->toPlainText(),
                Win->windowTitle(),
                OperUndo->Cundo,
                OperUndo->RightUndo,
                TechModified,
                TimeFactor};
    }
    static void ExpectSame(const TState &a, const TState &b)
    {
        EXPECT_TRUE(a.document == b.document) << "the document changed";
        EXPECT_EQ(a.view, b.view);
        EXPECT_EQ(a.title, b.title);
        EXPECT_EQ(a.cundo, b.cundo);
        EXPECT_EQ(a.rightUndo, b.rightUndo);
        EXPECT_EQ(a.modified, b.modified);
        EXPECT_EQ(a.timeFactor, b.timeFactor);
    }

    // Technology 1 of the sample model through the read dialog.
    void ReadFirstTechnology()
    {
        OnModal<QDialog>([](QDialog &dlg) {
            auto *techs = dlg.findChild<QListWidget *>(u"ListBox2"_s);
            ASSERT_NE(techs, nullptr);
            const QList<QListWidgetItem *> items = techs->findItems(u"1"_s, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            techs->setCurrentItem(items[0]);
            emit techs->itemClicked(items[0]);
            auto *ok = dlg.findChild<QPushButton *>(u"BitBtn1"_s);
            if (ok && ok->isEnabled())
                ok->click();
            else
                dlg.reject();
        });
        Act("ReadItem")->trigger();
    }

    // A box named the file, and the state after it and the autosave at "Выход" are those of before.
    void ExpectKeptAfterFailedRead(const TState &before, const QString &shownName)
    {
        ExpectSame(State(), before);
        EXPECT_TRUE(boxes.texts.filter(shownName).size() >= 1) << boxes.texts.join(u" | "_s).toStdString();
        const int32_t shown = int32_t(boxes.texts.size());
        Act("ToolButton21")->trigger();
        EXPECT_FALSE(Win->isVisible());
        // The question of the changed technology comes, as it would have without the failed read.
        ASSERT_EQ(boxes.kinds.size(), shown + 1);
        EXPECT_EQ(boxes.kinds.back(), TMsgKind::YesNoCancel);
        QFile autosave(AutosaveFileName());
        ASSERT_TRUE(autosave.open(QIODevice::ReadOnly));
        EXPECT_TRUE(autosave.readAll() == before.document) << "krvtech.dat is not the document as it was";
    }

    TRecordedBoxes boxes;
};

} // namespace

TEST_F(DamagedReadTest, ReadOfADamagedTechnologyKeepsTheOpenOne)
{
    const QByteArray sample = ReadBytes(SampleFile());
    for (const TDamageCase &c : DamageCases) {
        SCOPED_TRACE(c.name);
        OpenEdited();
        const TState before = State();
        boxes.texts.clear();
        boxes.kinds.clear();
        Put(SampleFile(), Damaged(sample, c));
        ReadFirstTechnology();
        ExpectKeptAfterFailedRead(before, u"SKIRT01.$/1.tch"_s);
        Win.reset();
        Put(SampleFile(), sample);
    }
}

TEST_F(DamagedReadTest, ImportOfADamagedTechnologyKeepsTheOpenOne)
{
    const QByteArray sample = ReadBytes(SampleFile());
    for (const bool packed : {false, true})
        for (const TDamageCase &c : DamageCases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(packed ? "packed" : "plain");
            OpenEdited();
            const TState before = State();
            boxes.texts.clear();
            boxes.kinds.clear();
            const QString plain = Work() + u"damaged.tch"_s;
            Put(plain, Damaged(sample, c));
            boxes.file = plain;
            if (packed) {
                boxes.file = Work() + u"damaged.pth"_s;
                QFile::remove(boxes.file);
                ASSERT_TRUE(PackSingleFile(plain, boxes.file));
            }
            Act("ImportItem")->trigger();
            ExpectKeptAfterFailedRead(before, boxes.file);
            Win.reset();
        }
}

// The sample read whole through both commands: the harness above reaches a document that does change.
TEST_F(DamagedReadTest, AnUndamagedTechnologyIsTakenByReadAndImport)
{
    for (const bool import : {false, true}) {
        SCOPED_TRACE(import ? "import" : "read");
        OpenEdited();
        const TState before = State();
        boxes.texts.clear();
        boxes.kinds.clear();
        if (import) {
            boxes.file = SampleFile();
            Act("ImportItem")->trigger();
        } else {
            ReadFirstTechnology();
        }
        // Both ask about the changed technology first, answered No here, and say nothing more.
        ASSERT_EQ(boxes.kinds.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_EQ(boxes.kinds.front(), TMsgKind::YesNoCancel);
        EXPECT_FALSE(TechModified);
        EXPECT_EQ(TimeFactor, 1.0f);
        EXPECT_EQ(OperUndo->Cundo, before.cundo + 1);
        EXPECT_FALSE(State().document == before.document);
        Win.reset();
    }
}

// A technology whose names the code page lacks stores its texts coded; damage inside them (the comment of the
// header, an operation's name in its line block), and a control character in a name of a technology in the
// code page, is a read error like any other: Read and Import name the file and keep the open technology, and
// the autosave at start is named and kept aside before anything can write over it.
TEST_F(DamagedReadTest, DamageInsideCodedTextsIsAReadError)
{
    struct TCase {
        std::string what;
        QByteArray sound, damaged;
    };
    std::vector<TCase> cases;
    // In the code page a flip inside a name leaves a control character there.
    const QByteArray plain = ReadBytes(SampleFile());
    const qsizetype at = plain.indexOf(ToAnsi(u"Обметать срезы"_s));
    ASSERT_GT(at, 0);
    for (const char control : {'\0', '\r', '\x01'}) {
        QByteArray damaged = plain;
        damaged[at + 8] = control;
        cases.push_back({"a control character in the code page", plain, damaged});
    }
    const QString name = u"Обметать 中文"_s;
    {
        auto doc = ReadTech(SampleFile());
        const int32_t line = LineOf(*doc, u"Обметать срезы"_s);
        ASSERT_GT(line, 0);
        doc->o.Edit(std::size_t(line)).OpName = name;
        ASSERT_TRUE(SaveTechFile(SampleFile(), *doc));
    }
    const QByteArray coded = ReadBytes(SampleFile());
    const QString comment = ReadTech(SampleFile())->ComComment;
    for (const QString &text : {comment, name})
        for (const TCodedDamage &d : CodedDamages) {
            cases.push_back(
                {std::string(d.name) + " in " + text.toStdString(), coded, WithCodedDamage(coded, text, d)});
            ASSERT_FALSE(cases.back().damaged.isEmpty());
        }
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool import : {false, true}) {
            SCOPED_TRACE(import ? "import" : "read");
            OpenEdited();
            const TState before = State();
            boxes.texts.clear();
            boxes.kinds.clear();
            Put(SampleFile(), c.damaged);
            if (import) {
                boxes.file = SampleFile();
                Act("ImportItem")->trigger();
            } else {
                ReadFirstTechnology();
            }
            ExpectKeptAfterFailedRead(before, u"SKIRT01.$/1.tch"_s);
            EXPECT_TRUE(ReadBytes(SampleFile()) == c.damaged);
            Win.reset();
            boxes.file.clear();
            Put(SampleFile(), c.sound);
        }

        boxes.texts.clear();
        const QString autosave = AutosaveFileName();
        QFile::remove(autosave + u".bad"_s);
        Put(autosave, c.damaged);
        TdTech &w = Open();
        w.show();
        EXPECT_EQ(CurOps->NumberOpers, 0);
        ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_TRUE(boxes.texts[0].contains(u"krvtech.dat"_s));
        EXPECT_TRUE(boxes.texts[1].contains(u"krvtech.dat.bad"_s));
        EXPECT_TRUE(ReadBytes(autosave + u".bad"_s) == c.damaged);
        Win.reset();
    }
}

// The same damage in the databases the pick dialog reads, in a node's operation and in an operation of a
// group: the pick names the file and takes nothing, and the open technology and the files stay as they were.
TEST_F(DamagedReadTest, DamageInsideCodedTextsOfTheNodeAndGroupBasesIsAReadError)
{
    const QString name = u"Стачать 中文"_s;
    const QString nodeFile = GetNodeFileName(1, 1), groupFile = GetOpsDBFileName(1);
    {
        auto node = std::make_unique<Ops>();
        ASSERT_TRUE(LoadGroupNode(1, 1, *node, false));
        node->o.Edit(1).OpName = name;
        ASSERT_TRUE(SaveGroupNode(1, 1, *node));
        auto group = std::make_unique<Ops>();
        int32_t count = 0;
        ASSERT_TRUE(LoadOpsGroup(1, *group, count));
        group->o.Edit(1).OpName = name;
        ASSERT_TRUE(SaveOpsGroup(1, *group));
    }
    const QByteArray node = ReadBytes(nodeFile), group = ReadBytes(groupFile);
    for (const bool inNode : {true, false})
        for (const TCodedDamage &d : CodedDamages) {
            SCOPED_TRACE(d.name);
            SCOPED_TRACE(inNode ? "node" : "group");
            const QString file = inNode ? nodeFile : groupFile;
            const QByteArray damaged = WithCodedDamage(inNode ? node : group, name, d);
            ASSERT_FALSE(damaged.isEmpty());
            Put(file, damaged);
            OpenEdited();
            const TState before = State();
            boxes.texts.clear();
            boxes.kinds.clear();
            int32_t listed = -1;
            OnModal<TOpPickDlg>([&](TOpPickDlg &pick) {
                if (inNode) {
                    FindIn<QRadioButton>(pick, "RadioButton2")->click();
                    auto *list = FindIn<QListWidget>(pick, "ListBox1");
                    listed = int32_t(list->count());
                    if (list->count() > 0)
                        list->item(0)->setSelected(true);
                    FindIn<QPushButton>(pick, "InsBtn")->click();
                }
                FindIn<QPushButton>(pick, "CancelBtn")->click();
            });
            Act("PickItem")->trigger();
            if (inNode) {
                EXPECT_EQ(listed, 1);
            }
            EXPECT_EQ(boxes.texts.filter(QFileInfo(file).fileName()).size(), 1)
                << boxes.texts.join(u" | "_s).toStdString();
            ExpectSame(State(), before);
            EXPECT_TRUE(ReadBytes(file) == damaged);
            Win.reset();
            Put(file, inNode ? node : group);
            ForgetDamagedFiles();
        }
}

// A model whose model file is damaged: the read dialog names the file rather than showing the model as one
// without technologies, and a technology imported for it is taken while the model file is named, so that the
// stand-in size table the view falls back on is not taken for the model's own.
TEST_F(DamagedReadTest, ADamagedModelFileIsNamedByReadAndImport)
{
    const QString modelFile = Work() + u"MODELS/SKIRT01.$/SKIRT01.@@M"_s;
    const QByteArray model = ReadBytes(modelFile);
    // The size limits' line runs into the line before it, or the file ends there.
    const qsizetype sizes = model.indexOf("\r\n    0   1   3   5");
    ASSERT_GT(sizes, 0);
    QByteArray flipped = model;
    for (qsizetype i = sizes; i < sizes + 40; ++i)
        flipped[i] = char(flipped[i] ^ 0x5A);
    for (const QByteArray &damaged : {flipped, model.left(sizes)}) {
        SCOPED_TRACE(damaged.size() == model.size() ? "bytes flipped" : "cut short");
        OpenEdited();
        const TState before = State();
        boxes.texts.clear();
        Put(modelFile, damaged);

        int32_t offered = -1;
        OnModal<QDialog>([&offered](QDialog &dlg) {
            offered = int32_t(dlg.findChild<QListWidget *>(u"ListBox2"_s)->count());
            dlg.reject();
        });
        Act("ReadItem")->trigger();
        EXPECT_EQ(offered, 0);
        EXPECT_EQ(boxes.texts.filter(u"SKIRT01.@@M"_s).size(), 1) << boxes.texts.join(u" | "_s).toStdString();
        ExpectSame(State(), before);

        boxes.texts.clear();
        boxes.file = SampleFile();
        Act("ImportItem")->trigger();
        EXPECT_EQ(boxes.texts.filter(u"SKIRT01.@@M"_s).size(), 1) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_EQ(CurOps->NumberOpers, ReadTech(SampleFile())->NumberOpers);
        boxes.file.clear();
        Put(modelFile, model);
        Win.reset();
    }
}

// A damaged autosave at start: the reader names it, the technology starts empty, and the file is kept before
// the next autosave could put the empty document in its place; when no copy can be made, the autosave is
// held for the run instead.
TEST_F(MainWinTest, ADamagedAutosaveIsKeptBeforeAnythingIsWrittenOverIt)
{
    for (const bool copyable : {true, false}) {
        SCOPED_TRACE(copyable ? "copied" : "held");
        WriteAutosaveOf({1, 2, 3});
        const QString file = AutosaveFileName();
        const QByteArray damaged = ReadBytes(file).left(ReadBytes(file).size() * 2 / 3);
        Put(file, damaged);
        for (int32_t n = 0; n < 10; ++n) {
            const QString taken = file + u".bad"_s + (n == 0 ? QString() : QString::number(n));
            QFile::remove(taken);
            QDir().rmdir(taken);
            if (!copyable) {
                ASSERT_TRUE(QDir().mkdir(taken));
            }
        }
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"krvtech.dat"_s);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, copyable ? u"krvtech.dat.bad"_s : file);
        TdTech &w = Open();
        w.show();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(CurOps->NumberOpers, 0);
        if (copyable) {
            EXPECT_TRUE(ReadBytes(file + u".bad"_s) == damaged);
        }
        EXPECT_TRUE(w.close());
        Win.reset();
        EXPECT_EQ(ReadBytes(file) == damaged, !copyable) << "the autosave after the close";
        if (!copyable) {
            AutosaveHeld = false;
            for (int32_t n = 0; n < 10; ++n)
                QDir().rmdir(file + u".bad"_s + (n == 0 ? QString() : QString::number(n)));
        }
    }
}
