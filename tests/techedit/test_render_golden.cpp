// Whole texts of a small technology under different switches, compared with golden files that hold the
// text, its red marks and its line map.
#include "render_fixture.h"

#include <QFile>

#include <functional>

namespace
{
// A node "Карман" (node 1) with two operations, one operation outside it, two work places, and a database
// machine with factors on threads 1 and 2; the last line is marked as faulty.
void BuildSample()
{
    using R = RenderTest;
    R::Doc().Author = u"Иванова"_s;
    R::Doc().ThrSize.SName = u"48-170"_s;
    R::Doc().NormaNumWorkers = 2;
    R::Doc().CurMod.Edit().dp.cm.name = u"Жакет"_s;
    R::Doc().CurMod.Edit().dp.cm.modelname = u"ZH-12"_s;
    R::DBMachine(u"1022-М"_s, 1.5f, 2.5f, 0);
    R::Head(u"Карман"_s, 1, 1);
    Op &a = R::Oper(u"Стачать боковые швы"_s, 1, 1, 60, 1);
    a.OpMachName = u"1022-М"_s;
    a.OpAddMh1 = u"Лапка"_s;
    a.OpComment = u"проверить посадку"_s;
    a.OpCode = u"РМ001000001X"_s;
    R::SetSeams(a, {50, 30});
    a.NumChain = 2;
    a.LenChain = 5;
    Op &b = R::Oper(u"Обметать срезы"_s, 2, 2, 30, 1);
    // BuildSample adds only 1022-М to the machine database, so this operation names a machine that
    // gets no thread factors here.
    b.OpMachName = u"51-А"_s;
    R::SetSeams(b, {40});
    b.OpNumWrk = 2;
    Op &c = R::Oper(u"Приутюжить карман и отделочную строчку по краю изделия вдоль борта"_s, 3, 2, 45);
    c.OPKvali = 4;
    c.OPErr = true; // its type was repaired when the file was read: drawn red
}

// setup runs after the defaults and BuildSample, so it states only what differs and may edit the
// sample's lines. name also picks the golden file: by_places is compared with
// render_by_places.txt.
struct GoldenCase {
    const char *name;
    std::function<void()> setup;
};

class RenderGoldenTest : public RenderTest
{
};

TEST_F(RenderGoldenTest, TextsStylesAndMapsMatchGoldenFiles)
{
    const GoldenCase cases[] = {
        {"default_columns",
         [] {
             TechSet1[2] = TechSet1[3] = TechSet1[8] = TechSet1[13] = TechSet1[14] = true;
             TechSet1[15] = TechSet1[16] = TechSet1[17] = TechSet1[22] = true;
         }},
        {"threads_grade_code_minutes",
         [] {
             TechSet1[2] = TechSet1[15] = TechSet1[16] = TechSet1[13] = TechSet1[26] = true;
             TechSet1[32] = TechSet2[13] = TechSet1[8] = TechSet1[14] = true;
             SetColumns(u"1,1,1,1,1,0,1,0,0,1,1,1,1,1,1,1,1,0,1"_s);
             TimeUnitMain = TimeUnitAlt = TimeUnitMinutes;
             TimeFormatMain = TimeFormatAlt = u"7.3"_s;
             WorkInfo.SpaceStr = 1;
             WorkInfo.SpaceNd = 1;
         }},
        {"centred_word_wrap",
         [] {
             TechSet1[2] = TechSet1[15] = TechSet1[16] = true;
             TechSet2[15] = true;
             OperWordWrap = true;
             TotalInShift = true;
             SetColumns(u"1,1,1,1,0,0,0,0,0,0,1,0,1,1,1,1,0,0,0"_s,
                        u"4,30,15,6,7,8,12,8,9,4,6,3,3,9,8,10,12,10,8"_s);
         }},
        {"by_places",
         [] {
             TechSet1[2] = TechSet1[15] = TechSet1[16] = TechSet1[14] = TechSet1[25] = true;
             Doc().FormByParts = true;
             Doc().o.Edit(2).oppeop[0].Name = u"Петрова"_s;
             Doc().o.Edit(2).oppeop[0].Tabnum = u"117"_s;
         }},
    };
    for (const GoldenCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share global state, so each pass starts over: by_places, for one, sets no
        // columns, although centred_word_wrap just before it does.
        AllocTechDocs();
        ResetSwitches();
        RegIni->EraseSection(u"Technolog"_s);
        // Set again on each pass because threads_grade_code_minutes switches to minutes and 7.3,
        // while the two cases after it count on seconds and 7.2.
        TimeUnitMain = TimeUnitAlt = TimeUnitSeconds;
        TimeFormatMain = TimeFormatAlt = u"7.2"_s;
        BuildSample();
        c.setup();
        const QByteArray actual = DumpTechText(Build());
        const QString golden = DataPath(u"techedit/render_%1.txt"_s.arg(QString::fromLatin1(c.name)));
        // Only the presence of the variable counts, so even an empty value or 0 turns writing on.
        // The comparison below then reads back what was just written.
        if (qEnvironmentVariableIsSet("KRV_WRITE_GOLDEN")) {
            // Lives only in this block: its destructor flushes and closes the file before
            // ReadBytes opens it.
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual);
        }
        EXPECT_TRUE(BytesEqual(ReadBytes(golden), actual));
    }
}

// A report builds its text from the same parts as the view, each on a text of its own making.
TEST_F(RenderGoldenTest, PartRoutinesComposeTheViewOnAFreshText)
{
    BuildSample();
    TechSet1[2] = TechSet1[3] = TechSet1[8] = TechSet1[15] = TechSet1[16] = true;
    // Taken after the switches are set and passed to each call below, so that the view and its
    // parts are drawn alike.
    const TRenderSettings settings = Settings();
    TTechText view;
    BuildTechText(settings, view);

    TTechText parts;
    // The three calls add to one text, so they must keep the view's order: header, table, thread
    // use.
    RenderTechHeader(settings, Doc().CurMod->dp.cm.name, parts);
    RenderTechTable(settings, parts);
    RenderThreadUse(settings, parts);
    EXPECT_EQ(parts.Lines, view.Lines);
    EXPECT_EQ(parts.HeadLines, view.HeadLines);
    // Stops the test on a mismatch, since the loop indexes parts.Rows by the size of view.Rows.
    // Entry 0 is not compared.
    ASSERT_EQ(parts.Rows.size(), view.Rows.size());
    for (std::size_t i = 1; i < view.Rows.size(); ++i) {
        EXPECT_EQ(parts.Rows[i].Drawn, view.Rows[i].Drawn) << i;
        EXPECT_EQ(parts.Rows[i].OPSLine, view.Rows[i].OPSLine) << i;
    }

    TTechText table;
    RenderTechTable(settings, table);
    // The zero-based index of the table's first line equals the number of lines above it. An
    // absent line gives -1, which the assertion rejects along with 0.
    const qsizetype headerLines = view.Lines.indexOf(table.Lines.first());
    ASSERT_GT(headerLines, 0);
    EXPECT_EQ(table.Lines, view.Lines.mid(headerLines, table.Lines.size()));
    EXPECT_EQ(table.Rows[1].OPSLine, view.Rows[1].OPSLine - headerLines);

    TTechText threads;
    RenderThreadUse(settings, threads);
    // Thread use closes the view, so its lines are compared with the tail: 5 lines out of 40 would
    // start at index 35.
    EXPECT_EQ(threads.Lines, view.Lines.mid(view.Lines.size() - threads.Lines.size()));
    QStringList headings;
    int32_t width = 0;
    EXPECT_EQ(RenderColumnHeadings(settings, headings, width), view.Headings.size());
    EXPECT_EQ(headings, view.Headings);
    EXPECT_EQ(width, view.TableWidth);
}
} // namespace
