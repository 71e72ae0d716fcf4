// The writers that build a file's bytes and compare them with what they read before they write (the model
// choice, the autosave, the machine base), on a fresh home: the file they write is what their plain writer
// writes of the same record, and the same record saved again writes nothing and changes nothing of it. Each
// record holds a value its writer changes once it has written (a size 0 of the model choice, an unset number
// of places an operation is divided over), which a build for the comparison must leave alone.
#include "sample_home_fixture.h"

#include "d_datatext.h"
#include "d_modsel.h"
#include "dt_mashdb.h"

#include <sys/stat.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace
{

// The file's node: a safe save puts a new one in the place of the old.
ino_t Node(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_ino;
}

class ComparedWritesTest : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        ASSERT_TRUE(ReadAutosave(*CurOps));
        ASSERT_TRUE(LoadMachDB());
        ASSERT_TRUE(LoadModelSelectionFrom(TechSelectionFile, *choice));
    }
    void TearDown() override
    {
        PlacesPerOp = 1;
        SampleHomeTest::TearDown();
    }

    std::unique_ptr<dlgprocessor> choice = std::make_unique<dlgprocessor>();
};

} // namespace

TEST_F(ComparedWritesTest, WhatIsWrittenIsWhatThePlainWriterWritesAndComparingChangesNothing)
{
    const struct {
        const char *what;
        QString file;
        // Sets the record as the case has it; the same each time.
        std::function<void()> prepare;
        // The bytes the plain writer writes of a copy of the record.
        std::function<QByteArray()> plain;
        std::function<bool()> save;
        // What of the record a writer may change.
        std::function<QString()> state;
        // The start of a line the file holds, which the record decides.
        int32_t line;
        QByteArray starts;
    } cases[] = {
        {"model choice", Work() + u"techdp.dat"_s,
         [this] {
             choice->csize = 0;
             choice->cloun = 7;
         },
         [this] {
             auto copy = std::make_unique<dlgprocessor>(*choice);
             TDataTextWriter text;
             WriteDlgProcessor(text, *copy);
             return text.bytes;
         },
         [this] { return SaveModelSelectionAs(TechSelectionFile, *choice); },
         [this] { return u"%1 %2"_s.arg(choice->csize).arg(choice->cloun); }, 2, "    0    7 "},
        // The name does not fit the code page: the text is built a second time with the Unicode flag.
        {"model choice, a name kept in UTF-16", Work() + u"techdp.dat"_s,
         [this] {
             choice->csize = 0;
             choice->cloun = 7;
             choice->cm.modelname = u"Юбка Ω"_s;
         },
         [this] {
             auto copy = std::make_unique<dlgprocessor>(*choice);
             TDataTextWriter text;
             WriteDlgProcessor(text, *copy);
             return text.bytes;
         },
         [this] { return SaveModelSelectionAs(TechSelectionFile, *choice); },
         [this] { return u"%1 %2"_s.arg(choice->csize).arg(choice->cm.modelname); }, 2, "    0    7 "},
        {"autosave", Work() + u"krvtech.dat"_s,
         [] {
             CurOps->CurMod.Edit().dp.csize = 0;
             PlacesPerOp = 0;
         },
         [this] {
             auto copy = std::make_unique<Ops>();
             *copy = *CurOps;
             const QString scratch = Home() + u"plain.tch"_s;
             EXPECT_TRUE(SaveTechFile(scratch, *copy));
             const QByteArray bytes = ReadBytes(scratch);
             QFile::remove(scratch);
             return bytes;
         },
         [] { return WriteAutosave(false); },
         [] { return u"%1 %2"_s.arg(CurOps->CurMod->dp.csize).arg(PlacesPerOp); }, 1, ""},
        {"machine base", Work() + u"TechDB/@@Mashs.dat"_s,
         [] { MachDB.Edit(1).NameMachine = u"Стачивающая 2-игольная"_s; },
         [this] {
             const QString scratch = Home() + u"plain.dat"_s;
             EXPECT_TRUE(WriteMachDBFile(scratch, MachDBCount, MachDB));
             const QByteArray bytes = ReadBytes(scratch);
             QFile::remove(scratch);
             return bytes;
         },
         [] { return SaveMachDB(); },
         [] { return MachDB[1].NameMachine + QString::number(MachDBCount); }, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const QByteArray expected = c.plain();
        c.prepare();
        ASSERT_TRUE(c.save());
        EXPECT_TRUE(BytesEqual(ReadBytes(c.file), expected));
        const QList<QByteArray> lines = ReadBytes(c.file).split('\n');
        ASSERT_GE(lines.size(), c.line);
        EXPECT_TRUE(lines[c.line - 1].startsWith(c.starts)) << lines[c.line - 1].toStdString();

        c.prepare();
        const QString before = c.state();
        const ino_t node = Node(c.file);
        ASSERT_TRUE(c.save());
        EXPECT_EQ(Node(c.file), node) << "written again";
        EXPECT_EQ(c.state(), before);
    }
}
