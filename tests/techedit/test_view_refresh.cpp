// The main view after the refreshes the commands end with: its text is the rebuilt text, and every line has
// the format the rebuild gives it (a line in error bold and red, the others plain), wherever the caret stood,
// whether the refresh replaced the whole text or only the lines an edit changed.
#include "mainwin_fixture.h"

#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace
{

class ViewRefreshTest : public MainWinTest
{
protected:
    // The text and each line's format against the rebuild's lines and styles.
    void ExpectViewAsBuilt(const TdTech &w)
    {
        const QTextDocument *doc = w.MainTech->document();
        ASSERT_EQ(doc->toPlainText(), TechTextPlain(w.TechText));
        ASSERT_EQ(doc->blockCount(), w.TechText.Lines.size());
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const int32_t i = block.blockNumber();
            bool styled = false;
            for (const TTextStyle &s : w.TechText.Styles)
                styled = styled || (i >= s.Line && i < s.Line + std::max(1, s.Count));
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                SCOPED_TRACE(block.text().toStdString());
                EXPECT_EQ(f.fontWeight() == QFont::Bold, styled);
                EXPECT_EQ(f.foreground().color() == QColor(255, 0, 0), styled);
            }
        }
    }
};

} // namespace

TEST_F(ViewRefreshTest, EveryLineKeepsItsOwnFormatWhereverTheCaretStood)
{
    WriteAutosaveOf({1, 2, 3, 4});
    TdTech &w = Open();
    CurOps->o.Edit(2).OPErr = true;
    w.RefreshTechView(TMark::Kept, 2);
    ExpectViewAsBuilt(w);

    // The caret on the red line: a refresh of the whole text (a line more) leaves the other lines plain.
    w.SelectRowInView(2);
    ASSERT_TRUE(InsertOpAt(*CurOps, 5, Line(u"Operation 5"_s, 5)));
    w.RefreshTechView(TMark::Changed, 2);
    ExpectViewAsBuilt(w);

    // Edits that change lines of a text of the same shape, the red one among them, then undo and redo.
    float time = 31;
    EditDialogs.EditOperation = [&](Op &line, bool) {
        line.OpTime0 = time;
        line.OpName += u"*"_s;
        return mrOk;
    };
    for (const int32_t line : {2, 3, 2}) {
        SCOPED_TRACE(line);
        time += 1;
        w.SelectRowInView(line);
        w.LineCommand("EditOp");
        EXPECT_TRUE(w.MainTech->toPlainText().contains(CurOps->o[line].OpName));
        ExpectViewAsBuilt(w);
    }
    w.SelectRowInView(2);
    w.UndoClick();
    ExpectViewAsBuilt(w);
    w.RedoClick();
    ExpectViewAsBuilt(w);
}
