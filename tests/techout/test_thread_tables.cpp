// The thread consumption in the main window's view, the technology report and the word-processor export: the
// same names for the positions that take thread, only those that do, the same metres, and in every language
// the view's headings over their columns.
#include "outputs_fixture.h"

#include "d_msg.h"
#include "d_regini.h"
#include "dt_nodecard.h"

class ThreadTablesTest : public OutputsTest
{
protected:
    void SetUp() override
    {
        OutputsTest::SetUp();
        Open(); // the settings of a fresh home; the switches and the document below are set over them
        TechSet1[2] = TechSet1[3] = TechSet1[24] = true;
        FillDocument();
        InitTechUnitTexts();
    }

    // Speaks the interface language of that index from here on.
    static void Speak(int32_t language)
    {
        RegIni->WriteInteger(u"common"_s, u"language"_s, language);
        OpenTechMsgFile();
    }
};

// The fixture's machine takes thread at the needle (1.5) and the looper (2.0), none at the spreader; its 150 cm
// of seams use 225 cm of the first thread and 300 cm of the second.
TEST_F(ThreadTablesTest, EveryOutputNamesAndMeasuresThePositionsAlike)
{
    for (const int32_t language : {0, 1}) {
        SCOPED_TRACE(language);
        Speak(language);
        // One name for each position, wherever it is shown.
        EXPECT_EQ(TechMsg(u"T351"_s), TechMsg(u"T966"_s));
        EXPECT_EQ(TechMsg(u"T352"_s), TechMsg(u"T967"_s));
        EXPECT_EQ(TechMsg(u"T353"_s), TechMsg(u"T968"_s));
        const QString needle = TechMsg(u"T966"_s), looper = TechMsg(u"T967"_s), spreader = TechMsg(u"T968"_s);

        const QString view = ViewLines().join(u'\n');
        const QString report = ReportTexts().join(u'\n');
        WordBlocks();
        QString word;
        QString positions;
        for (const TWordCall &c : Calls)
            if (c.Kind == TWordCall::Cell) {
                word += c.Text + u'\n';
                if (c.Text.startsWith(needle))
                    positions = c.Text;
            }
        for (const auto &[output, text] : {std::pair{"view", view}, {"report", report}, {"word", word}}) {
            SCOPED_TRACE(output);
            EXPECT_TRUE(text.contains(needle) && text.contains(looper));
            EXPECT_FALSE(text.contains(spreader)) << "a position of no factor has no line";
            for (const QString &metres : {u"2.250"_s, u"3.000"_s})
                EXPECT_TRUE(text.contains(metres)) << metres.toStdString();
        }
        EXPECT_EQ(positions, needle + u"\r"_s + looper);
    }
}

// The heading lines of the view's thread table put their colons where the table's columns end, whatever the
// language's words: a longer word is cut to its column.
TEST_F(ThreadTablesTest, TheViewsHeadingsStandOverTheirColumnsInEveryLanguage)
{
    for (const int32_t language : {0, 1}) {
        SCOPED_TRACE(language);
        Speak(language);
        const QStringList lines = ViewLines();
        const QString caption = TechMsg(u"T311"_s);
        qsizetype at = -1;
        for (qsizetype i = 0; i < lines.size() && at < 0; ++i)
            if (lines[i].contains(caption))
                at = i;
        ASSERT_GE(at, 0);
        // A rule, three heading lines, a rule.
        ASSERT_GT(lines.size(), at + 5);
        const QString rule = lines[at + 1];
        ASSERT_TRUE(rule.startsWith(u"-----"_s));
        const auto colons = [](const QString &line) {
            std::vector<qsizetype> at;
            for (qsizetype i = 0; i < line.size(); ++i)
                if (line[i] == u':')
                    at.push_back(i);
            return at;
        };
        const std::vector<qsizetype> columns = colons(lines[at + 3]);
        for (int k = 2; k <= 4; ++k) {
            SCOPED_TRACE(lines[at + k].toStdString());
            EXPECT_EQ(lines[at + k].size(), rule.size());
            // The first line's "Нить" spans the thread's number and colour: one column end fewer.
            std::vector<qsizetype> expected = columns;
            if (k == 2 && expected.size() >= 2)
                expected.erase(expected.end() - 2);
            EXPECT_EQ(colons(lines[at + k]), expected);
        }
        EXPECT_EQ(lines[at + 5], rule);
    }
}
