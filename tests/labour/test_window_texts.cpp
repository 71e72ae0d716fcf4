// Every window of the division of labour in Russian and in English: captions in the chosen language, and
// every dialog fitting a laptop screen. A new window is one more line in Windows below.
#include "../techedit/window_walk.h"

#include "Log2Dlg.h"
#include "OpDivOP.h"
#include "OpHndDlg.h"
#include "OpHndDlgN.h"
#include "f_conparts.h"
#include "f_log1info.h"
#include "f_selparts.h"
#include "f_workers.h"

#include "d_controls.h"

#include <QLabel>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;
using window_walk::TWindowMaker;

namespace
{

const std::vector<TWindowMaker> Windows = {
    {"automatic division", [](TdTech &main) -> QWidget * { return new TLog1Dialog(&main); }},
    {"load chart", [](TdTech &main) -> QWidget * { return new TLog1InfoDialog(&main); }},
    {"place choice", [](TdTech &main) -> QWidget * { return new TSelectPartsDialog(&main); }},
    {"manual assignment", [](TdTech &main) -> QWidget * { return new THandOperNew(&main); }},
    {"older manual assignment", [](TdTech &main) -> QWidget * { return new THandOperDialog(&main); }},
    {"split operation", [](TdTech &main) -> QWidget * { return new TOpDivOP(&main); }},
    {"workers", [](TdTech &main) -> QWidget * { return new TWorkers(&main); }},
    {"linking workers", [](TdTech &main) -> QWidget * { return new TConPartsDialog(&main); }},
};

} // namespace

class LabourWindowTexts : public WindowWalkTest
{
};

TEST_P(LabourWindowTexts, EveryCaptionIsInTheChosenLanguage)
{
    window_walk::WalkCaptions(Open(), Windows, Russian());
}

// The headings of the grids (their fixed rows and columns: work kinds, sections, column titles) and the hints
// of the chart's legend are texts of the windows too.
TEST_P(LabourWindowTexts, EveryGridHeadingAndLegendIsInTheChosenLanguage)
{
    TdTech &main = Open();
    for (const TWindowMaker &maker : Windows) {
        SCOPED_TRACE(maker.name);
        QWidget *w = maker.make(main);
        w->setWindowFlag(Qt::Window);
        w->show();
        std::vector<std::pair<QString, QString>> texts;
        for (QTableWidget *grid : w->findChildren<QTableWidget *>())
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    if (r < GridFixedRows(grid) || c < GridFixedCols(grid))
                        texts.emplace_back(grid->objectName() + u" %1,%2"_s.arg(c).arg(r),
                                           GridCell(grid, c, r));
        for (QLabel *label : w->findChildren<QLabel *>())
            if (!label->toolTip().isEmpty())
                texts.emplace_back(label->objectName() + u" hint"_s, label->toolTip());
        for (const auto &[where, text] : texts) {
            SCOPED_TRACE(where.toStdString() + ": \"" + text.toStdString() + "\"");
            const QString shown = text.trimmed();
            EXPECT_FALSE(window_walk::IsRawKey(shown)) << "message key instead of its text";
            if (Russian())
                EXPECT_FALSE(window_walk::LooksLikeEnglishWords(shown)) << "English text";
            else
                EXPECT_FALSE(window_walk::HasCyrillic(shown)) << "Russian text";
        }
        w->hide();
    }
}

TEST_P(LabourWindowTexts, EveryDialogFitsALaptopScreen)
{
    window_walk::WalkSizes(Open(), Windows);
}

KRV_WINDOW_WALK_LANGUAGES(LabourWindowTexts);
