// Names the ANSI code page lacks, through the writers of the pattern side's data files: each record with such
// a name takes its Unicode flag and gives the name back whole; a record whose names all fit keeps them as
// ANSI text, as it always has.
#include "det_fixture.h"
#include "model_fixture.h"

#include "awkward_texts.h"
#include "coded_damage.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_detfiles.h"
#include "d_modsel.h"
#include "p_codepage.h"

#include <QFile>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

const QString Foreign = u"ЖАКЕТ 女 😀"_s;
const QString Cyrillic = u"Жакет «Осень»"_s;

// One writer: write puts the text into a name field of its record and writes the file, read reads the file
// back into a fresh record and gives the field.
struct Writer {
    const char *name;
    std::function<QString()> file;
    std::function<bool(const QString &)> write;
    std::function<QString()> read;
    bool readsTheFile = true; // false where read takes the name from another file's copy
};

} // namespace

TEST_F(ModelFileTest, EveryWriterKeepsNamesTheCodePageLacks)
{
    modelnamer namer = CopyModel("model371", "COAT");
    const QString folder = Base() + u"/COAT.$/"_s;
    const QString piece = folder + u"9.ptn"_s;
    const QString selection = Work() + u"selection.dat"_s;
    // The model file, read back whole; model is the record it read.
    auto model = NewModel();
    const auto saveModel = [&](const std::function<void(ModelRec &)> &change) {
        auto m = NewModel();
        EXPECT_TRUE(LoadModel(*m, namer, true));
        change(*m);
        return SaveModelRec(*m);
    };
    const auto loadModel = [&] {
        model = NewModel();
        return LoadModel(*model, namer, true);
    };
    const Writer writers[] = {
        {"model file, the model's names", [&] { return ModelFileName(namer); },
         [&](const QString &text) { return saveModel([&](ModelRec &m) { m.name1 = m.name = text; }); },
         [&] { return loadModel() && model->name1 == model->name ? model->name : QString(); }},
        {"model file, a piece and a component", [&] { return ModelFileName(namer); },
         [&](const QString &text) {
             return saveModel([&](ModelRec &m) { m.d[1].detname = m.cmp[1].name = m.units[1].name = text; });
         },
         [&] {
             return loadModel() && model->cmp[1].name == model->d[1].detname &&
                            model->units[1].name == model->d[1].detname
                        ? model->d[1].detname
                        : QString();
         }},
        {"model file, the size table's name", [&] { return folder + u"COAT.set"_s; },
         [&](const QString &text) { return saveModel([&](ModelRec &m) { m.sz.tabname = text; }); },
         [&] { return loadModel() ? model->sz.tabname : QString(); }, false},
        {"model file, a measure", [&] { return ModelFileName(namer); },
         [&](const QString &text) {
             return saveModel([&](ModelRec &m) {
                 m.il.n = 1;
                 ClearInfoLen(m.il.s[1]);
                 m.il.s[1].name = text;
             });
         },
         [&] { return loadModel() && model->il.n == 1 ? model->il.s[1].name : QString(); }},
        {"status file", [&] { return ModelStatusFileName(namer); },
         [&](const QString &text) { return saveModel([&](ModelRec &m) { m.name = text; }); },
         [&] {
             modelnamer status = namer;
             QString text;
             ReadModStatus(status, true, text);
             return text;
         }},
        {"piece file", [&] { return piece; },
         [&](const QString &text) {
             auto d = RectDet(50, 80);
             d->inf.detname = text;
             d->nmark = 1;
             d->mark[1].tp = 0;
             d->mark[1].name = text;
             return WriteDetFile(*d, piece);
         },
         [&] {
             auto d = NewDet();
             int32_t version = 0;
             return ReadDetFile(*d, piece, version) && d->nmark == 1 && d->mark[1].name == d->inf.detname
                        ? d->inf.detname
                        : QString();
         }},
        {"model selection", [&] { return selection; },
         [&](const QString &text) {
             dlgprocessor dp;
             InitDlgProcessor(dp);
             dp.cm = namer;
             dp.cm.modelname = text;
             return SaveModelSelectionAs(selection, dp);
         },
         [&] {
             dlgprocessor dp;
             return LoadModelSelectionFrom(selection, dp) ? dp.cm.modelname : QString();
         }},
        {"size chart", [&] { return SizeChartFileName(namer); },
         [&](const QString &text) {
             auto chart = std::make_unique<sizechart>();
             InitDlgProcessor(chart->dp);
             chart->si.il.n = 1;
             ClearInfoLen(chart->si.il.s[1]);
             chart->si.il.s[1].name = text;
             chart->si.ns = 1;
             return WriteSizeChart(namer, *chart);
         },
         [&] {
             auto chart = std::make_unique<sizechart>();
             return ReadSizeChart(namer, *chart) && chart->si.il.n == 1 ? chart->si.il.s[1].name : QString();
         }},
    };
    const auto put = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    for (const Writer &w : writers) {
        for (const QString &text : {Foreign, Cyrillic}) {
            SCOPED_TRACE(std::string(w.name) + ", " + text.toStdString());
            ASSERT_TRUE(w.write(text));
            const QByteArray bytes = ReadBytes(w.file());
            EXPECT_EQ(w.read(), text);
            // The plain form stands in the file only where it holds the name whole.
            EXPECT_EQ(bytes.contains(ToAnsi(text)), text == Cyrillic);
            if (text != Foreign || !w.readsTheFile)
                continue;
            // Damage inside the coded name fails the read, whichever box says so.
            for (const TCodedDamage &d : CodedDamages) {
                SCOPED_TRACE(d.name);
                const QByteArray damaged = WithCodedDamage(bytes, text, d);
                ASSERT_FALSE(damaged.isEmpty());
                put(w.file(), damaged);
                TCountedBoxes boxes;
                SetDialogService(&boxes);
                EXPECT_NE(w.read(), text);
                SetDialogService(&Dialogs());
                // The sound file is back, put there as another program would: a reader that marked or saw the
                // damaged one would ask before the next write, so the run forgets what it met.
                put(w.file(), bytes);
                ForgetDamagedFiles();
            }
        }
    }
    // Awkward texts after the plain ones, each writer's record holding them in turn.
    for (const Writer &w : writers)
        for (const TAwkwardText &a : AwkwardTexts) {
            SCOPED_TRACE(std::string(w.name) + ", " + a.name);
            ASSERT_TRUE(w.write(a.text));
            EXPECT_EQ(w.read(), a.inDataField);
        }
}

// A file of several records: each record takes the flag its own names need, so the pieces of the exchange
// file whose names fit stay as they were.
TEST_F(ModelFileTest, EachRecordOfAFileTakesTheFlagItsNamesNeed)
{
    auto plain = RectDet(50, 80);
    plain->inf.detname = Cyrillic;
    auto foreign = RectDet(40, 60);
    foreign->inf.detname = Foreign;
    TDataTextWriter alone;
    WriteDetToText(alone, *plain);
    ASSERT_TRUE(CreateExportDetFile(2, 0));
    ASSERT_TRUE(AppendExportDet(*foreign));
    ASSERT_TRUE(AppendExportDet(*plain));
    const QByteArray bytes = ReadBytes(GetExportDetFileName());
    EXPECT_TRUE(bytes.endsWith(alone.bytes));
    TDataTextReader text;
    int32_t count = 0, lead = 0, version = 0;
    ASSERT_TRUE(OpenExportDetFile(text, count, lead, version));
    for (const QString &name : {Foreign, Cyrillic}) {
        auto d = NewDet();
        ASSERT_TRUE(ReadExportDet(text, *d, version));
        EXPECT_EQ(d->inf.detname, name);
    }
}
