// Names the ANSI code page lacks, through every writer of the technology side's data files: a file with such
// a name takes its Unicode flag and gives the name back whole; a file whose names all fit keeps them as ANSI
// text, as it always has.
#include "ops_fixture.h"

#include "awkward_texts.h"

#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "dn_opsdb.h"
#include "dt_folders.h"
#include "dt_mashdb.h"
#include "dt_tchfile.h"
#include "dt_techset.h"
#include "p_codepage.h"

#include <QDir>

#include <functional>

namespace
{

// Every file kind of the technology side gets the same round trip: a table pairs a lambda that
// stores a text in one name field with one that loads the file into a cleared record and returns
// that field. The test body walks this table twice, first with two plain texts, then with the
// awkward ones. After each plain write it also looks at the raw bytes, since a text that merely
// reads back right does not show which form was stored. The fixture points the program-wide
// folders at the test's work folder, so writers that compute their own file names stay inside it.
const QString Foreign = u"Шов Ωλ 中文 😀"_s;
// Text beyond ASCII, with guillemets, that the code page is still expected to hold whole; it
// proves that non-Latin letters alone do not bring in the Unicode form.
const QString Cyrillic = u"Шов стачной «А»"_s;

class UnicodeFlagTest : public OpsTest
{
protected:
    void SetUp() override
    {
        OpsTest::SetUp();
        // Set before the message files are opened, because the texts are taken from the source
        // tree's lang folder.
        ProgDir = SourcePath(QStringLiteral("lang/"));
        OpenMsgFiles();
        OpenTechMsgFile();
        UnicodeModels = false;
        WorkDir = Work();
        // The group and node files get their paths from these globals rather than from the test,
        // so both folders must be set and created before the first write.
        TechDBFolder = Work() + QStringLiteral("TechDB/");
        TechNodeFolder = Work() + QStringLiteral("Nodes/");
        QDir().mkpath(TechDBFolder);
        QDir().mkpath(TechNodeFolder);
    }
    void TearDown() override
    {
        CloseMsgFiles();
        OpsTest::TearDown();
    }
};

// One writer: write puts the text into a name field of its file and writes it, read reads the file back into
// a fresh record and gives the field.
struct Writer {
    const char *name;
    // A function rather than a string: fixed paths and names computed from the program's folders
    // then fit the same table. It is called after write, when the bytes are fetched.
    std::function<QString()> file;
    std::function<bool(const QString &)> write;
    // Gives an empty string when loading or a side check fails, so a failure shows up as a
    // mismatch with the text that was written.
    std::function<QString()> read;
};

} // namespace

TEST_F(UnicodeFlagTest, EveryWriterKeepsNamesTheCodePageLacks)
{
    const QString tech = Work() + QStringLiteral("1.tch");
    const QString machines = Work() + QStringLiteral("@@Mashs.dat");
    const QString threads = Work() + QStringLiteral("wYarn.DAT");
    const QString tmpl = Work() + QStringLiteral("tmpl.dat");
    // The first three entries share one file and overwrite each other's content. That works
    // because each write is followed by its own read before the next entry runs; keep that order
    // when adding entries.
    const Writer writers[] = {
        {"technology file, operation", [&] { return tech; },
         [&](const QString &text) {
             auto doc = NewDoc();
             Add(*doc, text, 1);
             return SaveTechFile(tech, *doc);
         },
         [&] {
             auto doc = NewDoc();
             return LoadTechFile(tech, *doc, false, false) ? doc->o[1].OpName : QString();
         }},
        // The model reference at its end carries a flag of its own.
        {"technology file, its model", [&] { return tech; },
         [&](const QString &text) {
             auto doc = NewDoc();
             // This name fits the code page, so the model name set next is the one text here that
             // can call for the Unicode form.
             Add(*doc, u"Стачать"_s, 1);
             doc->CurMod.Edit().dp.cm.modelname = text;
             return SaveTechFile(tech, *doc);
         },
         [&] {
             auto doc = NewDoc();
             return LoadTechFile(tech, *doc, false, false) ? doc->CurMod->dp.cm.modelname : QString();
         }},
        {"technology file, header and element", [&] { return tech; },
         [&](const QString &text) {
             auto doc = NewDoc();
             doc->Author = text;
             Op &op = Add(*doc, u"Стачать"_s, 1);
             // The count goes with the element: n0 = 1 makes element 0 the one in use. Elements
             // count from 0, while the operations of a document count from 1.
             op.OpDopTimex.n0 = 1;
             op.OpDopTimex.time.Edit(0).Name = text;
             return SaveTechFile(tech, *doc);
         },
         [&] {
             auto doc = NewDoc();
             // Both fields were given the same text, so one comparison covers the pair: if the
             // header or the element comes back altered, the result is empty instead of a
             // half-right name.
             if (!LoadTechFile(tech, *doc, false, false) || doc->o[1].OpDopTimex.time[0].Name != doc->Author)
                 return QString();
             return doc->Author;
         }},
        {"group file", [] { return GetOpsDBFileName(1); },
         [&](const QString &text) {
             // Slot 0 holds the name of the group itself and keeps a plain text here; the text
             // under test goes into operation 1, both as its name and as its machine name.
             auto doc = NewDoc();
             doc->o.Edit(0).OpName = u"Группа"_s;
             Add(*doc, text, 0).OpMachName = text;
             return SaveOpsGroup(1, *doc);
         },
         [&] {
             auto doc = NewDoc();
             int32_t count = 0;
             return ReadOpsGroup(1, *doc, count, false) && doc->o[1].OpMachName == doc->o[1].OpName
                        ? doc->o[1].OpName
                        : QString();
         }},
        {"node file", [] { return GetNodeFileName(1, 1); },
         [&](const QString &text) {
             auto doc = NewDoc();
             // The reverse of the group entry: the text goes into slot 0, the node's own name, and
             // the operation below it stays plain.
             doc->o.Edit(0).OpName = text;
             Add(*doc, u"Стачать"_s, 1);
             return SaveGroupNode(1, 1, *doc);
         },
         [&] {
             auto doc = NewDoc();
             return LoadGroupNode(1, 1, *doc, false) ? doc->o[0].OpName : QString();
         }},
        {"machine database", [&] { return machines; },
         [&](const QString &text) {
             auto table = std::make_unique<Mchns>();
             MashData &m = table->Edit(1);
             // Machine entries count from 1, so the single record is number 1 and the count passed
             // to the writer equals its index.
             ClearMashData(m);
             m.NameMachine = u"1022"_s;
             m.Comment = text;
             return WriteMachDBFile(machines, 1, *table);
         },
         [&] {
             auto table = std::make_unique<Mchns>();
             int32_t count = 0;
             return ReadMachDBFile(machines, count, *table) && count == 1 ? (*table)[1].Comment : QString();
         }},
        {"thread file", [&] { return threads; },
         [&](const QString &text) {
             auto list = std::make_unique<Threads>();
             list->NumYarnData = 1;
             list->YarnData[0].Tex = text;
             list->YarnData[0].colorname = text;
             return WriteThreadsFile(threads, *list);
         },
         [&] {
             auto list = std::make_unique<Threads>();
             return ReadThreadsFile(threads, *list) && list->YarnData[0].colorname == list->YarnData[0].Tex
                        ? list->YarnData[0].Tex
                        : QString();
         }},
        {"workers", GetWorkersFileName,
         [&](const QString &text) {
             ClearBrigades();
             BrigadeCount = 1;
             Brigades[1].NumberWorkers = 1;
             Brigades[1].Workers[1].Name = text;
             return SaveWorkers();
         },
         [&] {
             // The lists of workers are program-wide, so the written text is still in memory at
             // this point. Clearing them first means that a match can come only from the file.
             ClearBrigades();
             return LoadWorkers() && BrigadeCount == 1 ? Brigades[1].Workers[1].Name : QString();
         }},
        {"time steps", GetTimeStepsFileName,
         [&](const QString &text) {
             ClearTimeSteps();
             TimeStepCount = 1;
             TimeSteps[1].Name = text;
             return SaveTimeSteps();
         },
         [&] {
             ClearTimeSteps();
             return LoadTimeSteps() && TimeStepCount == 1 ? TimeSteps[1].Name : QString();
         }},
        {"additional-time template", [&] { return tmpl; },
         [&](const QString &text) {
             DopTimeElements elems;
             elems.n0 = 1;
             elems.time.Edit(0).Name = text;
             return SaveDopTimeFile(tmpl, elems);
         },
         [&] {
             DopTimeElements elems;
             return LoadDopTimeFile(tmpl, elems) && elems.n0 == 1 ? elems.time[0].Name : QString();
         }},
        // The fonts and the currency sign are read from the file alone here: the settings would give them
        // back whatever the file held.
        {"Word fonts", GetWordFontsFileName,
         [&](const QString &text) {
             InitWordFonts();
             WordMainTxtFont.Name = text;
             return SaveWordFonts();
         },
         [&] {
             InitWordFonts();
             // The second font keeps the value InitWordFonts gave it when the file was written.
             // Finding it again shows that the changed name did not upset the other font's entry.
             return ReadWordFontsFile() && WordAddTxtFont.Name == u"Courier New"_s ? WordMainTxtFont.Name
                                                                                   : QString();
         }},
        {"work information", GetWorkInfoFileName,
         [&](const QString &text) {
             InitWorkInfo();
             WorkInfo.RubSym = text;
             return SaveWorkInfo();
         },
         [&] {
             // Must come before LoadWorkInfo, which would otherwise find the sign in this settings
             // section.
             RegIni->EraseSection(u"Technolog"_s);
             InitWorkInfo();
             return LoadWorkInfo() ? WorkInfo.RubSym : QString();
         }},
    };
    for (const Writer &w : writers) {
        // Foreign goes first on purpose of coverage: the Cyrillic write then replaces a file that
        // held the Unicode form, and must still end up as ANSI text.
        for (const QString &text : {Foreign, Cyrillic}) {
            SCOPED_TRACE(std::string(w.name) + ", " + text.toStdString());
            ASSERT_TRUE(w.write(text));
            // Taken before the read, straight from disk. For Foreign, ToAnsi gives a lossy form
            // that must be absent from these bytes; for Cyrillic it gives the full name, which
            // must be present.
            const QByteArray bytes = ReadBytes(w.file());
            EXPECT_EQ(w.read(), text);
            // The plain form stands in the file only where it holds the name whole.
            EXPECT_EQ(bytes.contains(ToAnsi(text)), text == Cyrillic);
        }
    }
    // Awkward texts after the plain ones, each writer's record holding them in turn.
    for (const Writer &w : writers)
        for (const TAwkwardText &a : AwkwardTexts) {
            SCOPED_TRACE(std::string(w.name) + ", " + a.name);
            ASSERT_TRUE(w.write(a.text));
            // Compared with inDataField, not with the text written, as the table states separately
            // what a data field gives back.
            EXPECT_EQ(w.read(), a.inDataField);
        }
    Dialogs().CheckAllUsed();
}
