// The word-processor export's layout measured in the written document: every value of the technology and
// thread tables on one line and every table within the page, in both orientations, both forms and with
// widths set. A CTest test of its own: each case writes and reads back a whole document.
#include "OpWrdDlg.h"

#include "d_word.h"
#include "dt_start.h"
#include "p_docxtempl.h"

#include "techreport_fixture.h"
#include "word_tables.h"

#include <QDomDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>

namespace
{
using namespace word_tables;

// The fixture technology with the written documents caught instead of shown.
class WordLayoutTest : public TechReportTest
{
protected:
    void SetUp() override
    {
        TechReportTest::SetUp();
        ShowDocumentHook = [this](const QString &file) {
            Shown.push_back(file);
            return true;
        };
        InitWordFonts();
    }
    void TearDown() override
    {
        ShowDocumentHook = nullptr;
        WordDocument.reset();
        TechReportTest::TearDown();
    }
    std::vector<QString> Shown;
};

} // namespace

TEST_F(WordLayoutTest, EveryValueStaysOnOneLineAndEveryTableWithinThePage)
{
    // A fresh setup's columns and times in two decimals, and lines with long names, a long machine name
    // and wide numbers, so that the columns must both hold their values and give way to the page.
    SetOutputDefaults();
    TechSet1[15] = TechSet1[16] = true;
    TimeFormatMain = u"7.2"_s;
    CurOps->o.Edit(2).OpName = u"Стачать боковые швы юбки и заутюжить их на сторону заднего полотнища"_s;
    for (const auto &[line, seconds] : {std::pair{3, 64.0f}, std::pair{4, 150.0f}}) {
        Op &op = CurOps->o.Edit(line);
        op.OpTime0 = op.OpUchTime = op.OPUCh.tim[0] = seconds;
    }
    CurOps->o.Edit(4).OpComment = u"по намеченной линии, не растягивая срезов"_s;
    CurOps->UsedMachines.Edit(1).NameMachine = u"JUKI DDL-8700 одноигольная"_s;
    for (int32_t i = 2; i <= 4; ++i)
        CurOps->o.Edit(i).OpMachName = u"JUKI DDL-8700 одноигольная"_s;
    CollectUsedMachines();

    struct Case {
        const char *what;
        int32_t orientation;
        bool byPlaces, nodes;
        int32_t widths; // every width setting
        std::size_t tables;
        // Whether the headings and the free texts keep their words whole: an upright page is too narrow for
        // all of this fixture's columns, and then only the values keep their lines.
        bool words;
    };
    // The sequence and the threads; by places one table for each of places 3 and 5, or with nodes the
    // sequence alone.
    const Case cases[] = {
        {"landscape, no widths set", 1, false, true, 0, 2, true},
        {"portrait, no widths set", 0, false, true, 0, 2, false},
        {"by places, landscape", 1, true, false, 0, 2, true},
        {"by places, portrait", 0, true, false, 0, 2, false},
        {"by places with nodes", 1, true, true, 0, 1, true},
        {"widths set too narrow for the values", 1, false, true, 3, 2, true},
        {"widths set wider than the page", 0, false, true, 60, 2, false},
    };
    TExportMSWord dialog;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t i = 1; i <= 16; ++i)
            WorkInfo.WordFields[std::size_t(i)] = c.widths;
        CurOps->FormByParts = c.byPlaces;
        TechSet1[15] = c.nodes;
        WordPaperWidth = 700;
        Shown.clear();
        // Through the export dialog, as the user starts it.
        dialog.show();
        (c.orientation == 0 ? dialog.RadioButton1 : dialog.RadioButton2)->click();
        dialog.BitBtn1->click();
        ASSERT_EQ(Shown.size(), 1u);

        TDocxTemplate docx;
        ASSERT_TRUE(docx.Open(Shown[0]));
        QDomDocument xml;
        ASSERT_TRUE(xml.setContent(docx.DocumentXml()));
        const QDomElement sect =
            xml.documentElement().firstChildElement(u"w:body"_s).lastChildElement(u"w:sectPr"_s);
        const QDomElement mar = sect.firstChildElement(u"w:pgMar"_s);
        const double text = Twips(sect.firstChildElement(u"w:pgSz"_s), u"w:w"_s) - Twips(mar, u"w:left"_s) -
                            Twips(mar, u"w:right"_s);
        const std::vector<TReadTable> tables = ReadTables(docx);
        EXPECT_EQ(tables.size(), c.tables);

        // Columns whose texts wrap at their words, by their headings; tables without a heading row (the
        // second and later per-place tables) have the columns of the one before.
        std::vector<bool> wraps;
        for (std::size_t t = 0; t < tables.size(); ++t) {
            SCOPED_TRACE(t + 1);
            const TReadTable &table = tables[t];
            double total = 0;
            for (double w : table.Grid)
                total += w;
            EXPECT_LE(total, text + 0.05) << "the table runs past the page's text width";
            // The free texts' headings: the operation, the equipment, the note ("Приме-" "чание" by places),
            // the steps and the thread table's machine.
            static const QRegularExpression freeHeading(
                u"Наименование|Оборудование|оборудования|Приме|Технические"_s);
            static const QRegularExpression anyHeading(u"Наименование|Оборудование|оборудования|Время"_s);
            const bool headed =
                std::any_of(table.Rows[0].begin(), table.Rows[0].end(), [](const TReadCell &cell) {
                    return anyHeading.match(ReadCellText(cell)).hasMatch();
                });
            if (headed) {
                wraps.assign(table.Grid.size(), false);
                for (const TReadCell &cell : table.Rows[0])
                    wraps[std::size_t(cell.GridColumn)] = freeHeading.match(ReadCellText(cell)).hasMatch();
            }
            ASSERT_EQ(wraps.size(), table.Grid.size());
            for (std::size_t r = 0; r < table.Rows.size(); ++r) {
                double row = 0;
                for (const TReadCell &cell : table.Rows[r]) {
                    row += cell.Width;
                    // Headings, free texts and the merged node rows wrap at their words; values keep their
                    // lines.
                    const bool words = (headed && r == 0) || wraps[std::size_t(cell.GridColumn)] ||
                                       cell.Width > table.Grid[std::size_t(cell.GridColumn)] + 0.05;
                    if (words && !c.words)
                        continue;
                    for (const auto &paragraph : cell.Paragraphs)
                        EXPECT_LE(ParagraphPoints(paragraph, words) + table.Margins, cell.Width)
                            << "row " << r + 1 << ", column " << cell.GridColumn + 1 << ": "
                            << ReadCellText(cell).toStdString();
                }
                EXPECT_LE(row, text + 0.05) << "row " << r + 1 << " runs past the page's text width";
            }
        }
    }
}
