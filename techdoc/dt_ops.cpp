#include "dt_ops.h"

#include "dt_norm.h"
#include "dt_time.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"

#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
Ops &CurDoc()
{
    assert(CurOps);
    return *CurOps;
}

QString LetterAt(const QString &letters, int32_t n)
{
    if (n < 1 || n > letters.size())
        return QStringLiteral("X");
    return QString(letters[n - 1]);
}

int32_t LetterIndex(const QString &letters, QChar ch)
{
    if (ch >= u'a' && ch <= u'z')
        ch = QChar(ch.unicode() - 32);
    return int32_t(letters.indexOf(ch)) + 1;
}

QString ThreeDigits(int32_t n)
{
    return QStringLiteral("%1").arg(MinI(n, 999), 3, 10, QLatin1Char('0'));
}

// Three characters from `from` (0-based) when they read as an integer, else the fallback.
QString CodeNumberText(const QString &code, int32_t from, const QString &fallback)
{
    const QString text = UpperStr(code.mid(from, 3));
    int32_t n = 0;
    if (text.isEmpty() || !TextToInt(text, n))
        return fallback;
    return text;
}

void SetCodeDigits(QString &code, int32_t from, int32_t n)
{
    code = PadRightChar(code, u'0', from + 3);
    code.replace(from, 3, ThreeDigits(n));
}

// Lines of the document kept, in order, where keep is true; the rest are dropped.
void KeepLines(Ops &doc, const std::vector<bool> &keep)
{
    const int32_t count = LineCount(doc);
    int32_t j = 0;
    for (int32_t i = 1; i <= count; ++i) {
        if (!keep[i])
            continue;
        ++j;
        // Moved, not copied: the slot a kept line leaves holds a dropped line, past the end or written later.
        if (j != i)
            doc.o.Swap(j, i);
    }
    doc.NumberOpers = j;
}

// Removes line n and, when it heads a node, every later line of that node; the removed lines go to dest as in
// ExtractNodeOps. k is the number removed.
void CutBlock(Ops &doc, Ops &dest, int32_t n, int32_t &k)
{
    k = 0;
    const int32_t count = LineCount(doc);
    if (n < 1 || n > count)
        return;
    ExtractNodeOps(doc, n, dest);
    // The node's lines need not follow its header: exactly the lines taken into dest go, wherever they stand.
    std::vector<bool> keep(count + 1, true);
    keep[n] = false;
    const Op &head = doc.o[n];
    if (dest.NumberOpers > 0)
        for (int32_t i = n + 1; i <= count; ++i)
            if (doc.o[i].OPNode == head.OPNode)
                keep[i] = false;
    k = dest.NumberOpers + 1;
    KeepLines(doc, keep);
}

int32_t PlaceOrNone(int32_t place)
{
    return place <= MaxPlace ? place : 0;
}

uint16_t PlaceWord(int32_t place)
{
    return uint16_t(ClampI(place, 0, 0xFFFF));
}

int32_t PartCount(const Op &line)
{
    if (line.OpType != 1)
        return 0;
    int32_t parts = 0;
    const int32_t last = ClampI(line.OPUCh.num, 0, MaxExtraPlaces);
    for (int32_t k = 1; k <= last; ++k)
        if (line.OPUCh.nom[k] != 0)
            ++parts;
    return parts;
}

// A part that cannot join its operation stays a line of its own with its place and time, and loses the
// other places of the copy so that dividing again does not repeat them.
void MakePlainLine(Op &line)
{
    line.OPUCh.nom[0] = PlaceWord(line.OpCurUch);
    line.OPUCh.tim[0] = line.OpUchTime;
    for (int32_t k = 1; k <= MaxExtraPlaces; ++k) {
        line.OPUCh.nom[k] = 0;
        line.OPUCh.tim[k] = 0;
    }
    line.OpLevel = 0;
    line.OpIDx = 0;
}
} // namespace

int32_t LineCount(const Ops &doc)
{
    return ClampI(doc.NumberOpers, 0, MaxOpers);
}

// ---- letters and names ----------------------------------------------------------------------------------

QString GetWorkKindLetter(int32_t n)
{
    return LetterAt(KindLetters, n);
}

QString GetOpTypeLetter(int32_t n)
{
    return LetterAt(OpTypeLetters, n);
}

int32_t WorkKindLetterIndex(QChar ch)
{
    return LetterIndex(KindLetters, ch);
}

int32_t OpTypeLetterIndex(QChar ch)
{
    return LetterIndex(OpTypeLetters, ch);
}

QString GetWorkKindName(int32_t n)
{
    if (n < 1 || n > MaxWorkKinds)
        return QStringLiteral(" ");
    return WorkKindNames[n];
}

QString GetOpTypeName(int32_t n)
{
    if (n < 1 || n > MaxOpTypes)
        return QStringLiteral(" ");
    return OpTypeNames[n];
}

// ---- operation codes ------------------------------------------------------------------------------------

QString ComposeOpCode(const QString &kind, const QString &type, const QString &number, const QString &sub,
                      const QString &variant)
{
    return kind + type + PadLeftChar(number, u'0', 3) + PadLeftChar(sub, u'0', 3) +
           PadLeftChar(variant, u'0', 3) + QStringLiteral("X");
}

QString ComposeOpCodeFromParts(const OpCodeParts &parts)
{
    return ComposeOpCode(parts.Kind, parts.Type, parts.Num, parts.Sub, parts.Var);
}

void SplitOpCode(int32_t kind, int32_t type, const QString &code, OpCodeParts &parts)
{
    parts.Kind = GetWorkKindLetter(kind);
    parts.Type = GetOpTypeLetter(type);
    parts.Num = GetOpCodeNumText(code);
    parts.Sub = GetOpCodeSubText(code);
    parts.Var = GetOpCodeVarText(code);
}

bool OpCodeBuilt(const QString &code)
{
    return code.size() < 2 || code[0] != u'.' || code[1] != u'.';
}

QString GetOpCodeNumText(const QString &code)
{
    if (IsBlank(code))
        return QStringLiteral("000");
    return CodeNumberText(code, 2, QStringLiteral("000"));
}

int32_t GetOpCodeNum(const QString &code)
{
    int32_t n = 0;
    TextToInt(GetOpCodeNumText(code), n);
    return n;
}

QString GetOpCodeSubText(const QString &code)
{
    return CodeNumberText(code, 5, QStringLiteral("000"));
}

QString GetOpCodeVarText(const QString &code)
{
    return CodeNumberText(code, 8, QStringLiteral("001"));
}

void SetOpCodeNum(QString &code, int32_t n)
{
    if (n >= 0)
        SetCodeDigits(code, 2, n);
}

void SetOpCodeSub(QString &code, int32_t n)
{
    if (n >= 1)
        SetCodeDigits(code, 5, n);
}

void SetOpCodeVar(QString &code, int32_t n)
{
    if (n >= 1)
        SetCodeDigits(code, 8, n);
}

void ReplaceOpCodePart(int32_t kind, int32_t type, const QString &code, QString &newCode, const QString &text,
                       int32_t part)
{
    OpCodeParts parts;
    SplitOpCode(kind, type, code, parts);
    QString *target = nullptr;
    switch (part) {
    case 1:
        target = &parts.Kind;
        break;
    case 2:
        target = &parts.Type;
        break;
    case 3:
        target = &parts.Num;
        break;
    case 4:
        target = &parts.Sub;
        break;
    case 5:
        target = &parts.Var;
        break;
    default:
        newCode = code;
        return;
    }
    *target = text;
    newCode = ComposeOpCodeFromParts(parts);
}

QString GetOpCodeVarPrefix(const QString &code)
{
    int32_t v = 0;
    if (TextToInt(GetOpCodeVarText(code), v) && v > 1)
        return QString::number(v - 1) + QStringLiteral(" ");
    return QString();
}

QString FormatOpNumber(const Op &line)
{
    const int32_t type =
        RegIni ? RegIni->ReadInteger(QStringLiteral("Technolog"), QStringLiteral("opercodetype"), 0) : 0;
    switch (type) {
    case 0:
        return line.OpCode;
    case 1:
        return GetOpCodeVarPrefix(line.OpCode) + GetOpCodeNumText(line.OpCode);
    default:
        return QStringLiteral(" ");
    }
}

// ---- lookups --------------------------------------------------------------------------------------------

bool IsNodeLine(int32_t n)
{
    const Ops &doc = CurDoc();
    return n >= 1 && n <= LineCount(doc) && doc.o[n].OpType == 2;
}

int32_t FindOpByName(const QString &name, const Ops &doc)
{
    const QString wanted = TrimStr(name);
    if (wanted.isEmpty())
        return 0;
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (TrimStr(doc.o[i].OpName) == wanted)
            return i;
    return 0;
}

void CopyOpByName(const QString &name, const Ops &doc, Op &line)
{
    line = doc.o[FindOpByName(name, doc)];
}

int32_t FindOpByNameNum(const QString &name, const Ops &doc, int32_t number)
{
    const QString wanted = TrimStr(name);
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (TrimStr(line.OpName) == wanted && (number == 0 || line.OpNum == number))
            return i;
    }
    return 0;
}

int32_t FindOpByNameCodeNum(const QString &name, const QString &numberText, const Ops &doc)
{
    const QString wanted = TrimStr(name);
    if (wanted.isEmpty())
        return 0;
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (TrimStr(line.OpName) == wanted && GetOpCodeNumText(line.OpCode) == numberText)
            return i;
    }
    return 0;
}

int32_t FindOpByCodeNum(int32_t number, const Ops &doc)
{
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (GetOpCodeNum(doc.o[i].OpCode) == number)
            return i;
    return 0;
}

int32_t FindOpByOpNum(int32_t number, const Ops &doc)
{
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (doc.o[i].OpNum == number)
            return i;
    return 0;
}

int32_t FindEqualOp(const Op &line, const Ops &doc)
{
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (SameOps(line, doc.o[i]))
            return i;
    return 0;
}

bool SameOps(const Op &a, const Op &b)
{
    return a.OpName.compare(b.OpName, Qt::CaseInsensitive) == 0 &&
           a.OpMachName.compare(b.OpMachName, Qt::CaseInsensitive) == 0 &&
           std::fabs(double(GetOpPrice(a)) - double(GetOpPrice(b))) < 0.001;
}

int32_t MinOpNum()
{
    const Ops &doc = CurDoc();
    const int32_t count = LineCount(doc);
    if (count == 0)
        return 0;
    int32_t least = doc.o[1].OpNum;
    for (int32_t i = 2; i <= count; ++i)
        least = MinI(least, doc.o[i].OpNum);
    return least;
}

int32_t MaxOpNumOfOps(const Ops &doc)
{
    int32_t most = 0;
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        most = MaxI(most, doc.o[i].OpNum);
    return most;
}

int32_t MaxNodeNumber(const Ops &doc)
{
    int32_t most = 0;
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        most = MaxI(most, doc.o[i].OPNode);
    return most;
}

int32_t NodeHeaderNumber(const Op &header)
{
    return header.OpNum > 0 ? header.OpNum : header.OPNode;
}

int32_t FindFreeNodeNumber(const Ops &doc)
{
    std::array<bool, MaxNodeNumbers + 1> used{};
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        used[doc.o[i].OPNode] = true;
    for (int32_t node = 1; node <= MaxNodeNumbers; ++node)
        if (!used[node])
            return node;
    return 0;
}

int32_t FindFreeOpNum(const Ops &doc)
{
    std::array<bool, MaxOpers + 1> used{};
    int32_t largest = 0;
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const int32_t n = MinI(GetOpCodeNum(doc.o[i].OpCode), MaxOpers);
        if (n < 1)
            continue;
        used[n] = true;
        largest = MaxI(largest, n);
    }
    if (largest >= MaxOpers - 1)
        return largest + 1;
    for (int32_t n = 1; n <= MaxOpers; ++n)
        if (!used[n])
            return n;
    return largest + 1;
}

bool FindUsedMachByName(const QString &name, int32_t &index)
{
    const QString wanted = TrimStr(name);
    if (wanted.isEmpty())
        return false;
    const Ops &doc = CurDoc();
    const int32_t count = ClampI(doc.NumberUsedMach, 0, MaxUsedMach);
    for (int32_t i = 1; i <= count; ++i)
        if (TrimStr(doc.UsedMachines[i].NameMachine) == wanted) {
            index = i;
            return true;
        }
    return false;
}

int32_t FindMachInList(const QString &name, const Mchns &list, int32_t n)
{
    const QString wanted = TrimStr(name);
    if (wanted.isEmpty())
        return 0;
    const int32_t count = ClampI(n, 0, MaxMachines);
    for (int32_t i = 1; i <= count; ++i)
        if (TrimStr(list[i].NameMachine) == wanted)
            return i;
    return 0;
}

int32_t FindMachInDB(const QString &name)
{
    return FindMachInList(name, MachDB, MachDBCount);
}

int32_t FindAddMachInDB(const QString &name)
{
    return FindMachInList(name, AddMachDB, AddMachDBCount);
}

int32_t FindGroupByName(const QString &name)
{
    const QString wanted = TrimStr(name);
    const int32_t count = ClampI(GroupCount, 0, MaxGroups);
    for (int32_t i = 1; i <= count; ++i)
        if (TrimStr(GroupNames[i]) == wanted)
            return i;
    return 0;
}

int32_t GroupOfSetting(const QString &text)
{
    const QString wanted = TrimStr(text);
    if (wanted.isEmpty())
        return 0;
    if (const int32_t g = FindGroupByName(wanted))
        return g;
    int32_t number = 0;
    if (TextToInt(wanted, number))
        return number;
    const int32_t count = ClampI(GroupCount, 0, MaxGroups);
    for (int32_t i = 1; i <= count; ++i)
        if (TrimStr(GroupNames[i].left(16)) == wanted)
            return i;
    return 0;
}

int32_t ReadCurGroupSetting()
{
    if (!RegIni)
        return 0;
    return GroupOfSetting(
        RegIni->ReadString(QStringLiteral("technolog"), QStringLiteral("curgroup"), QString()));
}

// ---- edits ---------------------------------------------------------------------------------------------

namespace
{
bool StoreInList(const MashData &machine, const QString &name, Mchns &list, int32_t &count)
{
    if (IsBlank(name))
        return false;
    // An entry already stored is replaced even when the table is full; only a new one needs room.
    const int32_t i = FindMachInList(name, list, count);
    if (i > 0) {
        list.Edit(i) = machine;
        return true;
    }
    if (count >= MaxMachines)
        return false;
    count = MaxI(count, 0) + 1;
    list.Edit(count) = machine;
    return true;
}
} // namespace

bool StoreMachInDB(const MashData &machine, const QString &name)
{
    return StoreInList(machine, name, MachDB, MachDBCount);
}

bool StoreAddMachInDB(const MashData &device, const QString &name)
{
    return StoreInList(device, name, AddMachDB, AddMachDBCount);
}

namespace
{
void DeleteFromList(Mchns &list, int32_t &count, int32_t n)
{
    count = ClampI(count, 0, MaxMachines);
    if (n < 1 || n > count)
        return;
    for (int32_t i = n; i < count; ++i)
        list.Edit(i) = list[i + 1];
    ClearMashData(list.Edit(count));
    --count;
}
} // namespace

void DeleteMachFromDB(int32_t n)
{
    DeleteFromList(MachDB, MachDBCount, n);
}

void DeleteAddMachFromDB(int32_t n)
{
    DeleteFromList(AddMachDB, AddMachDBCount, n);
}

bool InsertOpAt(Ops &doc, int32_t n, const Op &line)
{
    const int32_t count = LineCount(doc);
    if (count >= MaxOpers)
        return false;
    // The line may be a slot of this very document, which the shift below replaces.
    const Op copy = line;
    n = ClampI(n, 1, count + 1);
    for (int32_t i = count; i >= n; --i)
        doc.o.Renew(i + 1, doc.o[i]);
    doc.o.Renew(n, copy);
    doc.NumberOpers = count + 1;
    return true;
}

void DeleteOpAt(Ops &doc, int32_t n)
{
    RemoveOpAt(doc, n);
}

void RemoveOpAt(Ops &doc, int32_t n)
{
    const int32_t count = LineCount(doc);
    if (n < 1 || n > count)
        return;
    for (int32_t i = n; i < count; ++i)
        doc.o.Renew(i, doc.o[i + 1]);
    doc.NumberOpers = count - 1;
}

void DeleteOpsAt(Ops &doc, int32_t n, int32_t k)
{
    const int32_t count = LineCount(doc);
    if (n < 1 || n > count || k < 1)
        return;
    k = MinI(k, count - n + 1);
    for (int32_t i = n; i + k <= count; ++i)
        doc.o.Renew(i, doc.o[i + k]);
    doc.NumberOpers = count - k;
}

void RemoveUnnamedOps(Ops &doc)
{
    const int32_t count = LineCount(doc);
    std::vector<bool> keep(count + 1, true);
    for (int32_t i = 1; i <= count; ++i)
        keep[i] = !IsBlank(doc.o[i].OpName);
    KeepLines(doc, keep);
}

void ExtractNodeOps(const Ops &doc, int32_t n, Ops &dest)
{
    dest.NumberOpers = 0;
    if (n < 0 || n > MaxOpers)
        return;
    dest.o.Renew(0, doc.o[n]);
    const Op &head = doc.o[n];
    if (n < 1 || n > LineCount(doc) || head.OpType != 2 || head.OPNode == 0)
        return;
    for (int32_t i = n + 1; i <= LineCount(doc) && dest.NumberOpers < MaxOpers; ++i)
        if (doc.o[i].OPNode == head.OPNode) {
            ++dest.NumberOpers;
            dest.o.Renew(dest.NumberOpers, doc.o[i]);
        }
}

void CutNodeOps(Ops &doc, Ops &dest, int32_t n, int32_t &k)
{
    CutBlock(doc, dest, n, k);
}

void MoveNodeOps(Ops &doc, int32_t n, int32_t d)
{
    const int32_t old = LineCount(doc);
    if (d == 0 || n < 1 || n > old)
        return;
    auto block = std::make_unique<Ops>();
    int32_t k = 0;
    CutBlock(doc, *block, n, k);
    const int32_t rest = old - k;
    // The block must land inside the document: a node moved past the end would leave a gap behind it.
    const int32_t c = ClampI(n + d, 1, rest + 1);
    for (int32_t i = rest; i >= c; --i)
        doc.o.Renew(i + k, doc.o[i]);
    doc.o.Renew(c, block->o[0]);
    for (int32_t j = 1; j < k; ++j)
        doc.o.Renew(c + j, block->o[j]);
    doc.NumberOpers = old;
}

void MakeOpNamesUnique(Ops &doc)
{
    if (RegIni && !RegIni->ReadBool(QStringLiteral("Technolog"), QStringLiteral("unicumname"), true))
        return;
    NumberRepeatedOpNames(doc);
}

bool NumberRepeatedOpNames(Ops &doc)
{
    const int32_t count = LineCount(doc);
    // The lines of a divided operation are one operation, named by its main line: its parts are no repeats,
    // and follow the name the main line is given.
    std::vector<int32_t> mainOf(count + 1, 0);
    if (doc.divided) {
        std::vector<std::pair<int32_t, int32_t>> mains; // (OpIDx, line)
        for (int32_t i = 1; i <= count; ++i)
            if (doc.o[i].OpLevel == 1 && doc.o[i].OpIDx != 0)
                mains.emplace_back(doc.o[i].OpIDx, i);
        std::sort(mains.begin(), mains.end());
        for (int32_t i = 1; i <= count; ++i) {
            const Op &line = doc.o[i];
            if (line.OpLevel != 2 || line.OpIDx == 0)
                continue;
            const auto it = std::lower_bound(mains.begin(), mains.end(), std::make_pair(line.OpIDx, 0));
            if (it != mains.end() && it->first == line.OpIDx)
                mainOf[i] = it->second;
        }
    }
    // The names every line had before numbering; the set of them is made only once a name repeats, since
    // only a numbered name is looked up in it.
    std::vector<QString> names(std::size_t(count) + 1);
    for (int32_t i = 1; i <= count; ++i)
        if (mainOf[i] == 0)
            names[std::size_t(i)] = TrimStr(doc.o[i].OpName);
    QSet<QString> taken;
    const auto fillTaken = [&] {
        if (!taken.isEmpty())
            return;
        taken.reserve(count);
        for (int32_t i = 1; i <= count; ++i)
            if (mainOf[i] == 0)
                taken.insert(names[std::size_t(i)]);
    };
    // Each name's last number given; a name met the first time keeps itself and counts 1.
    QHash<QString, int32_t> numbers;
    numbers.reserve(count);
    bool repeated = false;
    std::vector<bool> renamed(count + 1, false);
    // A node's header shown again where the node resumes (as files of older programs hold it) is that
    // header, not a repeat of its name.
    std::array<int32_t, MaxNodeNumbers + 1> headerOf{};
    for (int32_t j = 1; j <= count; ++j) {
        if (mainOf[j] != 0)
            continue;
        const Op &line = doc.o[j];
        if (line.OpType == 2 && line.OPNode != 0) {
            int32_t &first = headerOf[line.OPNode];
            if (first != 0 && TrimStr(doc.o[first].OpName) == TrimStr(line.OpName))
                continue;
            if (first == 0)
                first = j;
        }
        const QString &name = names[std::size_t(j)];
        int32_t &seen = numbers[name];
        if (seen == 0) {
            seen = 1;
            continue;
        }
        // A number some other line's name already ends in is passed over: every name comes out unique in
        // one pass, so numbering the names again, as each Read does, changes none.
        fillTaken();
        QString numbered;
        do
            numbered = name + QStringLiteral(" (") + QString::number(++seen) + QLatin1Char(')');
        while (taken.contains(numbered));
        taken.insert(numbered);
        doc.o.Edit(j).OpName = numbered + QLatin1Char(' ');
        renamed[j] = true;
        repeated = true;
    }
    for (int32_t i = 1; i <= count; ++i)
        if (mainOf[i] != 0 && renamed[mainOf[i]])
            doc.o.Edit(i).OpName = doc.o[mainOf[i]].OpName;
    return repeated;
}

int32_t ArrangeAsStored(Ops &doc)
{
    const int32_t unjoined = NormalizeOpOrder(doc);
    MakeOpNamesUnique(doc);
    return unjoined;
}

QString NameBeforeUnique(const QString &name)
{
    // The number MakeOpNamesUnique appends counts from 2: " (1)" is a name of the user's own.
    static const QRegularExpression numbered(QStringLiteral("^(.*\\S) \\(([0-9]+)\\)$"));
    const QString trimmed = TrimStr(name);
    const QRegularExpressionMatch m = numbered.match(trimmed);
    if (m.hasMatch() && m.captured(2).toLongLong() >= 2)
        return m.captured(1);
    return trimmed;
}

bool ValidateCurOps()
{
    Ops &doc = CurDoc();
    bool clean = true;
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (IsBlank(line.OpName)) {
            Op &w = doc.o.Edit(i);
            w.OpName = QString(21, u'!');
            w.OpNum = 0;
            clean = false;
        }
        if (doc.o[i].OpNPart > MaxPlace) {
            Op &w = doc.o.Edit(i);
            w.OpNPart = 0;
            w.OpNum = 0;
            clean = false;
        }
        if (doc.o[i].OpNum > MaxOpNum) {
            doc.o.Edit(i).OpNum = 0;
            clean = false;
        }
    }
    return clean;
}

int32_t CountOpSteps(const Op &line)
{
    for (int32_t i = MaxOpSteps - 1; i >= 0; --i)
        if (!IsBlank(line.OpSteps[i]))
            return i + 1;
    return 0;
}

void CountSeams(Seams &seams)
{
    int32_t n = 0;
    while (n < MaxSeamSegments && std::fabs(double(seams.s[n + 1][1])) >= 0.001)
        ++n;
    seams.ns = n;
}

int32_t CountSeamLenEntries(const obslen &lengths)
{
    for (int32_t w = MaxPlace; w >= 1; --w)
        if (lengths.SeamPart[w] != 0.0f)
            return w;
    return 1;
}

bool FindPlaceInUchsFrom(const uchs &places, int32_t from, int32_t place, int32_t &index)
{
    const int32_t last = ClampI(PlacesPerOp, 0, MaxExtraPlaces);
    for (int32_t i = MaxI(from, 0); i <= last; ++i)
        if (places.nom[i] == place) {
            index = i;
            return true;
        }
    return false;
}

bool OpUsesPlace(const uchs &places, int32_t place, int32_t &index)
{
    if (place == 0) {
        index = 0;
        return places.nom[0] == 0;
    }
    return FindPlaceInUchsFrom(places, 0, place, index);
}

bool OpUsesExtraPlace(const uchs &places, int32_t place, int32_t &index)
{
    return FindPlaceInUchsFrom(places, 1, place, index);
}

// ---- divided form and stored order ---------------------------------------------------------------------

double FurtherPlacesTime(const Op &line)
{
    double further = 0;
    for (int32_t k = 1; k <= ClampI(line.OPUCh.num, 0, MaxExtraPlaces); ++k)
        if (line.OPUCh.nom[std::size_t(k)] != 0)
            further += SingleDecimal(line.OPUCh.tim[std::size_t(k)]);
    return further;
}

float OwnPlaceLeft(const Op &line)
{
    return TimeLeft(line.OpUchTime, FurtherPlacesTime(line));
}

float MainPlaceTime(const Op &line)
{
    if (line.OpType != 1)
        return line.OPUCh.tim[0];
    const double parts = FurtherPlacesTime(line);
    // The own place keeps what the others leave, to the thousandth the full time is kept to; a place time
    // read from a file is rounded to hundredths and may be off it.
    const float own = line.OPUCh.tim[0];
    if (std::abs(SingleDecimal(own) + parts - SingleDecimal(line.OpUchTime)) < 0.0005)
        return own;
    return TimeLeft(line.OpUchTime, parts);
}

bool DivideOpsByPlaces(Ops &doc)
{
    if (doc.divided)
        return true;
    const int32_t count = LineCount(doc);
    int32_t needed = 0, divisions = 0;
    // Each line's parts, counted once for both passes.
    std::array<int32_t, MaxOpers + 1> partsOf;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t parts = partsOf[std::size_t(i)] = PartCount(doc.o[i]);
        needed += 1 + parts;
        divisions += parts > 0 ? 1 : 0;
    }
    if (needed > MaxOpers) {
        ShowWarning(SubstInt(
            TechMsg(QStringLiteral("T9001"), QStringLiteral("Операции по участкам заняли бы больше %i строк; "
                                                            "разделение не выполнено.")),
            MaxOpers));
        return false;
    }

    // Filled from the last line back: a line and its parts go to its own slot or later ones, so each slot is
    // written only after its line has gone on. Main lines are moved and changed in place; only the parts are
    // new copies.
    int32_t at = needed;
    int32_t b = divisions;
    for (int32_t i = count; i >= 1; --i) {
        const Op &src = doc.o[i];
        const int32_t parts = partsOf[std::size_t(i)];
        const int32_t mainAt = at - parts;
        at = mainAt - 1;
        const int32_t division = parts > 0 ? b-- : 0;
        int32_t partAt = mainAt;
        const int32_t last = parts > 0 ? ClampI(src.OPUCh.num, 0, MaxExtraPlaces) : 0;
        // Parts that would pass the line's time take what those before them leave, as the figures count them.
        double left = SingleDecimal(src.OpUchTime);
        bool cut = false;
        for (int32_t k = 1; k <= last; ++k) {
            if (src.OPUCh.nom[k] == 0)
                continue;
            Op &part = doc.o.Renew(std::size_t(++partAt), src);
            part.OpCurUch = src.OPUCh.nom[k];
            part.OpNPart = uint16_t(PlaceOrNone(src.OPUCh.nom[k]));
            part.OpUchTime = TimeWithin(src.OPUCh.tim[k], left);
            cut = cut || part.OpUchTime != src.OPUCh.tim[k];
            left -= SingleDecimal(part.OpUchTime);
            part.OpLevel = 2;
            part.OpIDx = division;
        }
        const int32_t place = src.OPUCh.nom[0];
        const float own = cut ? float(std::max(0.0, left)) : MainPlaceTime(src);
        doc.o.Swap(std::size_t(i), std::size_t(mainAt));
        Op &main = doc.o.Edit(std::size_t(mainAt));
        main.OpCurUch = place;
        // A place beyond the last one is no place; OpCurUch keeps it, so joining gives it back.
        main.OpNPart = uint16_t(PlaceOrNone(place));
        main.OpUchTime = own;
        main.OpLevel = parts > 0 ? 1 : 0;
        main.OpIDx = division;
    }
    doc.NumberOpers = needed;
    doc.divided = true;
    return true;
}

int32_t ShownPlace(const Op &line)
{
    return line.OpCurUch >= 0 && line.OpCurUch <= MaxPlace ? line.OpCurUch : 0;
}

int32_t JoinDividedOps(Ops &doc)
{
    if (!doc.divided)
        return 0;
    const int32_t count = LineCount(doc);
    // The part lines by their operation's number, each operation's in the order they stand: the lines are
    // looked at once, not once for every main line.
    std::vector<std::pair<int32_t, int32_t>> parts; // (OpIDx, line)
    std::vector<int32_t> mains;
    parts.reserve(std::size_t(count));
    mains.reserve(std::size_t(count));
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        const int32_t level = line.OpLevel, division = line.OpIDx;
        if (line.delop)
            doc.o.Edit(i).delop = false;
        if (level == 1)
            mains.push_back(i);
        else if (level == 2)
            parts.emplace_back(division, i);
    }
    std::sort(parts.begin(), parts.end());

    int32_t leftOver = 0;
    for (const int32_t i : mains) {
        Op &main = doc.o.Edit(i);
        main.OPUCh.nom[0] = PlaceWord(main.OpCurUch);
        main.OPUCh.tim[0] = main.OpUchTime;
        main.OpLevel = 0;
        const int32_t division = main.OpIDx;
        main.OpIDx = 0;
        int32_t k = 0;
        // A further place of 0 names no place, and the joined operation would work such a part at its own
        // place: a part at no place of an operation that has one is listed at a place beyond the last, which
        // names none either and comes back as no place when the operation is divided again.
        const bool placed = PlaceOrNone(main.OpCurUch) != 0;
        const auto first = std::lower_bound(parts.begin(), parts.end(), std::make_pair(division, 0));
        for (auto it = first; it != parts.end() && it->first == division; ++it) {
            const int32_t j = it->second;
            // Parts an earlier main line of the same number took, or made lines of their own.
            const Op &look = doc.o[j];
            if (look.OpLevel != 2 || look.delop)
                continue;
            Op &part = doc.o.Edit(j);
            // An operation has five places besides its main one; a damaged file may name more.
            if (k >= MaxExtraPlaces) {
                MakePlainLine(part);
                ++leftOver;
                continue;
            }
            ++k;
            main.OPUCh.nom[k] = PlaceWord(placed && part.OpCurUch == 0 ? MaxPlace + 1 : part.OpCurUch);
            main.OPUCh.tim[k] = part.OpUchTime;
            main.OpUchTime = AddTimes(main.OpUchTime, part.OpUchTime);
            part.delop = true;
        }
        main.OPUCh.num = MaxI(main.OPUCh.num, k);
        // The main line was copied with every place of the operation; slots no part fills any more (a part
        // deleted, or an empty slot before a filled one) would otherwise keep their old place and time.
        for (int32_t slot = k + 1; slot <= MaxExtraPlaces; ++slot) {
            main.OPUCh.nom[slot] = 0;
            main.OPUCh.tim[slot] = 0;
        }
    }
    // Parts whose main line is missing keep their place and time as operations of their own.
    for (int32_t i = 1; i <= count; ++i)
        if (doc.o[i].OpLevel == 2 && !doc.o[i].delop) {
            MakePlainLine(doc.o.Edit(i));
            ++leftOver;
        }

    std::vector<bool> keep(count + 1, true);
    for (int32_t i = 1; i <= count; ++i)
        keep[i] = !doc.o[i].delop;
    KeepLines(doc, keep);
    doc.divided = false;
    return leftOver;
}

void WarnUnjoinedParts(int32_t parts)
{
    if (parts > 0)
        ShowWarning(TechMsg(QStringLiteral("T9002"),
                            QStringLiteral("Части разделённой операции, которые нельзя присоединить к ней, "
                                           "оставлены отдельными операциями.")));
}

int32_t SettledWorkers(const Ops &doc)
{
    const TPlaceWorkers workers = PlaceWorkers(doc);
    return SettledWorkers(doc.NormaNumWorkers, workers.Needed, workers.Unplaced);
}

int32_t SettledWorkers(int32_t planned, int32_t needed, bool unplaced)
{
    planned = MaxI(planned, 1);
    if (needed == 0)
        return planned;
    return unplaced ? MaxI(planned, needed) : needed;
}

bool SettleWorkers(Ops &doc)
{
    const int32_t workers = SettledWorkers(doc);
    if (workers == doc.NormaNumWorkers)
        return false;
    doc.NormaNumWorkers = workers;
    return true;
}

namespace
{

// Whether one number stands on operations of two different nodes, as after numbering each node from 1:
// sorted by number alone, such nodes would be shuffled into one another.
bool NumbersRestartInNodes(const Ops &doc, const std::vector<int32_t> &ops)
{
    std::vector<std::pair<int32_t, uint8_t>> numbered;
    for (int32_t i : ops)
        if (doc.o[i].OPNode != 0)
            numbered.emplace_back(doc.o[i].OpNum, doc.o[i].OPNode);
    std::sort(numbered.begin(), numbered.end());
    for (std::size_t k = 1; k < numbered.size(); ++k)
        if (numbered[k].first == numbered[k - 1].first && numbered[k].second != numbered[k - 1].second)
            return true;
    return false;
}

// The first header of each node, 0 for a node without one.
std::array<int32_t, MaxNodeNumbers + 1> FirstHeaders(const Ops &doc)
{
    std::array<int32_t, MaxNodeNumbers + 1> first{};
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2 && line.OPNode != 0 && first[line.OPNode] == 0)
            first[line.OPNode] = i;
    }
    return first;
}

// A line of a node that has a header belongs under that node's first header; a header repeated further down
// stands for none. Lines of no node, and of a node without a header, stay where they stand.
bool RepeatedHeader(const Op &line, int32_t i, const std::array<int32_t, MaxNodeNumbers + 1> &first)
{
    return line.OpType == 2 && line.OPNode != 0 && first[line.OPNode] != i;
}

// Whether the document stands in GatheredLineOrder already, told in one look at each line: no header
// repeated, no line of another kind, and each line of a node with a header under that header. Most edits
// leave it so, and the order need not be built to find it.
bool LinesGathered(const Ops &doc)
{
    const int32_t count = LineCount(doc);
    std::array<int32_t, MaxNodeNumbers + 1> header{}; // each node's header met so far
    std::array<bool, MaxNodeNumbers + 1> early{};     // a line of the node met before its header
    int32_t under = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        const uint8_t node = line.OPNode;
        if (line.OpType == 2) {
            if (node != 0) {
                if (header[node] != 0 || early[node])
                    return false;
                header[node] = i;
            }
            under = i;
        } else if (line.OpType != 1) {
            return false;
        } else if (node != 0) {
            if (header[node] == 0)
                early[node] = true;
            else if (header[node] != under)
                return false;
        }
    }
    return true;
}

} // namespace

std::vector<int32_t> GatheredLineOrder(const Ops &doc)
{
    const int32_t count = LineCount(doc);
    std::vector<int32_t> order;
    order.reserve(std::size_t(count));
    if (LinesGathered(doc)) {
        for (int32_t i = 1; i <= count; ++i)
            order.push_back(i);
        return order;
    }
    const std::array<int32_t, MaxNodeNumbers + 1> first = FirstHeaders(doc);
    // The lines of a node that stand away from its first header, by node, in their order: they join the
    // node's lines there, before the lines of no node that follow them, so those stay after the node.
    std::array<std::vector<int32_t>, MaxNodeNumbers + 1> away;
    std::vector<int32_t> lastOwn(count + 2, 0); // for a first header, its node's last line under it
    int32_t header = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2) {
            if (!RepeatedHeader(line, i, first))
                header = i;
            continue;
        }
        if (line.OpType != 1)
            continue;
        const uint8_t node = line.OPNode;
        if (node == 0 || first[node] == 0)
            continue;
        if (first[node] == header)
            lastOwn[std::size_t(header)] = i;
        else
            away[node].push_back(i);
    }
    header = 0;
    const auto bringAway = [&](int32_t h) {
        const std::vector<int32_t> &lines = away[doc.o[h].OPNode];
        order.insert(order.end(), lines.begin(), lines.end());
    };
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2) {
            if (RepeatedHeader(line, i, first))
                continue;
            header = i;
            order.push_back(i);
            if (line.OPNode != 0 && lastOwn[std::size_t(i)] == 0)
                bringAway(i);
            continue;
        }
        if (line.OpType != 1)
            continue;
        const uint8_t node = line.OPNode;
        if (node != 0 && first[node] != 0 && first[node] != header)
            continue;
        order.push_back(i);
        if (node != 0 && header != 0 && lastOwn[std::size_t(header)] == i)
            bringAway(header);
    }
    return order;
}

std::vector<int32_t> NumberedLineOrder(const Ops &doc)
{
    const int32_t count = LineCount(doc);
    const std::array<int32_t, MaxNodeNumbers + 1> first = FirstHeaders(doc);
    std::vector<int32_t> ops;
    for (int32_t i = 1; i <= count; ++i)
        if (doc.o[i].OpType == 1)
            ops.push_back(i);
    // Each node's operations by number, in the slots its operations hold once gathered under its header.
    const auto byNumber = [&doc](std::vector<int32_t> &lines) {
        std::stable_sort(lines.begin(), lines.end(),
                         [&doc](int32_t a, int32_t b) { return doc.o[a].OpNum < doc.o[b].OpNum; });
    };
    std::vector<int32_t> order = GatheredLineOrder(doc);
    if (NumbersRestartInNodes(doc, ops)) {
        // Numbered node by node: the nodes keep their order, and a line of no node its place among them.
        std::array<std::vector<std::size_t>, MaxNodeNumbers + 1> places;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const Op &line = doc.o[order[k]];
            if (line.OpType == 1 && line.OPNode != 0)
                places[line.OPNode].push_back(k);
        }
        for (const std::vector<std::size_t> &s : places) {
            std::vector<int32_t> lines;
            for (std::size_t k : s)
                lines.push_back(order[k]);
            byNumber(lines);
            for (std::size_t j = 0; j < s.size(); ++j)
                order[s[j]] = lines[j];
        }
        return order;
    }
    // Otherwise by number: a node is one unit, under its header with its operations by number, where its
    // first number falls; a line of no node (or of a node without a header) is a unit of its own, so that
    // it never lands among a node's lines; a header without operations stays before the unit after it.
    struct TUnit {
        int32_t key;
        std::vector<int32_t> lines;
    };
    std::vector<TUnit> units;
    std::array<int32_t, MaxNodeNumbers + 1> unitOf{};
    unitOf.fill(-1);
    for (int32_t i : order) {
        const Op &line = doc.o[i];
        const bool inNode = line.OPNode != 0 && first[line.OPNode] != 0;
        if (inNode && unitOf[line.OPNode] >= 0) {
            TUnit &u = units[std::size_t(unitOf[line.OPNode])];
            u.lines.push_back(i);
            u.key = u.lines.size() == 2 || line.OpNum < u.key ? line.OpNum : u.key;
            continue;
        }
        if (inNode)
            unitOf[line.OPNode] = int32_t(units.size());
        units.push_back({line.OpType == 1 ? line.OpNum : INT32_MAX, {i}});
    }
    // A header's key is its first operation's number, that is the key its unit has; one without operations
    // takes the key of the unit after it.
    int32_t next = INT32_MAX;
    for (auto u = units.rbegin(); u != units.rend(); ++u) {
        if (u->lines.size() == 1 && doc.o[u->lines.front()].OpType == 2)
            u->key = next;
        next = u->key;
    }
    std::stable_sort(units.begin(), units.end(), [](const TUnit &a, const TUnit &b) { return a.key < b.key; });
    order.clear();
    for (TUnit &u : units) {
        if (doc.o[u.lines.front()].OpType == 2) {
            std::vector<int32_t> own(u.lines.begin() + 1, u.lines.end());
            byNumber(own);
            std::copy(own.begin(), own.end(), u.lines.begin() + 1);
        }
        order.insert(order.end(), u.lines.begin(), u.lines.end());
    }
    return order;
}

std::vector<int32_t> StoredLineOrder(const Ops &doc)
{
    return ListedByNumber(doc) ? NumberedLineOrder(doc) : GatheredLineOrder(doc);
}

bool ListedByNumber(const Ops &doc)
{
    return doc.FormByParts || doc.OpSortType != 0;
}

namespace
{
// The document's lines in the order given (each entry the line that stands there); a document already in
// that order keeps its lines as they are, so that a caller can tell by the lines whether anything moved.
// False when nothing moved.
bool TakeLineOrder(Ops &doc, const std::vector<int32_t> &order)
{
    const int32_t count = LineCount(doc);
    bool inPlace = int32_t(order.size()) == count;
    for (std::size_t i = 0; inPlace && i < order.size(); ++i)
        inPlace = order[i] == int32_t(i + 1);
    if (inPlace)
        return false;
    // The lines are shared with the old order, not copied.
    auto old = std::make_unique<TSharedSlots<Op, MaxOpers + 1>>(doc.o);
    for (std::size_t i = 0; i < order.size(); ++i)
        doc.o.Share(i + 1, *old, std::size_t(order[i]));
    doc.NumberOpers = int32_t(order.size());
    return true;
}

int32_t PutInOrder(Ops &doc, bool byNumber)
{
    doc.FormByParts = false;
    doc.OpSortType = 0;
    const int32_t unjoined = JoinDividedOps(doc);
    TakeLineOrder(doc, byNumber ? NumberedLineOrder(doc) : GatheredLineOrder(doc));
    return unjoined;
}
} // namespace

int32_t NormalizeOpOrder(Ops &doc)
{
    return PutInOrder(doc, ListedByNumber(doc));
}

int32_t SortOpsByNumber(Ops &doc)
{
    return PutInOrder(doc, true);
}

bool GatherNodeLines(Ops &doc, int32_t *follow)
{
    if (LinesGathered(doc))
        return false;
    const std::vector<int32_t> order = GatheredLineOrder(doc);
    if (!TakeLineOrder(doc, order))
        return false;
    if (follow && *follow >= 1) {
        const auto found = std::find(order.begin(), order.end(), *follow);
        *follow = found != order.end() ? int32_t(found - order.begin()) + 1 : MinI(*follow, int32_t(order.size()));
    }
    return true;
}

// ---- display filter ------------------------------------------------------------------------------------

void ResetOpFilter()
{
    OpFilterFrom = 0;
    OpFilterTo = 0;
    ResetPlaceFilter();
}

void ResetPlaceFilter()
{
    for (int32_t i = 0; i <= MaxPlace; ++i)
        OpFilterPlaces[i] = i;
}

bool IsPlaceInFilter(int32_t place)
{
    return std::find(OpFilterPlaces.begin(), OpFilterPlaces.end(), place) != OpFilterPlaces.end();
}

bool OpPassesFilter(int32_t n)
{
    const Ops &doc = CurDoc();
    if (n < 1 || n > LineCount(doc))
        return false;
    const Op &line = doc.o[n];
    const bool inRange = OpFilterTo == 0 || (OpFilterFrom <= line.OpNum && line.OpNum <= OpFilterTo);
    return inRange && IsPlaceInFilter(line.OpNPart);
}
