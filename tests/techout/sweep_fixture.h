// Fixture of the sweeps that give the main window one step after another under fixed seeds: the boxes
// answered as a user who goes on answers them, the numbers a seed draws, the division windows driven as a
// technologist drives them, and the report of a run that failed: its name, its steps and the first thing that
// differs.
#pragma once

#include "figure_fixture.h"

#include "OpHndDlg.h"
#include "OpHndDlgN.h"
#include "dl_handoper.h"

#include <random>

namespace
{

// Boxes answered as a user who goes on answers them: Yes to a question, No to writing a changed technology
// before another takes its place, OK to a word; a file dialog takes the next of the files given it. What they
// said is kept for the report of a failure.
class TGoingOnBoxes final : public TDialogService
{
public:
    QStringList said;
    // The files the next file dialogs choose, each with the filter it ends with (1 the first).
    std::vector<std::pair<QString, int32_t>> files;
    TMsgButton MessageBox(const TMsgBoxRequest &request) override
    {
        said << request.text.simplified();
        if (request.kind == TMsgKind::YesNoCancel && request.text.contains(TechMsg(u"T31"_s)))
            return TMsgButton::No;
        return request.kind == TMsgKind::YesNo || request.kind == TMsgKind::YesNoCancel ? TMsgButton::Yes
                                                                                        : TMsgButton::Ok;
    }
    bool FileDialog(const TFileDialogRequest &request, QString &fileName) override
    {
        if (files.empty())
            return false;
        fileName = files.front().first;
        if (request.filterIndex)
            *request.filterIndex = files.front().second;
        files.erase(files.begin());
        return true;
    }
    bool FolderDialog(const QString &, const QString &, QString &) override { return false; }
    bool ColorDialog(int32_t &) override { return false; }
    bool FontDialog(QFont &) override { return false; }
    void RequestQuit() override {}
};

// The numbers of one seed, drawn from the engine's own numbers, which the standard fixes, so that a seed
// gives the same run with every library.
class TSeededPicks
{
public:
    explicit TSeededPicks(uint32_t seed) : rng_(seed) {}
    int32_t Pick(int32_t from, int32_t to) { return from + int32_t(rng_() % uint32_t(to - from + 1)); }
    std::size_t Choose(std::size_t n) { return std::size_t(Pick(0, int32_t(n) - 1)); }

private:
    std::mt19937 rng_;
};

// What a run that failed reports: its name, the steps as done up to the one after which something differed,
// the first thing that differs and a few after it; empty for a run that passed.
inline QString RunReport(const QString &name, const QStringList &steps, const QStringList &failed)
{
    if (failed.isEmpty())
        return {};
    return name + u" fails after step "_s + QString::number(steps.size()) + u":\n  "_s +
           steps.join(u"\n  "_s) + u"\n first differing: "_s + failed.first() +
           (failed.size() > 1 ? u"\n then: "_s + failed.mid(1, 8).join(u"\n       "_s) : QString());
}

} // namespace

class SweepTest : public FigureTest
{
protected:
    void TearDown() override
    {
        SetDialogService(&Dialogs());
        FigureTest::TearDown();
    }

    // The row of the newer window's grid that shows line `part` of operation `number`, 0 when none does.
    static int32_t NewerRowOf(const QTableWidget *grid, int32_t number, int32_t part)
    {
        for (int32_t row = 1; row < grid->rowCount() - 1; ++row)
            if (GridCell(grid, 0, row) == QString::number(number) && part-- == 0)
                return row;
        return 0;
    }

    // The older manual window: column col of the row of operation `number` (4 its workers, 6 its place, 7 its
    // second place) typed, then OK.
    void TypeInOlderWindow(int32_t number, int32_t col, const QString &typed)
    {
        OperDivisionNew = false;
        OnModal<THandOperDialog>([number, col, typed](THandOperDialog &hand) {
            const int32_t row = GridRowOf(hand.StringGrid1, number);
            if (row > 0 && hand.StringGrid1->item(row, col))
                hand.StringGrid1->item(row, col)->setText(typed);
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }

    // The newer manual window: the place of line `part` of operation `number` typed, or with `split` "/" on
    // that line, the new part at the place typed; then OK.
    void NewerWindowStep(int32_t number, int32_t part, const QString &typed, bool split)
    {
        OperDivisionNew = true;
        OnModal<THandOperNew>([number, part, typed, split](THandOperNew &hand) {
            const int32_t row = NewerRowOf(hand.StringGrid1, number, part);
            if (row > 0 && !split && hand.StringGrid1->item(row, 5)) {
                hand.StringGrid1->item(row, 5)->setText(typed);
            } else if (row > 0 && split) {
                hand.StringGrid1->setCurrentCell(row, 1);
                QTimer::singleShot(0, [typed] {
                    // A split the window refuses opens no dialog.
                    if (auto *dialog = dynamic_cast<TOpDivOP *>(QApplication::activeModalWidget())) {
                        dialog->PlaceEdit->setText(typed);
                        dialog->OKBtn->click();
                    }
                });
                hand.SplitBtn->click();
            }
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }

    // Algorithm I by process takt or by work kinds: "Расчет", then OK.
    void RunAlgorithmI(bool byTakt)
    {
        OnModal<TLog1Dialog>([byTakt](TLog1Dialog &dlg) {
            dlg.GlobalCalcBox->setChecked(byTakt);
            dlg.CalcBtn->click();
            dlg.OKBtn->click();
        });
        Act("AutoDivItem")->trigger();
    }

    // "Очистка" in the older or the newer manual window, then OK.
    void ClearPlaces(bool newer)
    {
        OperDivisionNew = newer;
        OnModal<THandOperForm>([](THandOperForm &hand) {
            hand.ClearBtn->click();
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }

    TGoingOnBoxes boxes_;
};
