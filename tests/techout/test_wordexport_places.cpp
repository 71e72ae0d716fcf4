// The word-processor export of the sample technology of a fresh home after its division, the document formed
// by places, exported through the main window's dialog and read back: each operation under its own node.
#include "../techedit/sample_home_fixture.h"

#include "Frrx.h"
#include "Log2Dlg.h"
#include "OpWrdDlg.h"
#include "d_word.h"
#include "dl_windows.h"
#include "dt_techset.h"
#include "p_docxtempl.h"

#include <QAction>
#include <QPushButton>

#include <map>

namespace
{
// The texts of a table's rows as the document holds them, cell by cell.
std::vector<QStringList> RowTexts(const QDomElement &table)
{
    std::vector<QStringList> rows;
    for (QDomElement tr = table.firstChildElement(u"w:tr"_s); !tr.isNull(); tr = tr.nextSiblingElement(u"w:tr"_s)) {
        QStringList cells;
        for (QDomElement tc = tr.firstChildElement(u"w:tc"_s); !tc.isNull();
             tc = tc.nextSiblingElement(u"w:tc"_s)) {
            QString text;
            const QDomNodeList runs = tc.elementsByTagName(u"w:t"_s);
            for (int k = 0; k < runs.size(); ++k)
                text += runs.at(k).toElement().text();
            cells << text;
        }
        rows.push_back(cells);
    }
    return rows;
}
} // namespace

// The division puts node 1's operations .2 and .3 at place 2, after node 2's operation .4 at place 1: the
// table formed by places must give them node 1's header again, and every other row as the document has it.
TEST_F(SampleHomeTest, WordTableByPlacesPutsEveryOperationUnderItsOwnNode)
{
    InstallLabourWindows();
    InstallReportWindows();
    WordExportEnabled = true;
    std::vector<QString> shown;
    ShowDocumentHook = [&shown](const QString &file) {
        shown.push_back(file);
        return true;
    };
    TdTech &w = Open();
    ASSERT_TRUE(TechSet1[2] && TechSet1[15] && TechSet1[22]) << "the sequence with nodes, places in order";

    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u" 7"_s); // seven workers for the six asked
    OnModal<TLog1Dialog>([](TLog1Dialog &dlg) {
        dlg.CalcBtn->click();
        dlg.OKBtn->click();
    });
    Act("AutoDivItem")->trigger();
    Act("DivisionItem")->trigger();
    ASSERT_TRUE(CurOps->FormByParts);
    w.UpdateMenuStates();

    // The operations by number, and the node each belongs to; a node's operations interrupted by another's.
    std::map<QString, int32_t> nodeOfOperation, nodeOfHeader;
    std::vector<QString> operations;
    int32_t interruptions = 0, last = 0;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
        const Op &line = CurOps->o[std::size_t(i)];
        if (line.OpType == 2) {
            nodeOfHeader[u' ' + PadRightStr(QString::number(line.OpNum), 4)] = line.OPNode;
            continue;
        }
        const QString number = QString::number(line.OpNum) + u'.';
        operations.push_back(number);
        nodeOfOperation[number] = line.OPNode;
        if (line.OPNode != 0) {
            interruptions += last != 0 && line.OPNode != last && line.OPNode < last;
            last = line.OPNode;
        }
    }
    ASSERT_GT(interruptions, 0) << "the division leaves every node whole: the sample shows nothing";

    OnModal<TExportMSWord>([](TExportMSWord &d) { d.BitBtn1->click(); });
    Act("ExportWordItem")->trigger();
    ShowDocumentHook = nullptr;
    ASSERT_EQ(shown.size(), 1u);
    TDocxTemplate docx;
    ASSERT_TRUE(docx.Open(shown[0]));
    const std::vector<QDomElement> tables = docx.Tables();
    ASSERT_FALSE(tables.empty());
    const std::vector<QStringList> rows = RowTexts(tables[0]);

    // After the heading: node rows of two cells and operation rows, every operation once in document order.
    std::vector<QString> written;
    int32_t node = -1;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        SCOPED_TRACE(row.join(u" | "_s).toStdString());
        if (row.size() == 2) {
            ASSERT_EQ(nodeOfHeader.count(row[0]), 1u);
            EXPECT_NE(nodeOfHeader[row[0]], node) << "a header repeats the node above it";
            node = nodeOfHeader[row[0]];
            continue;
        }
        ASSERT_EQ(nodeOfOperation.count(row[0]), 1u);
        written.push_back(row[0]);
        if (nodeOfOperation[row[0]] != 0) {
            EXPECT_EQ(nodeOfOperation[row[0]], node) << "an operation under the header of another node";
        }
    }
    EXPECT_EQ(written, operations);
}
