/*
 * Runs an automatic division of the operations among work places and brings the document into
 * agreement with it. FillTypeOpRecs sorts the operation lines by kind of work, and ComputeTakts
 * turns their seconds and the workers asked for into takts, so it needs the first to have run.
 * RunAutoDivision has one of two methods divide, moves operations of no kind beside the others,
 * lays out split operations and gathers one message on what differs from the request.
 * SettleAutoDivision follows each of these steps, because place lists, group figures and the
 * worker count are derived from OpNPart.
 */
#include "dl_divdata.h"

#include "dl_opdiv.h"
#include "dl_proctakt.h"
#include "dl_worktype.h"

#include "d_msg.h"
#include "dt_edit.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_shown.h"
#include "dt_time.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <set>

// Turns the document's kind number, counted from 1, into an array index counted from 0: 3 gives 2,
// while 0 or 7 gives KindX, the index for operations without a kind.
int32_t WorkKindIndex(int32_t OPTWNum)
{
    return OPTWNum >= 1 && OPTWNum <= 6 ? OPTWNum - 1 : KindX;
}

// The same shift for eight types: 8 gives 7, and a number outside 1..8 gives TypeOther.
int32_t OpTypeIndex(int32_t OPOpNum)
{
    return OPOpNum >= 1 && OPOpNum <= 8 ? OPOpNum - 1 : TypeOther;
}

void InitAutoDivision(TAutoDivision &d)
{
    InitTIOArr(d.TypeOpRecs);
    for (auto &lines : d.InfoLine)
        lines.fill(0);
    // The matrices' own defaults leave the row and column of kind 6 and type 8 alone; here they are zero.
    d.MatrixT = MtxT{};
    InitMtxT(d.MatrixT);
    d.MatrixPO = MtxPO{};
    InitMtxPO(d.MatrixPO);
    InitDltTakt(d.DeltaTakt);
    InitSops1(d.Calc1Options);
    d.DivTime.fill(0);
    d.KindSeconds.fill(0);
    d.SymTime = 0;
    d.ProcTakt = 0;
}

void FillTypeOpRecs(TAutoDivision &d, const Ops &doc)
{
    // Only the sums and counts start again; NumWrk, the workers asked for each kind, is kept for
    // ComputeTakts and the messages.
    for (LTIO &rec : d.TypeOpRecs) {
        rec.SymTime = 0;
        rec.NumOps = 0;
    }
    d.KindSeconds.fill(0);
    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 1)
            continue;
        const int32_t k = WorkKindIndex(line.OPTWNum);
        LTIO &rec = d.TypeOpRecs[std::size_t(k)];
        const int32_t n = ++rec.NumOps;
        const float time = GetOpNormTime(line);
        rec.InfoOp[std::size_t(n)] = {line.OpNum, 0, 0};
        SetInfoOpTime(rec, n, time);
        d.InfoLine[std::size_t(k)][std::size_t(n)] = i;
        rec.SymTime += time;
        // A second sum beside SymTime, taken from OpNormSeconds; the takts are computed from this
        // one.
        d.KindSeconds[std::size_t(k)] += OpNormSeconds(line);
    }
}

// Works on the six real kinds only, so operations of KindX add neither time nor workers. With 120
// s for 2 workers and 60 s for 1, both kinds get a DivTime of 60 and ProcTakt is 180 / 3 = 60.
void ComputeTakts(TAutoDivision &d)
{
    double times = 0;
    int32_t workers = 0;
    for (int32_t k = 0; k <= 5; ++k) {
        const LTIO &rec = d.TypeOpRecs[std::size_t(k)];
        const double seconds = d.KindSeconds[std::size_t(k)];
        // A kind without workers gets 0 instead of a division by zero, but its seconds still count
        // in the process takt: 30 s more of such a kind in the example above makes it 210 / 3 =
        // 70.
        d.DivTime[std::size_t(k)] = rec.NumWrk < 1 ? 0.0f : float(seconds / rec.NumWrk);
        times += seconds;
        workers += rec.NumWrk;
    }
    d.ProcTakt = workers > 0 ? std::clamp(times / workers, 0.0, 5000.0) : 0.0;
}

// Zero stands for an option not set. The replacements are written into d itself, and
// NumberOpsForvard then serves as the reach of PlaceKindlessOperations, so unset it spans the
// whole document.
void TakeWorkingOptions(TAutoDivision &d, const Ops &doc)
{
    sops1 &o = d.Calc1Options;
    if (o.NumberOpsForvard == 0)
        o.NumberOpsForvard = doc.NumberOpers;
    if (o.NumCir == 0)
        o.NumCir = doc.NumberOpers;
    if (o.NTypeOrgOp == 0)
        o.NTypeOrgOp = 2;
    if (o.NTypeOrgOpPO == 0)
        o.NTypeOrgOpPO = 2;
}

// Divides the document and tells the user in a single message what came out differently from what
// was asked. False means that the division or the laying out of splits was refused, and then the
// texts gathered so far are not shown.
bool RunAutoDivision(TAutoDivision &d, Ops &doc, bool byProcessTakt)
{
    TakeWorkingOptions(d, doc);
    const sops1 &o = d.Calc1Options;
    std::array<int32_t, 6> kindPlaces{};
    // A split operation the division cannot lay out at its places leaves the document as it was.
    std::unique_ptr<Ops> before;
    // The copy has two uses: comparing the workers of each line before and after, and putting the
    // document back if a split cannot be laid out. It must be taken before the division changes a
    // line.
    if (doc.divided) {
        before = std::make_unique<Ops>();
        *before = doc;
    }
    if (!(byProcessTakt ? DivideByProcessTakt(d, doc) : DivideByWorkType(d, doc, &kindPlaces)))
        return false;
    // The lists and OpCurUch are brought up to the new places before the kindless operations are
    // placed by the load of those places.
    SettleAutoDivision(doc);
    const std::vector<int32_t> kindless = PlaceKindlessOperations(doc, o.NumberOpsForvard);
    QStringList said;
    if (!kindless.empty()) {
        // Moving the kindless operations changed OpNPart again, and may have renumbered places, so
        // the derived fields are set anew.
        SettleAutoDivision(doc);
        said << KindlessOperationsText(doc, kindless);
    }
    // The lines stand where they stood until the splits are laid out.
    if (before)
        if (const QString shared = FewerWorkersText(*before, doc); !shared.isEmpty())
            said << shared;
    // Only the divided form has splits to lay out; the joined form is settled already.
    if (doc.divided) {
        // The refusal has already been shown by LayOutDoubledSplits. The whole copy is restored
        // because the division itself, and perhaps some groups, have been written by now.
        if (!LayOutDoubledSplits(doc)) {
            doc = *before;
            return false;
        }
        SettleAutoDivision(doc);
    }
    // Asked for last, so that the parts and places named are the ones the user will see after
    // laying out.
    if (const QString splits = KeptSplitsText(doc); !splits.isEmpty())
        said << splits;
    const QString workers =
        byProcessTakt ? ProcessTaktWorkersText(d, doc) : WorkTypeWorkersText(d, kindPlaces);
    if (!workers.isEmpty())
        said << workers;
    if (!said.isEmpty())
        ShowInformation(said.join(QStringLiteral("\n\n")));
    return true;
}

// Compares the workers asked for each kind with the places it received and returns an empty text
// when all six agree. A kind with 3 workers asked and 2 places is listed, and so is one with 0
// asked and 1 place.
QString WorkTypeWorkersText(const TAutoDivision &d, const std::array<int32_t, 6> &places)
{
    QString kinds;
    for (int32_t k = 0; k <= 5; ++k) {
        const LTIO &rec = d.TypeOpRecs[std::size_t(k)];
        // A kind of no time gets no place: the workers asked for it are named as not kept too.
        if (places[std::size_t(k)] == rec.NumWrk)
            continue;
        // Kind letters are numbered from 1, the records from 0.
        kinds += QStringLiteral("\n") + GetWorkKindLetter(k + 1) + QStringLiteral(": ") +
                 SubstInt(TechMsg(QStringLiteral("TDIVKINDASKED"), QStringLiteral("работников задано %i")), rec.NumWrk) +
                 QStringLiteral(", ") +
                 SubstInt(TechMsg(QStringLiteral("TDIVKINDPLACES"), QStringLiteral("участков %i")), places[std::size_t(k)]);
    }
    if (kinds.isEmpty())
        return {};
    return TechMsg(
               QStringLiteral("TDIVKINDWORKERS"),
               QStringLiteral("Заданное число работников сохранено не для всех видов работ: вид, которому "
                              "работников не задано, получает для своих операций один участок; вид, "
                              "чьи операции заняли меньше участков, чем задано работников, — столько "
                              "участков, сколько они заняли, а вид без операций — ни одного.")) +
           kinds;
}

// Names each operation that still stands on several lines, with the time and place of each part;
// empty for the joined form or when nothing is split.
QString KeptSplitsText(const Ops &doc)
{
    if (!doc.divided)
        return {};
    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    const QString part = TechMsg(QStringLiteral("TDIVSPLITPART"), QStringLiteral("%s на участке %i"));
    // Each part as the view shows it, so that the parts named add up to the operation.
    const TShownTimes times(doc);
    QString named;
    std::set<int32_t> groups;
    for (int32_t i = 1; i <= count; ++i) {
        const Op &first = doc.o[i];
        // The insert succeeds only for a group not met before, so a group is described once, at
        // its first split line. That is also why the search for its parts can start at i: an
        // earlier part would have entered the group already.
        if (first.OpType != 1 || first.OpIDx <= 0 || first.OpLevel == 0 || !groups.insert(first.OpIDx).second)
            continue;
        QStringList parts;
        // The main line comes first, as the group's place list has it.
        for (const int32_t level : {1, 2})
            for (int32_t j = i; j <= count; ++j) {
                const Op &line = doc.o[j];
                if (line.OpType != 1 || line.OpIDx != first.OpIDx || line.OpLevel != level)
                    continue;
                parts << SubstInt(SubstStr(part, TrimStr(times.LineText(j))), line.OpNPart);
            }
        // Parts that came to one place still stand as lines of their own: the operation stays split.
        if (parts.size() > 1)
            named += QStringLiteral("\n") + QString::number(first.OpNum) + QStringLiteral(". ") +
                     first.OpName.trimmed() + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    if (named.isEmpty())
        return {};
    return TechMsg(
               QStringLiteral("TDIVSPLITKEPT"),
               QStringLiteral("В форме по участкам разделение ставит каждую строку как отдельную операцию: "
                              "операция, разделённая по участкам или между несколькими работниками, "
                              "осталась разделённой. Её части и их участки:")) +
           named;
}

// Compares the two documents line by line, so it has to be called before laying out inserts or
// removes lines; with a different number of lines it says nothing.
QString FewerWorkersText(const Ops &before, const Ops &after)
{
    const int32_t count = std::clamp(before.NumberOpers, 0, MaxOpers);
    if (!before.divided || after.NumberOpers != before.NumberOpers)
        return {};
    const QString part = TechMsg(QStringLiteral("TDIVSPLITPART"), QStringLiteral("%s на участке %i"));
    const auto workersAt = [&part](const Op &line) {
        // The inner text gets its number first and then fills the %s of the outer one, which
        // leaves a single %i for the place.
        return SubstInt(
            SubstStr(part, SubstInt(TechMsg(QStringLiteral("TDIVSHAREDAT"), QStringLiteral("работников %i")),
                                    std::clamp<int32_t>(line.OpNumWrk, 1, 10))),
            line.OpNPart);
    };
    QString named;
    for (int32_t i = 1; i <= count; ++i) {
        // Worker counts are held to 1..10 on both sides, so a stored 0 counts as one worker: 0
        // before and 1 after is no loss, 3 before and 1 after is reported.
        const Op &was = before.o[i], &now = after.o[i];
        // A line of a divided operation is named as a part of it; this is a whole operation on one line.
        if (was.OpType != 1 || (was.OpIDx > 0 && was.OpLevel != 0) || was.OpNum != now.OpNum ||
            std::clamp<int32_t>(was.OpNumWrk, 1, 10) <= std::clamp<int32_t>(now.OpNumWrk, 1, 10))
            continue;
        named +=
            QStringLiteral("\n") + QString::number(was.OpNum) + QStringLiteral(". ") + was.OpName.trimmed() +
            QStringLiteral(": ") +
            SubstStr(TechMsg(QStringLiteral("TDIVSHAREDWAS"), QStringLiteral("было: %s")), workersAt(was)) +
            QStringLiteral("; ") +
            SubstStr(TechMsg(QStringLiteral("TDIVSHAREDNOW"), QStringLiteral("стало: %s")), workersAt(now));
    }
    if (named.isEmpty())
        return {};
    return TechMsg(
               QStringLiteral("TDIVSHAREDLINE"),
               QStringLiteral("В форме по участкам разделение ставит каждую строку как отдельную операцию с "
                              "одним работником, двумя на участке, который оно удвоило: операцию, которую "
                              "несколько работников выполняли на одном участке, выполняет теперь меньше "
                              "работников.")) +
           named;
}

// Sets the sum of the workers asked for over the six kinds against the workers the places really
// take, a doubled place counting two. Nothing is said when they agree or when no place has
// workers.
QString ProcessTaktWorkersText(const TAutoDivision &d, const Ops &doc)
{
    int32_t asked = 0;
    for (int32_t k = 0; k <= 5; ++k)
        asked += d.TypeOpRecs[std::size_t(k)].NumWrk;
    const int32_t taken = WorkersOfPlaces(doc);
    if (taken == asked || taken == 0)
        return {};
    return SubstInt(TechMsg(QStringLiteral("TDIVTAKTASKED"), QStringLiteral("Задано работников: %i.")), asked) +
           QStringLiteral(" ") +
           SubstInt(TechMsg(QStringLiteral("TDIVTAKTTAKEN"),
                            QStringLiteral("Разделение по такту процесса заняло %i: оно набирает участки по "
                                           "такту процесса с допуском, и их число следует за временами "
                                           "операций.")),
                    taken);
}

// Moves an operation without a kind to a place where an operation with a kind works, unless it
// already stands at one. Returns the lines of all kindless operations, moved or not, for the
// message. Only OpNPart and OpNumWrk are written, so SettleAutoDivision has to follow.
std::vector<int32_t> PlaceKindlessOperations(Ops &doc, int32_t reach)
{
    reach = std::max(reach, 0);
    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    std::vector<int32_t> ops, kindless;
    // Indexed by place number. Place 0 is never marked, so a kindless operation without a place
    // counts as one to be moved.
    std::vector<bool> kinded(std::size_t(MaxPlace) + 1, false);
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 1)
            continue;
        ops.push_back(i);
        if (WorkKindIndex(line.OPTWNum) == KindX)
            kindless.push_back(i);
        else if (line.OpNPart >= 1 && line.OpNPart <= MaxPlace)
            kinded[line.OpNPart] = true;
    }
    // Without a single marked place there is nowhere to move to, and the operations stay where the
    // division left them. Past this point the search below is sure to find a place.
    if (kindless.empty() || std::find(kinded.begin(), kinded.end(), true) == kinded.end())
        return kindless;

    bool moved = false;
    for (std::size_t r = 0; r < ops.size(); ++r) {
        const Op &line = doc.o[ops[r]];
        if (WorkKindIndex(line.OPTWNum) != KindX || (line.OpNPart <= MaxPlace && kinded[line.OpNPart]))
            continue;
        // Computed anew for each operation, so the time of one just placed counts when the next
        // chooses and they do not all go to the same place.
        const std::vector<TPlaceFigures> figures = AllPlaceFigures(doc);
        int32_t best = 0;
        // Takes the less loaded place; on equal times the one considered first stays. With 40 at
        // place 2 and 30 at place 3, place 3 is chosen.
        const auto consider = [&](int32_t p) {
            if (p >= 1 && p <= MaxPlace && kinded[std::size_t(p)] &&
                (best == 0 || figures[std::size_t(p)].Time < figures[std::size_t(best)].Time))
                best = p;
        };
        // The reach counts operation lines, not document lines, in both directions: position 5
        // with a reach of 2 looks at 3..7. The subtraction is guarded because the positions are
        // unsigned, and position 1 would otherwise wrap around instead of starting at 0.
        const std::size_t from = r > std::size_t(reach) ? r - std::size_t(reach) : 0;
        const std::size_t to = std::min(ops.size() - 1, r + std::size_t(reach));
        for (std::size_t q = from; q <= to; ++q)
            if (WorkKindIndex(doc.o[ops[q]].OPTWNum) != KindX)
                consider(doc.o[ops[q]].OpNPart);
        // No operation with a kind lies within reach, so all marked places are compared, the
        // lowest number winning a tie.
        if (best == 0)
            for (int32_t p = 1; p <= MaxPlace; ++p)
                consider(p);
        Op &placed = doc.o.Edit(ops[r]);
        placed.OpNPart = uint16_t(best);
        // A doubled place's lines each count half their time: the newcomer is shared among the same workers.
        placed.OpNumWrk = std::max(1, figures[std::size_t(best)].Workers);
        moved = true;
    }
    if (moved) {
        // A place that held only such operations is empty now: the places close up, in their order.
        std::vector<int32_t> renumbered(std::size_t(MaxPlace) + 1, 0);
        for (const int32_t i : ops)
            if (const int32_t p = doc.o[i].OpNPart; p >= 1 && p <= MaxPlace)
                renumbered[std::size_t(p)] = 1;
        // The marks are replaced by consecutive numbers in place order: with places 1, 3 and 4 in
        // use they become 1, 2 and 3. Unused places keep 0, which no line looks up.
        int32_t next = 0;
        for (int32_t &p : renumbered)
            if (p != 0)
                p = ++next;
        for (const int32_t i : ops)
            if (const int32_t p = doc.o[i].OpNPart; p >= 1 && p <= MaxPlace)
                doc.o.Edit(i).OpNPart = uint16_t(renumbered[std::size_t(p)]);
    }
    return kindless;
}

void ReportKindlessOperations(const Ops &doc, const std::vector<int32_t> &lines)
{
    ShowInformation(KindlessOperationsText(doc, lines));
}

// Chooses its opening sentence by whether some operation with a kind has a place, then lists the
// given lines with their present places. An empty list still gives the opening sentence, so
// callers check for that first.
QString KindlessOperationsText(const Ops &doc, const std::vector<int32_t> &lines)
{
    bool kinded = false;
    for (int32_t i = 1; i <= std::clamp(doc.NumberOpers, 0, MaxOpers); ++i) {
        const Op &line = doc.o[i];
        kinded = kinded || (line.OpType == 1 && WorkKindIndex(line.OPTWNum) != KindX && line.OpNPart >= 1);
    }
    QString text =
        kinded ? TechMsg(
                     QStringLiteral("T9420"),
                     QStringLiteral("Операции без вида работ такт не учитывает, и отдельного участка для них "
                                    "не заводится: операция, не нашедшая места среди других, поставлена на "
                                    "наименее загруженный участок рядом с ней, без нового работника."))
               : TechMsg(QStringLiteral("T9422"),
                         QStringLiteral("Операции без вида работ такт не учитывает; участков других операций "
                                        "нет, и они остались там, куда их поставило разделение."));
    const QString each = TechMsg(QStringLiteral("T9421"), QStringLiteral("%s — участок %i"));
    for (const int32_t i : lines) {
        const Op &line = doc.o[i];
        // The place number is filled in before the name, so that characters of an operation's name
        // are not searched for the number's mark.
        text += QStringLiteral("\n") +
                SubstStr(SubstInt(each, line.OpNPart),
                         QString::number(line.OpNum) + QStringLiteral(". ") + line.OpName.trimmed());
    }
    return text;
}

// Derives the place fields of the operation lines from OpNPart. An undivided operation gets a list
// of its one place and time; a divided one gets its list from its group.
void SettleAutoDivision(Ops &doc)
{
    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    std::set<int32_t> groups;
    for (int32_t i = 1; i <= count; ++i) {
        if (doc.o[i].OpType != 1)
            continue;
        Op &line = doc.o.Edit(i);
        line.OpCurUch = line.OpNPart;
        if (doc.divided && line.OpIDx > 0) {
            groups.insert(line.OpIDx);
            continue;
        }
        // The further entries are cleared as well, or the line would still be found at places it
        // had before the division.
        line.OPUCh.nom[0] = line.OpNPart;
        line.OPUCh.tim[0] = line.OpUchTime;
        for (std::size_t k = 1; k <= std::size_t(MaxExtraPlaces); ++k) {
            line.OPUCh.nom[k] = 0;
            line.OPUCh.tim[k] = 0;
        }
    }
    // Done after the loop, when all lines of a group have their new OpCurUch, and once for each
    // group however many lines it has.
    for (const int32_t g : groups)
        RecalcDividedGroup(doc, g, 0);
    // The flow has the workers its places take, a doubled place two.
    if (const int32_t workers = WorkersOfPlaces(doc); workers > 0)
        doc.NormaNumWorkers = workers;
}

namespace
{
// A place of an operation split by a division: the seconds of its lines there and the workers the division
// gave the place (two where it doubled it).
struct TSplitPlace {
    int32_t place = 0;
    // The largest count among the operation's lines at the place, not their sum: two lines there
    // with 2 workers each still mean 2.
    int32_t workers = 1;
    float time = 0;
    int32_t line = 0; // the first line of the operation there
};

// Done also covers a group that needs no laying out; the other two are returned before anything is
// written for the group.
enum class TLayout { Done, PlaceListFull, LinesFull };

// LayOutDoubledSplits for division group g.
TLayout LayOutDoubledSplit(Ops &doc, int32_t g)
{
    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    std::vector<int32_t> lines;
    int32_t main = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 1 || line.OpIDx != g || line.OpLevel == 0)
            continue;
        lines.push_back(i);
        if (line.OpLevel == 1 && main == 0)
            main = i;
    }
    // A group without a main line is left as it is.
    if (main == 0)
        return TLayout::Done;
    // The main line's place first, then the others in document order; lines at one place are one part there.
    std::vector<TSplitPlace> places;
    const auto add = [&](int32_t i) {
        const Op &line = doc.o[i];
        // Lines at the same place are merged: the times add up, and the first line found there is
        // remembered as the pattern for the new one.
        auto at = std::find_if(places.begin(), places.end(),
                               [&](const TSplitPlace &p) { return p.place == line.OpNPart; });
        if (at == places.end())
            at = places.insert(places.end(), {line.OpNPart, 1, 0.0f, i});
        at->workers = std::max(at->workers, std::clamp(line.OpNumWrk, 1, 10));
        at->time = AddTimes(at->time, line.OpUchTime);
    };
    add(main);
    for (const int32_t i : lines)
        if (i != main)
            add(i);
    const auto doubled = [](const TSplitPlace &p) { return p.workers > 1; };
    if (std::none_of(places.begin(), places.end(), doubled))
        return TLayout::Done;
    // The own place is one of several workers: the main line's, or else the first such place.
    if (!doubled(places.front())) {
        // Brings that place to the front and keeps the order of the others: A, B, C with C doubled
        // becomes C, A, B.
        const auto own = std::find_if(places.begin(), places.end(), doubled);
        std::rotate(places.begin(), own, own + 1);
    }
    // Counts the lines needed beyond the main one. Places of 2 and 2 workers give further = 2 and
    // 4 workers in all: the main line for the first place and two lines for the second.
    int32_t further = 0;
    for (std::size_t k = 1; k < places.size(); ++k)
        further += places[k].workers;
    if (further > MaxExtraPlaces)
        return TLayout::PlaceListFull;
    // The group's old lines go and 1 + further take their place: two lines becoming three raise
    // the count by one.
    if (count - int32_t(lines.size()) + 1 + further > MaxOpers)
        return TLayout::LinesFull;

    // The operation's workers are those of its places: each further place a worker's (a place of several a
    // line for each, sharing its time alike), the rest at its own place. A further place's time is kept in
    // the hundredths the file keeps of it, and the own place keeps what the further ones leave of the whole,
    // thousandths and all: the main line's thousandths, laid out at a further place, would otherwise move at
    // Write and Read.
    const int32_t workers = places.front().workers + further;
    float whole = 0;
    for (const TSplitPlace &p : places)
        whole = AddTimes(whole, p.time);
    std::vector<Op> laid;
    Op head = doc.o[main];
    head.OpNPart = uint16_t(places.front().place);
    head.OpCurUch = places.front().place;
    // When all parts have come to one place the operation is whole again, so the main line leaves
    // the group with level and group number 0.
    head.OpLevel = further > 0 ? 1 : 0;
    head.OpIDx = further > 0 ? g : 0;
    head.OpNumWrk = workers;
    laid.push_back(head);
    double elsewhere = 0;
    for (std::size_t k = 1; k < places.size(); ++k) {
        const TSplitPlace &p = places[k];
        Op part = doc.o[p.line];
        part.OpNPart = uint16_t(p.place);
        part.OpCurUch = p.place;
        part.OpLevel = 2;
        part.OpIDx = g;
        part.OpNumWrk = workers;
        // The limit passed here is what the whole still has after the further places already laid
        // out, so they cannot use up more than the operation's time.
        const float time = TimeWithin(KeptPlaceTimeOf(p.time), SingleDecimal(whole) - elsewhere);
        const float share = WorkerShare(time, p.workers);
        double taken = 0;
        for (int32_t w = 1; w <= p.workers; ++w) {
            // The last worker's line takes what the equal shares leave, so that rounding does not
            // change the place's time. A time of 20 for two workers gives 10 and 10.
            part.OpUchTime = w < p.workers ? share : TimeLeft(time, taken);
            taken += SingleDecimal(share);
            laid.push_back(part);
        }
        elsewhere += SingleDecimal(time);
    }
    laid.front().OpUchTime = TimeLeft(whole, elsewhere);
    // The new lines are complete copies by now, so overwriting the old ones loses nothing. They
    // fill the group's existing positions in document order, the main line taking the first.
    const std::size_t kept = std::min(laid.size(), lines.size());
    for (std::size_t k = 0; k < kept; ++k)
        doc.o.Renew(std::size_t(lines[k]), laid[k]);
    for (std::size_t k = kept; k < laid.size(); ++k)
        InsertOpAt(doc, lines.back() + int32_t(k - kept) + 1, laid[k]);
    // Surplus lines are removed from the end backwards, so the line numbers still to be removed
    // stay valid.
    for (std::size_t k = lines.size(); k-- > kept;)
        RemoveOpAt(doc, lines[k]);
    return TLayout::Done;
}
} // namespace

// Lays out the groups one after another and stops at the first that does not fit, with a warning.
// Groups before it are already rewritten then, so the caller must hold a copy to restore, as
// RunAutoDivision does; the warning's words that nothing changed depend on it.
bool LayOutDoubledSplits(Ops &doc)
{
    if (!doc.divided)
        return true;
    // Group numbers are collected instead of line numbers, because laying out one group can shift
    // the lines of the next.
    std::set<int32_t> groups;
    for (int32_t i = 1; i <= std::clamp(doc.NumberOpers, 0, MaxOpers); ++i)
        if (doc.o[i].OpType == 1 && doc.o[i].OpIDx > 0 && doc.o[i].OpLevel != 0)
            groups.insert(doc.o[i].OpIDx);
    for (const int32_t g : groups) {
        // Read before the layout, for the warning; the line count is taken afresh since an earlier
        // group may have changed it.
        QString name;
        for (int32_t i = 1; i <= std::clamp(doc.NumberOpers, 0, MaxOpers) && name.isEmpty(); ++i)
            if (doc.o[i].OpIDx == g && doc.o[i].OpLevel == 1)
                name = QString::number(doc.o[i].OpNum) + QStringLiteral(". ") + doc.o[i].OpName.trimmed();
        switch (LayOutDoubledSplit(doc, g)) {
        case TLayout::PlaceListFull:
            ShowWarning(
                SubstStr(TechMsg(QStringLiteral("TDIVDOUBLEDFULL"),
                                 QStringLiteral(
                                     "Разделение дало бы операции «%s» больше рабочих мест, чем помещается в "
                                     "список её участков (шесть): участок с двумя работниками занимает в нём "
                                     "два места. Ничего не изменено.")),
                         name));
            return false;
        case TLayout::LinesFull:
            SayTooManyLines();
            return false;
        case TLayout::Done:
            break;
        }
    }
    return true;
}

// Only asks: the answer is returned as AskYesNoCancel gives it, and saving or discarding is left
// to the caller.
int32_t AskKeepDivisionChanges()
{
    return AskYesNoCancel(TechMsg(QStringLiteral("T9423"),
                                  QStringLiteral("Разделение по участкам изменено. Сохранить изменения?")),
                          0);
}

// Returns false in all cases, so a division can end with this call as its own result. The text
// says that nothing has changed, so it must be called before the document is written to, or after
// it is restored.
bool RefuseDivisionPlace(int32_t place)
{
    ShowWarning(
        SubstInt(TechMsg(QStringLiteral("T9380"),
                         QStringLiteral("Для разделения понадобился бы участок %i, а участков не больше "
                                        "300. Ничего не изменено.")),
                 place));
    return false;
}

// Used like RefuseDivisionPlace, for too many operations at one place. The limit of 50 is part of
// the text and only the count is filled in, so a changed limit needs a changed text.
bool RefuseDivisionPlaceSize(int32_t count)
{
    ShowWarning(
        SubstInt(TechMsg(QStringLiteral("T9381"),
                         QStringLiteral("Разделение собрало бы на одном участке %i операций, а на участке "
                                        "не больше 50. Ничего не изменено.")),
                 count));
    return false;
}
