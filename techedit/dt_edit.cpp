#include "dt_edit.h"

#include "d_Common.h"
#include "d_msg.h"
#include "dn_globl.h"
#include "dn_opsdb.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_render.h"
#include "dt_sortops.h"
#include "dt_tchfile.h"
#include "dt_time.h"
#include "op_edit.h"

#include <algorithm>
#include <array>

TEditDialogs EditDialogs;

TLineClipboard::TLineClipboard() : OpBufBlock(std::make_unique<Ops>()) {}

TMkNodeRequest::TMkNodeRequest() : curnode(std::make_unique<Ops>()) {}

namespace
{
int32_t Count(const Ops &doc)
{
    return ClampI(doc.NumberOpers, 0, MaxOpers);
}

bool IsDocLine(const Ops &doc, int32_t n)
{
    return n >= 1 && n <= Count(doc);
}

// A command that leaves the view by places shows the document as the view by operations shows it: joined and
// by number, as the form toggle leaves it, so that each line stands under the header of its node, not in the
// order of the places. A document shown by operations keeps its order.
void ShowByOperations(Ops &doc)
{
    if (doc.divided)
        WarnUnjoinedParts(NormalizeOpOrder(doc));
    doc.FormByParts = false;
}

// The commands work on the open technology. One that changed it leaves the lines of each node under its one
// header, in the order Write stores them (a node's lines a brought header stood over go back under their own
// header), before the window's refresh takes the step: what the view then shows is what Write stores.
TEditOutcome Refreshed(TEditMark mark, int32_t select)
{
    if (mark == TEditMark::Changed && CurOps && !ListedByNumber(*CurOps))
        GatherNodeLines(*CurOps, &select);
    TEditOutcome out;
    out.Refresh = true;
    out.Mark = mark;
    out.Select = select;
    return out;
}

void SayNoNodeNumber()
{
    ShowWarning(SubstInt(TechMsg(QStringLiteral("TEDITNONODENUM"),
                                 QStringLiteral("All %i node numbers are in use; nothing was changed.")),
                         MaxNodeNumbers));
}

bool Answered(int32_t answer)
{
    return answer == 0;
}

bool NotNo(int32_t answer)
{
    return answer != 1;
}

// Removes the listed lines (ascending) and keeps the order of the others.
void RemoveLines(Ops &doc, const std::vector<int32_t> &lines)
{
    const int32_t count = Count(doc);
    std::vector<bool> drop(count + 1, false);
    for (int32_t n : lines)
        if (n >= 1 && n <= count)
            drop[n] = true;
    int32_t to = 0;
    for (int32_t i = 1; i <= count; ++i)
        if (!drop[i]) {
            ++to;
            if (to != i)
                doc.o.Renew(to, doc.o[i]);
        }
    doc.NumberOpers = to;
}

// Node numbers of the document, with the ones given out since.
std::array<bool, MaxNodeNumbers + 1> UsedNodeNumbers(const Ops &doc)
{
    std::array<bool, MaxNodeNumbers + 1> used{};
    for (int32_t i = 1; i <= Count(doc); ++i)
        used[doc.o[i].OPNode] = true;
    return used;
}

int32_t TakeFreeNodeNumber(std::array<bool, MaxNodeNumbers + 1> &used)
{
    for (int32_t k = 1; k <= MaxNodeNumbers; ++k)
        if (!used[k]) {
            used[k] = true;
            return k;
        }
    return 0;
}

// The lines of the node headed by line n: the header and every later line of its number, wherever they stand,
// the lines ExtractNodeOps takes.
std::vector<int32_t> NodeLinePositions(const Ops &doc, int32_t n)
{
    std::vector<int32_t> lines{n};
    const Op &head = doc.o[n];
    if (head.OpType != 2 || head.OPNode == 0)
        return lines;
    for (int32_t i = n + 1; i <= Count(doc) && int32_t(lines.size()) <= MaxOpers; ++i)
        if (doc.o[i].OPNode == head.OPNode)
            lines.push_back(i);
    return lines;
}

// Lines first.. of src into the given ascending positions; lines beyond them go after the last position. A
// dialog that gives back fewer lines than it took never costs the document a line.
void WriteBack(Ops &doc, std::vector<int32_t> positions, const Ops &src, int32_t first)
{
    const int32_t n = ClampI(src.NumberOpers, 0, MaxOpers) - first + 1;
    const int32_t common = MinI(n, int32_t(positions.size()));
    for (int32_t j = 0; j < common; ++j)
        doc.o.Renew(positions[j], src.o[first + j]);
    int32_t at = positions.empty() ? Count(doc) + 1 : positions.back() + 1;
    for (int32_t j = common; j < n; ++j)
        if (InsertOpAt(doc, at, src.o[first + j]))
            ++at;
}

void SetNodeNumber(Ops &doc, uint8_t from, uint8_t to)
{
    for (int32_t i = 1; i <= Count(doc); ++i)
        if (doc.o[i].OPNode == from)
            doc.o.Edit(i).OPNode = to;
}

// The nearest node header above line n, 0 when none: the view shows line n in its node.
int32_t HeaderAbove(const Ops &doc, int32_t n)
{
    for (int32_t i = MinI(n, Count(doc) + 1) - 1; i >= 1; --i)
        if (doc.o[i].OpType == 2)
            return i;
    return 0;
}

// The node of the header the view shows line n under; 0 when none.
uint8_t ShownNode(const Ops &doc, int32_t n)
{
    const int32_t header = HeaderAbove(doc, n);
    return header > 0 ? doc.o[header].OPNode : 0;
}

// Lines first..last were brought in (picked, pasted, made into a node, moved). Write stores each line in the
// node it carries, so it must carry the node the view shows it in: each operation among them that carries a
// node number takes the node of the header it stands under (none: 0), and one of no node standing among that
// node's lines (one of them below it, under the same header) takes that node. A brought header never leaves
// the node above it in two places: when nothing of that node stands between its header and the brought lines,
// the header goes below them, over the node's lines there; otherwise those lines join the node's lines above
// when the command's refresh gathers each node under its header. `broughtFirst`, when given, follows the
// brought lines.
void SettleBroughtLines(Ops &doc, int32_t first, int32_t last, int32_t *broughtFirst = nullptr)
{
    const int32_t count = Count(doc);
    first = MaxI(first, 1);
    last = MinI(last, count);
    if (broughtFirst)
        *broughtFirst = first;
    if (first > last)
        return;
    // Down to the end of the stretch the last brought line stands in.
    int32_t end = last;
    while (end < count && doc.o[end + 1].OpType != 2)
        ++end;
    std::vector<uint8_t> shownAt(std::size_t(end - first + 1));
    const int32_t above = HeaderAbove(doc, first);
    uint8_t shown = above > 0 ? doc.o[above].OPNode : 0;
    int32_t firstHeader = 0;
    for (int32_t i = first; i <= end; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2) {
            shown = line.OPNode;
            if (firstHeader == 0 && i <= last)
                firstHeader = i;
        } else if (i <= last && line.OpType == 1 && line.OPNode != 0 && line.OPNode != shown) {
            doc.o.Edit(i).OPNode = shown;
        }
        shownAt[std::size_t(i - first)] = shown;
    }
    // Upwards: whether a line of the stretch's node stands below.
    bool nodeBelow = false;
    for (int32_t i = end; i >= first; --i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2) {
            nodeBelow = false;
            continue;
        }
        const uint8_t node = shownAt[std::size_t(i - first)];
        if (node != 0 && line.OPNode == node)
            nodeBelow = true;
        else if (i <= last && node != 0 && nodeBelow && line.OpType == 1 && line.OPNode == 0)
            doc.o.Edit(i).OPNode = node;
    }
    if (firstHeader == 0 || above == 0 || doc.o[above].OPNode == 0)
        return;
    const uint8_t node = doc.o[above].OPNode;
    const auto holdsNode = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i <= to; ++i)
            if (doc.o[i].OpType == 1 && doc.o[i].OPNode == node)
                return true;
        return false;
    };
    if (!holdsNode(last + 1, end) || holdsNode(above + 1, firstHeader - 1))
        return;
    const Op header = doc.o[above];
    RemoveOpAt(doc, above);
    InsertOpAt(doc, last, header);
    if (broughtFirst)
        *broughtFirst = first - 1;
}
} // namespace

void SayTooManyLines()
{
    ShowWarning(SubstInt(TechMsg(QStringLiteral("TEDITMAXLINES"),
                                 QStringLiteral("A technology holds at most %i lines; nothing was changed.")),
                         MaxOpers));
}

bool CurrentOperationRow(const Ops &doc, TEditPlace &place)
{
    const int32_t n = place.CurOpIndex;
    if (n == 0)
        return false;
    place.ClickedOpIndex = n;
    return IsDocLine(doc, n) && OpPassesFilter(n) && doc.o[n].OpType == 1;
}

// ---- commands on lines ----------------------------------------------------------------------------------

TEditOutcome AddOperation(Ops &doc, TEditPlace &place)
{
    const int32_t count = Count(doc);
    if (count >= MaxOpers) {
        SayTooManyLines();
        return {};
    }
    if (!EditDialogs.EditOperation)
        return {};
    Op line;
    MakeNewOperation(doc, place.ClickedOpIndex, line);
    const int32_t p = IsDocLine(doc, place.ClickedOpIndex) ? place.ClickedOpIndex : count + 1;
    // Write gathers a node's lines under its header and puts a line of no node after the operation before it
    // by number: the new line takes the node of the header it is shown under, so that it stays there; the
    // view by places shows no headers, and there it takes the node of the line it is added before, whose
    // number it gets less one. The dialog shows that node, which the user may still change.
    const bool byPlaces = doc.FormByParts || doc.divided;
    const int32_t header = HeaderAbove(doc, p);
    if (byPlaces)
        line.OPNode = IsDocLine(doc, p) && doc.o[p].OpType == 1 ? doc.o[p].OPNode : 0;
    else
        line.OPNode = header > 0 ? doc.o[header].OPNode : 0;
    if (EditDialogs.EditOperation(line, true) != EditModalOk)
        return {};
    InsertOpAt(doc, p, line);
    int32_t added = p;
    if (byPlaces) {
        ShowByOperations(doc);
        for (int32_t i = 1; i <= Count(doc); ++i)
            if (doc.o[i].OpType == 1 && doc.o[i].OpNum == line.OpNum && doc.o[i].OpName == line.OpName &&
                doc.o[i].OPNode == line.OPNode)
                added = i;
    }
    doc.FormByParts = false;
    TEditOutcome out = Refreshed(TEditMark::Changed, added);
    out.DisableRowCommands = true;
    return out;
}

TEditOutcome EditCurrentLine(Ops &doc, TEditPlace &place)
{
    const int32_t n = place.CurOpIndex;
    if (!IsDocLine(doc, n))
        return {};
    if (doc.o[n].OpType == 2) {
        if (!EditDialogs.MakeNode)
            return {};
        TMkNodeRequest request;
        ExtractNodeOps(doc, n, *request.curnode);
        request.FirstOper = n + 1;
        request.LastOper = n + request.curnode->NumberOpers;
        request.newnod = false;
        request.nodenum = doc.o[n].OPNode;
        const std::vector<int32_t> positions = NodeLinePositions(doc, n);
        if (EditDialogs.MakeNode(request) != EditModalOk)
            return {};
        // The node's lines need not follow its header: each goes back where it was taken from.
        WriteBack(doc, positions, *request.curnode, 0);
        // The header and its lines were changed, so the document counts as changed.
        return Refreshed(TEditMark::Changed, n);
    }
    if (!CurrentOperationRow(doc, place) || !EditDialogs.EditOperation)
        return {};
    Op line = doc.o[n];
    if (EditDialogs.EditOperation(line, false) != EditModalOk)
        return {};
    // An OK that changed nothing is no edit: no undo step, and the technology's changed mark stays. The copy
    // before shares every line, so the comparison costs the lines the edit wrote.
    auto before = std::make_unique<Ops>();
    *before = doc;
    const float time = doc.o[n].OpTime0;
    // A place typed for a line of the divided form is where the view by places shows it and where joining
    // puts it, as the newer manual window takes a typed place.
    if (doc.divided && line.OpNPart != doc.o[n].OpNPart)
        line.OpCurUch = line.OpNPart;
    doc.o.Renew(n, line);
    // A time given to one line of a divided operation is the operation's: its lines share it again.
    if (line.OpTime0 != time)
        ShareDividedTime(doc, n, line.OpTime0);
    if (SameTechDocumentImage(*before, doc))
        return Refreshed(TEditMark::Kept, n);
    return Refreshed(TEditMark::Changed, n);
}

TEditOutcome DeleteCurrentLine(Ops &doc, TEditPlace &place)
{
    const int32_t n = place.CurOpIndex;
    if (Count(doc) == 0 || doc.FormByParts || !IsDocLine(doc, n))
        return {};
    const bool node = doc.o[n].OpType == 2;
    const QString question = ColonText(TechMsg(node ? QStringLiteral("T25") : QStringLiteral("T26"))) +
                             TechMsg(QStringLiteral("T27")) + QLatin1Char(' ') +
                             QString::number(doc.o[n].OpNum);
    if (!NotNo(AskYesNo(question, true)))
        return {};
    auto cut = std::make_unique<Ops>();
    int32_t k = 0;
    CutNodeOps(doc, NodeOps ? *NodeOps : *cut, n, k);
    return Refreshed(TEditMark::Changed, MinI(n, Count(doc)));
}

TEditOutcome SplitOperation(Ops &doc, TEditPlace &place)
{
    if (!CurrentOperationRow(doc, place))
        return {};
    if (Count(doc) >= MaxOpers) {
        SayTooManyLines();
        return {};
    }
    const int32_t p = place.ClickedOpIndex;
    const Op &whole = doc.o[p];
    Op upper = whole, lower = whole;
    // The norm time and the price follow the place times, so they are halved with the full time: the two
    // halves together cost the product what the operation did. Each half is held in the decimals the file
    // keeps of it, the lower half keeping what the upper leaves: 74.075 s are 37.038 and 37.037.
    const auto halve = [](float t, float &first, float &second, int32_t decimals) {
        first = float(RoundAsShown(SingleDecimal(t) / 2, decimals));
        second = TimeLeft(t, SingleDecimal(first));
    };
    halve(whole.OpTime0, upper.OpTime0, lower.OpTime0, FullTimeDecimals);
    // A place time that is the full time stays it.
    const auto halvePlace = [&](float t, float &first, float &second) {
        if (t == whole.OpTime0) {
            first = upper.OpTime0;
            second = lower.OpTime0;
        } else {
            halve(t, first, second, PlaceTimeDecimals);
        }
    };
    halvePlace(whole.OpUchTime, upper.OpUchTime, lower.OpUchTime);
    for (std::size_t k = 1; k < whole.OPUCh.tim.size(); ++k)
        halvePlace(whole.OPUCh.tim[k], upper.OPUCh.tim[k], lower.OPUCh.tim[k]);
    // The own place keeps what the further places leave of each half.
    for (Op *half : {&upper, &lower})
        half->OPUCh.tim[0] = OwnPlaceLeft(*half);
    doc.o.Renew(p, upper);
    InsertOpAt(doc, p + 1, lower);
    RenumberTechOps(false);
    return Refreshed(TEditMark::Changed, place.CurOpIndex);
}

TEditOutcome JoinOperation(Ops &doc, TEditPlace &place)
{
    if (!CurrentOperationRow(doc, place))
        return {};
    const int32_t p = place.ClickedOpIndex;
    const int32_t count = Count(doc);
    const QString &name = doc.o[p].OpName;
    // Only an operation is a partner: a node header of the same name is not half of this operation. A Write
    // or Read numbers the second half of a split ("Name (2) "), which leaves it the half it was.
    const auto partnerOf = [&](int32_t i) {
        const QString &other = doc.o[i].OpName;
        if (doc.o[i].OpType != 1)
            return false;
        if (other == name)
            return true;
        const QString stem = NameBeforeUnique(name), otherStem = NameBeforeUnique(other);
        return stem == otherStem && (stem != TrimStr(name) || otherStem != TrimStr(other));
    };
    int32_t partner = 0;
    if (p >= 2 && partnerOf(p - 1))
        partner = p - 1;
    else if (p < count && partnerOf(p + 1))
        partner = p + 1;
    if (partner == 0) {
        ShowWarning(TechMsg(QStringLiteral("TJOINNOPARTNER"),
                            QStringLiteral("Neither neighbouring line is a part of this operation (the same "
                                           "name): nothing was joined.")));
        return {};
    }
    // The joined line is named as the upper part was, which is the name the operation had before the split.
    const QString upperName = doc.o[MinI(p, partner)].OpName;
    // The place times go with the full time, as a split halved them; the partner's place times add to the
    // line's own places slot by slot.
    const Op other = doc.o[partner];
    Op &line = doc.o.Edit(p);
    line.OpName = upperName;
    line.OpTime0 = AddTimes(line.OpTime0, other.OpTime0);
    line.OpUchTime = AddTimes(line.OpUchTime, other.OpUchTime);
    for (std::size_t k = 0; k < line.OPUCh.tim.size(); ++k)
        line.OPUCh.tim[k] = AddTimes(line.OPUCh.tim[k], other.OPUCh.tim[k]);
    RemoveOpAt(doc, partner);
    const int32_t joined = partner < p ? p - 1 : p;
    place.CurOpIndex = joined;
    place.ClickedOpIndex = joined;
    RenumberTechOps(false);
    return Refreshed(TEditMark::Changed, joined);
}

TEditOutcome PickOperations(Ops &doc, TEditPlace &place)
{
    // The pick dialog lists the groups and names a file it cannot read; this only asks whether there are any.
    if (CountGroupFiles() <= 0) {
        ShowError(TechMsg(QStringLiteral("T33")));
        return {};
    }
    if (!EditDialogs.PickOps)
        return {};
    auto picked = std::make_unique<Ops>();
    ClearAllOps(*picked);
    if (EditDialogs.PickOps(*picked) != EditModalOk)
        return {};
    const int32_t k = ClampI(picked->NumberOpers, 0, MaxOpers);
    // Nothing picked changes nothing.
    if (k == 0)
        return {};
    if (Count(doc) + k > MaxOpers) {
        SayTooManyLines();
        return {};
    }
    // Each picked node gets the next number after the document's largest; its later lines follow it.
    auto original = std::make_unique<Ops>();
    *original = *picked;
    int32_t n = MaxNodeNumber(doc);
    for (int32_t i = 1; i <= k; ++i) {
        if (original->o[i].OpType != 2)
            continue;
        if (n >= MaxNodeNumbers) {
            SayNoNodeNumber();
            return {};
        }
        ++n;
        const uint8_t old = original->o[i].OPNode;
        // The header's number was the pick's index in the dialog; in the technology it is its node's.
        picked->o.Edit(i).OPNode = uint8_t(n);
        picked->o.Edit(i).OpNum = n;
        for (int32_t j = i + 1; j <= k; ++j)
            if (original->o[j].OpType != 2 && original->o[j].OPNode == old)
                picked->o.Edit(j).OPNode = uint8_t(n);
    }
    int32_t m = MaxOpNumOfOps(doc);
    for (int32_t i = 1; i <= k; ++i)
        if (picked->o[i].OpType == 1)
            picked->o.Edit(i).OpNum = ++m;
    ShowByOperations(doc);
    place.CurOpIndex = 0;
    const int32_t first = Count(doc) + 1;
    for (int32_t i = 1; i <= k; ++i)
        InsertOpAt(doc, Count(doc) + 1, picked->o[i]);
    // A picked operation of another technology came with a node number of that technology.
    SettleBroughtLines(doc, first, Count(doc));
    doc.FormByParts = false;
    return Refreshed(TEditMark::Changed, Count(doc));
}

TEditOutcome NumbersFromCodes(Ops &doc)
{
    for (int32_t i = 1; i <= Count(doc); ++i) {
        if (!OpPassesFilter(i))
            continue;
        // "000" is what a code holds before it is given a number, and what an empty code or one without
        // digits there reads as: it names no number, and the line keeps its own.
        bool ok = false;
        const int32_t number = GetOpCodeNumText(doc.o[i].OpCode).toInt(&ok);
        if (ok && number > 0)
            doc.o.Edit(i).OpNum = number;
    }
    return Refreshed(TEditMark::Changed, -1);
}

TEditOutcome NameTest(Ops &doc)
{
    // The names are numbered as Write numbers them, so a Write after the test changes none of them again.
    if (NumberRepeatedOpNames(doc))
        ShowError(TechMsg(QStringLiteral("T37")));
    else
        ShowInformation(
            TechMsg(QStringLiteral("TNAMETESTOK"), QStringLiteral("Наименования операций не повторяются.")));
    ShowByOperations(doc);
    return Refreshed(TEditMark::Changed, -1);
}

// ---- the clipboard of lines ---------------------------------------------------------------------------

std::vector<int32_t> ShownBlockLines(const Ops &doc, const TEditPlace &place, const TTechText &view)
{
    std::vector<int32_t> lines;
    if (place.BlockFirst < 1 || place.BlockLast < place.BlockFirst)
        return lines;
    const int32_t last = MinI(place.BlockLast, Count(doc));
    for (int32_t i = place.BlockFirst; i <= last; ++i)
        if (i < int32_t(view.Rows.size()) && view.Rows[i].Drawn)
            lines.push_back(i);
    return lines;
}

void ClearLineClipboard(TLineClipboard &clip)
{
    clip.ExistBufOper = false;
    clip.NumOpBufBlock = 0;
    ClearAllOps(*clip.OpBufBlock);
}

TEditOutcome CopyMarkedLines(const Ops &doc, const TEditPlace &place, const TTechText &view,
                             TLineClipboard &clip)
{
    const std::vector<int32_t> lines = ShownBlockLines(doc, place, view);
    if (lines.empty())
        return {};
    clip.NumOpBufBlock = int32_t(lines.size());
    for (int32_t j = 0; j < clip.NumOpBufBlock; ++j)
        clip.OpBufBlock->o.Renew(j + 1, doc.o[lines[j]]);
    clip.OpBufBlock->NumberOpers = clip.NumOpBufBlock;
    clip.ExistBufOper = true;
    return {};
}

TEditOutcome CutMarkedLines(Ops &doc, TEditPlace &place, const TTechText &view, TLineClipboard &clip)
{
    const std::vector<int32_t> lines = ShownBlockLines(doc, place, view);
    if (lines.empty())
        return {};
    CopyMarkedLines(doc, place, view, clip);
    RemoveLines(doc, lines);
    ShowByOperations(doc);
    return Refreshed(TEditMark::Changed, place.CurOpIndex);
}

TEditOutcome PasteLines(Ops &doc, TEditPlace &place, const TLineClipboard &clip)
{
    const int32_t count = Count(doc);
    const int32_t k = ClampI(clip.NumOpBufBlock, 0, MaxOpers);
    if (!clip.ExistBufOper || k == 0 || !IsDocLine(doc, place.CurOpIndex))
        return {};
    if (count + k > MaxOpers) {
        SayTooManyLines();
        return {};
    }
    // A pasted node whose number the document already uses (a copy, or the second paste of a cut) gets a
    // number of its own, or its lines would join the other node.
    std::array<bool, MaxNodeNumbers + 1> used = UsedNodeNumbers(doc);
    for (int32_t i = 1; i <= k; ++i)
        used[clip.OpBufBlock->o[i].OPNode] = true;
    std::array<uint8_t, MaxNodeNumbers + 1> map{};
    for (int32_t v = 0; v <= MaxNodeNumbers; ++v)
        map[v] = uint8_t(v);
    const std::array<bool, MaxNodeNumbers + 1> inDoc = UsedNodeNumbers(doc);
    std::array<bool, MaxNodeNumbers + 1> mapped{};
    for (int32_t i = 1; i <= k; ++i) {
        const Op &line = clip.OpBufBlock->o[i];
        if (line.OpType != 2 || line.OPNode == 0 || !inDoc[line.OPNode] || mapped[line.OPNode])
            continue;
        const int32_t fresh = TakeFreeNodeNumber(used);
        if (fresh == 0) {
            SayNoNodeNumber();
            return {};
        }
        map[line.OPNode] = uint8_t(fresh);
        mapped[line.OPNode] = true;
    }
    const int32_t at = place.CurOpIndex;
    auto pasted = std::make_unique<Ops>();
    *pasted = doc;
    for (int32_t j = 0; j < k; ++j) {
        Op line = clip.OpBufBlock->o[j + 1];
        // A header shows its node's number: the copy's header shows the number it got.
        if (line.OpType == 2 && line.OpNum == line.OPNode)
            line.OpNum = map[line.OPNode];
        line.OPNode = map[line.OPNode];
        InsertOpAt(*pasted, at + j, line);
    }
    SettleBroughtLines(*pasted, at, at + k - 1);
    doc = *pasted;
    doc.FormByParts = false;
    return Refreshed(TEditMark::Changed, place.CurOpIndex);
}

TEditOutcome DeleteMarkedLines(Ops &doc, TEditPlace &place, const TTechText &view)
{
    const std::vector<int32_t> lines = ShownBlockLines(doc, place, view);
    if (lines.empty())
        return {};
    if (!Answered(AskYesNo(SubstInt(TechMsg(QStringLiteral("T35")), int64_t(lines.size())), true)))
        return {};
    RemoveLines(doc, lines);
    ShowByOperations(doc);
    return Refreshed(TEditMark::Changed, place.CurOpIndex);
}

// ---- nodes ---------------------------------------------------------------------------------------------

void CollectNodeLines(const Ops &doc, int32_t first, int32_t last, Ops &curnode)
{
    curnode.NumberOpers = 0;
    first = MaxI(first, 1);
    last = MinI(last, Count(doc));
    for (int32_t i = first; i <= last && curnode.NumberOpers < MaxOpers; ++i)
        if (doc.o[i].OpType == 1) {
            ++curnode.NumberOpers;
            curnode.o.Renew(curnode.NumberOpers, doc.o[i]);
        }
}

TEditOutcome MakeNode(Ops &doc, TEditPlace &place)
{
    if (Count(doc) >= MaxOpers) {
        SayTooManyLines();
        return {};
    }
    if (!EditDialogs.MakeNode)
        return {};
    TMkNodeRequest request;
    request.FirstOper = MaxI(1, place.BlockFirst);
    request.LastOper = place.BlockLast;
    request.newnod = true;
    const int32_t free = FindFreeNodeNumber(doc);
    if (free == 0) {
        SayNoNodeNumber();
        return {};
    }
    request.nodenum = uint8_t(free);
    if (EditDialogs.MakeNode(request) != EditModalOk)
        return {};
    // The dialog took the operations of the range and left its node headers out: the new header and the
    // node's operations take the range's place, and the headers of the range follow them, each still over
    // the lines of its node below the range. A dialog that gives back fewer lines than it took never costs
    // the document a line: the others stay after the node's.
    const int32_t first = ClampI(request.FirstOper, 1, MaxI(1, Count(doc)));
    const int32_t last = MaxI(first - 1, MinI(request.LastOper, Count(doc)));
    const Ops &node = *request.curnode;
    const int32_t taken = ClampI(node.NumberOpers, 0, MaxOpers);
    auto made = std::make_unique<Ops>();
    *made = doc;
    made->NumberOpers = first - 1;
    std::vector<int32_t> headers, rest;
    int32_t ops = 0;
    for (int32_t i = first; i <= last; ++i) {
        if (doc.o[i].OpType == 2)
            headers.push_back(i);
        else if (doc.o[i].OpType != 1 || ++ops > taken)
            rest.push_back(i);
    }
    const auto append = [&](const Op &line) { return InsertOpAt(*made, made->NumberOpers + 1, line); };
    bool fits = true;
    for (int32_t j = 0; j <= taken; ++j)
        fits = fits && append(node.o[j]);
    for (int32_t i : rest)
        fits = fits && append(doc.o[i]);
    for (int32_t i : headers)
        fits = fits && append(doc.o[i]);
    const int32_t end = made->NumberOpers;
    for (int32_t i = last + 1; i <= Count(doc); ++i)
        fits = fits && append(doc.o[i]);
    if (!fits) {
        SayTooManyLines();
        return {};
    }
    int32_t header = first;
    SettleBroughtLines(*made, first, end, &header);
    doc = *made;
    doc.FormByParts = false;
    return Refreshed(TEditMark::Changed, header);
}

TEditOutcome DissolveNode(Ops &doc, TEditPlace &place)
{
    const int32_t n = place.CurOpIndex;
    if (!IsDocLine(doc, n))
        return {};
    const uint8_t k = doc.o[n].OPNode;
    if (k == 0)
        return {};
    if (!NotNo(AskYesNo(TechMsg(QStringLiteral("T43")), true)))
        return {};
    SetNodeNumber(doc, k, 0);
    return Refreshed(TEditMark::Changed, n);
}

TEditOutcome DeleteNodeHeader(Ops &doc, TEditPlace &place)
{
    const int32_t n = place.CurOpIndex;
    if (Count(doc) == 0 || doc.FormByParts || !IsDocLine(doc, n) || doc.o[n].OpType != 2)
        return {};
    const uint8_t node = doc.o[n].OPNode;
    if (!NotNo(AskYesNo(ColonText(TechMsg(QStringLiteral("T36"))) + QString::number(node), true)))
        return {};
    RemoveOpAt(doc, n);
    if (node != 0)
        SetNodeNumber(doc, node, 0);
    return Refreshed(TEditMark::Changed, MinI(n, Count(doc)));
}

namespace
{
// The lines that move with line n: a line alone, or for a node header the node as the view shows it: the
// header, the lines under it up to the next header, and further down every stretch under a header of its
// number and every line of its number (as a file of an older program may hold them).
std::vector<int32_t> ShownNodeLines(const Ops &doc, int32_t n)
{
    std::vector<int32_t> lines{n};
    if (doc.o[n].OpType != 2)
        return lines;
    const uint8_t node = doc.o[n].OPNode;
    bool under = true;
    for (int32_t i = n + 1; i <= Count(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2)
            under = node != 0 && line.OPNode == node;
        if (under || (node != 0 && line.OPNode == node))
            lines.push_back(i);
    }
    return lines;
}

} // namespace

// Write stores the lines in the order the view shows them, each in the node it carries, so a move leaves every
// line in the node it is shown in and never splits a node: a single line moves by one line, and one moved
// across a header goes into the node it then stands in (none above every header); a line of no node moved
// among the lines of a node takes that node. A node header moves with its node, the lines shown under it, past
// the whole node beside it, or past one line above every header: a node is never left standing in two
// places. The whole move is one undo step.
TEditOutcome MoveLine(Ops &doc, TEditPlace &place, int32_t line, int32_t d)
{
    if (Count(doc) <= 1 || doc.FormByParts)
        return {};
    place.CurOpIndex = line;
    if (!IsDocLine(doc, line))
        return {};
    auto moved = std::make_unique<Ops>();
    *moved = doc;
    int32_t at = 0;
    if (doc.o[line].OpType == 2) {
        const std::vector<int32_t> block = ShownNodeLines(doc, line);
        RemoveLines(*moved, block);
        const int32_t rest = Count(*moved);
        if (d < 0) {
            // Lines 1..line - 1 stand as they stood.
            const int32_t above = line - 1;
            if (above < 1)
                return {};
            const int32_t header = moved->o[above].OpType == 2 ? above : HeaderAbove(*moved, above);
            at = header > 0 ? header : above;
        } else {
            // The header after the node stands where the node began: the node passes its stretch.
            if (line > rest)
                return {};
            at = line + 1;
            while (at <= rest && moved->o[at].OpType != 2)
                ++at;
        }
        for (std::size_t j = 0; j < block.size(); ++j)
            InsertOpAt(*moved, at + int32_t(j), doc.o[block[j]]);
    } else {
        at = line + d;
        if (at < 1 || at > Count(doc))
            return {};
        moved->o.Swap(std::size_t(line), std::size_t(at));
        // Across a header the line goes into the node it now stands in.
        if (moved->o[line].OpType == 2)
            moved->o.Edit(at).OPNode = ShownNode(*moved, at);
        SettleBroughtLines(*moved, at, at);
    }
    doc = *moved;
    place.CurOpIndex = ClampI(at, 1, Count(doc));
    return Refreshed(TEditMark::Changed, place.CurOpIndex);
}

TEditPopupStates EditPopupStates(const Ops &doc, const TEditPlace &place, const TLineClipboard &clip)
{
    TEditPopupStates s;
    s.Paste = clip.ExistBufOper && !doc.FormByParts;
    s.DeleteLines = true;
    s.DissolveNode = true;
    if (doc.FormByParts || Count(doc) == 0) {
        s.Copy = s.Cut = s.MakeNode = s.DeleteNodeHeader = s.DissolveNode = false;
        return s;
    }
    const bool nodes = TechSet1[15];
    s.MakeNode = nodes;
    s.DissolveNode = nodes;
    s.Copy = s.Cut = IsDocLine(doc, place.CurOpIndex);
    s.DeleteNodeHeader = IsDocLine(doc, place.CurOpIndex) && doc.o[place.CurOpIndex].OpType == 2;
    return s;
}
