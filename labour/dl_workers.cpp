/*
 * Keeps the global list of brigades and their workers: takes typed rows into a brigade, checks
 * them, sorts workers, and adds or deletes brigades. Brigades and workers sit in fixed arrays used
 * from slot 1, with a count beside them that must change together with the slots. The Find and Is
 * functions only look; the Check functions wrap them and show a warning. TakeBrigadeGrid skips
 * incomplete rows in silence, so rows that should be reported have to go through CheckWorkerRows
 * first.
 */
#include "dl_workers.h"

#include "d_Common.h"
#include "d_msg.h"

#include <QSet>

#include <algorithm>

void TakeBrigadeGrid(Brgd &brigade, const std::vector<TWorkerRow> &rows)
{
    // Filled apart and assigned at the end, so workers no longer in the rows disappear. Only the
    // brigade's number is carried over, and every worker's time starts again at 0.
    Brgd taken;
    taken.BrgdNumber = brigade.BrgdNumber;
    for (const TWorkerRow &row : rows) {
        const QString tab = row[0].trimmed(), name = row[1].trimmed();
        // Rows beyond the limit are dropped in the same way as rows without a number or name.
        if (tab.isEmpty() || name.isEmpty() || taken.NumberWorkers >= MaxBrigadeWorkers)
            continue;
        PeopData &worker = taken.Workers[std::size_t(++taken.NumberWorkers)];
        worker.Tabnum = tab;
        worker.Name = name;
        if (!TextToInt(row[2].trimmed(), worker.KvalIf))
            worker.KvalIf = 0;
        worker.time = 0;
    }
    brigade = taken;
}

// Gives the row counted from 1, as the warning shows it, which leaves 0 free to mean that none is
// at fault. Wholly empty rows are passed over, but a row with just a grade is reported.
int32_t FindUntakenWorkerRow(const std::vector<TWorkerRow> &rows)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QString tab = rows[r][0].trimmed(), name = rows[r][1].trimmed(), grade = rows[r][2].trimmed();
        if (tab.isEmpty() && name.isEmpty() && grade.isEmpty())
            continue;
        if (tab.isEmpty() || name.isEmpty() || !IsWorkerGrade(grade))
            return int32_t(r) + 1;
    }
    return 0;
}

bool IsWorkerGrade(const QString &grade)
{
    int32_t g = 0;
    return grade.trimmed().isEmpty() || (TextToInt(grade.trimmed(), g) && g >= 0 && g <= MaxGrades);
}

bool CheckWorkerRows(const std::vector<TWorkerRow> &rows)
{
    const int32_t row = FindUntakenWorkerRow(rows);
    if (row == 0)
        return true;
    // A grade that is the fault is named as typed.
    const QString &grade = rows[std::size_t(row - 1)][2];
    ShowWarning(
        SubstInt(TechMsg(QStringLiteral("T766"),
                         QStringLiteral("Строка %i: у работника должны быть табельный номер и фамилия, а "
                                        "разряд — целое число от 0 до 9. Ничего не записано.")),
                 row) +
        (IsWorkerGrade(grade) ? QString() : QStringLiteral(" : ") + grade.trimmed()));
    return false;
}

QString FindRepeatedTabnum()
{
    // One set serves all brigades, so a number used in two different brigades is found as well as
    // one repeated within a brigade.
    QSet<QString> seen;
    for (int32_t b = 1; b <= std::clamp(BrigadeCount, 0, MaxBrigades); ++b) {
        const Brgd &brigade = Brigades[std::size_t(b)];
        for (int32_t i = 1; i <= std::clamp(brigade.NumberWorkers, 0, MaxBrigadeWorkers); ++i) {
            const QString &tab = brigade.Workers[std::size_t(i)].Tabnum;
            if (seen.contains(tab))
                return tab;
            seen.insert(tab);
        }
    }
    return QString();
}

bool CheckTabnums()
{
    const QString repeated = FindRepeatedTabnum();
    if (repeated.isEmpty())
        return true;
    ShowWarning(TechMsg(QStringLiteral("T754"), QStringLiteral("Табельный номер повторяется: ")) + repeated +
                QStringLiteral(" ") +
                TechMsg(QStringLiteral("T755"), QStringLiteral("— запись не выполнена.")));
    return false;
}

void SortWorkers(Brgd &brigade, int32_t s, TSortArrows &arrows)
{
    if (s < 0 || s > 2)
        return;
    // A column marked 0 turns to 1, and any other state turns to 0; the other columns go back to
    // -1. 1 means ascending and 0 descending, so a column marked -1 is sorted descending first.
    const int32_t arrow = arrows[std::size_t(s)] == 0 ? 1 : 0;
    arrows.fill(-1);
    arrows[std::size_t(s)] = arrow;
    const int32_t n = std::clamp(brigade.NumberWorkers, 0, MaxBrigadeWorkers);
    const auto first = brigade.Workers.begin() + 1, last = first + n;
    std::stable_sort(first, last, [s](const PeopData &a, const PeopData &b) {
        if (s == 0)
            return a.Tabnum < b.Tabnum;
        if (s == 1)
            return a.Name < b.Name;
        return a.time < b.time;
    });
    // Reversing the whole range also reverses workers with equal keys, so the stable order holds
    // only for the ascending direction.
    if (arrow == 0)
        std::reverse(first, last);
}

// Refuses without a message and returns 0 when the list is full or the number is taken; otherwise
// it returns the new brigade's slot.
int32_t AddBrigade(int32_t number)
{
    if (BrigadeCount >= MaxBrigades)
        return 0;
    for (int32_t b = 1; b <= BrigadeCount; ++b)
        if (Brigades[std::size_t(b)].BrgdNumber == number)
            return 0;
    Brgd &fresh = Brigades[std::size_t(++BrigadeCount)];
    fresh = Brgd();
    fresh.BrgdNumber = number;
    return BrigadeCount;
}

// Tests for a repeated number and a full list before calling AddBrigade, so that each refusal gets
// its own warning.
int32_t AddTypedBrigade(const QString &text)
{
    int32_t number = 0;
    if (!TextToInt(text.trimmed(), number)) {
        ShowWarning(SubstStr(
            TechMsg(QStringLiteral("T757"), QStringLiteral("Номер бригады — целое число; «%s» не принят.")),
            text.trimmed()));
        return 0;
    }
    for (int32_t b = 1; b <= std::min(BrigadeCount, MaxBrigades); ++b)
        if (Brigades[std::size_t(b)].BrgdNumber == number) {
            ShowWarning(SubstInt(
                TechMsg(QStringLiteral("T758"), QStringLiteral("Бригада %i уже есть в списке.")), number));
            return 0;
        }
    if (BrigadeCount >= MaxBrigades) {
        ShowWarning(SubstInt(
            TechMsg(QStringLiteral("T759"), QStringLiteral("Бригад не больше %i; новая не добавлена.")),
            MaxBrigades));
        return 0;
    }
    return AddBrigade(number);
}

bool DeleteBrigade(int32_t b)
{
    if (b < 1 || b > std::min(BrigadeCount, MaxBrigades))
        return false;
    if (Brigades[std::size_t(b)].NumberWorkers > 0) {
        ShowWarning(
            TechMsg(QStringLiteral("T756"), QStringLiteral("В бригаде есть работники; она не удалена.")));
        return false;
    }
    // Closes the gap so that slots 1 to BrigadeCount stay filled: deleting 2 of 4 moves 3 to 2 and
    // 4 to 3, then empties slot 4. Slot numbers held for later brigades change with it.
    for (int32_t i = b; i < BrigadeCount; ++i)
        Brigades[std::size_t(i)] = Brigades[std::size_t(i + 1)];
    Brigades[std::size_t(BrigadeCount)] = Brgd();
    --BrigadeCount;
    return true;
}
