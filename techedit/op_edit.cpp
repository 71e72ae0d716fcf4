#include "op_edit.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dn_opsdb.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_tchfile.h"
#include "d_modsel.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "dt_undo.h"
#include "dt_windows.h"
#include "p_codepage.h"
#include "p_path.h"

#include <QFile>

#include <algorithm>
#include <memory>

namespace
{
// Reads an integer box: no number reads as 0; a value outside the range is clamped and put back.
int32_t TextIntClamped(QString &text, int32_t lo, int32_t hi)
{
    int32_t v = 0;
    if (!TextToInt(text, v))
        v = 0;
    const int32_t clamped = ClampI(v, lo, hi);
    if (clamped != v)
        text = IntToText(clamped);
    return clamped;
}

float TextFloatClamped(QString &text, float lo, float hi)
{
    const float v = ParseFloat(text);
    const float clamped = ClampF(v, lo, hi);
    if (clamped != v)
        text = FloatToShortText(clamped);
    return clamped;
}

// A typed time as the decimal it was typed, not the Single nearest it: in minutes a time of the file's
// thousandths of a second takes more digits than a Single holds. No number reads as 0; a value outside the
// range is clamped and put back.
double TextTimeClamped(QString &text, float hi)
{
    const float single = TextFloatClamped(text, 0, hi);
    QString t = TrimStr(text);
    t.replace(u',', u'.');
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    bool ok = false;
    const double typed = t.toDouble(&ok);
    return ok && typed >= 0 && typed <= double(hi) ? typed : double(single);
}

// A time held in the file's thousandths of a second as a time typed in that unit reads back.
float TypedTimeSeconds(uint8_t unit, double typed)
{
    return KeptFullTime(UnitTimeToSeconds(unit, typed));
}

// The file keeps a seam segment's length to the thousandth.
constexpr int32_t SeamLengthDecimals = 3;

// x with up to maxD decimals, its trailing zeros dropped down to minD of them.
QString DecimalText(double x, int32_t minD, int32_t maxD)
{
    QString text = TrimStr(FloatToFixed(x, 0, maxD));
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text;
    qsizetype end = text.size();
    while (end > point + 1 + minD && text[end - 1] == u'0')
        --end;
    if (end == point + 1)
        --end;
    return text.left(end);
}

// A letter of a list item: item 0 is "-", which stands for no kind or type.
QString LetterOfItem(const QString &letters, int32_t index)
{
    return index >= 1 && index <= letters.size() ? QString(letters[index - 1]) : QStringLiteral("X");
}

int32_t ItemOfNumber(int32_t n, int32_t count)
{
    return n >= 1 && n <= count ? n : 0;
}
} // namespace

QStringList OpTypeLetterList()
{
    QStringList list{QStringLiteral("-")};
    for (QChar letter : std::as_const(OpTypeLetters))
        list.append(QString(letter));
    return list;
}

QString ReadPriceFormat()
{
    if (!RegIni)
        return QStringLiteral("9.5");
    return RegIni->ReadString(QStringLiteral("TECHNOLOG"), QStringLiteral("PriceTablesForm"),
                              QStringLiteral("9.5"));
}

void ClampOpGrade(Op &op)
{
    op.OPKvali = uint8_t(ClampI(op.OPKvali, 1, MaxI(MaxGrade, 1)));
}

bool OpIsDivided(const Op &op)
{
    if (op.OpLevel != 0 || op.OpIDx != 0)
        return true;
    const int32_t last = ClampI(op.OPUCh.num, 0, MaxExtraPlaces);
    for (int32_t k = 1; k <= last; ++k)
        if (op.OPUCh.nom[k] != 0)
            return true;
    return false;
}

float SeamLengthTotal(const Seams &seams)
{
    float sum = 0;
    for (int32_t i = 1; i <= ClampI(seams.ns, 0, MaxSeamSegments); ++i)
        sum += seams.s[i][1];
    return sum;
}

QString SeamLengthText(const Seams &seams)
{
    // The segments' decimals added as decimals: 12.346 held as Singles would add up to a hair off it.
    double sum = 0;
    for (int32_t i = 1; i <= ClampI(seams.ns, 0, MaxSeamSegments); ++i)
        sum += SingleDecimal(seams.s[i][1]);
    return DecimalText(RoundAsShown(sum, SeamLengthDecimals), 1, SeamLengthDecimals);
}

QString OpRateText(float rate)
{
    return KeptTrimText(ReadPriceFormat(), rate);
}

QString OpTimeText(float seconds)
{
    const uint8_t unit = TimeUnitInput;
    if (unit != TimeUnitMinutes && unit != TimeUnitCentiMinutes)
        return KeptShortText(seconds);
    // The shortest text from FloatToShortText's four decimals on whose reading is the time held.
    const double inUnit = SecondsToUnitTime(unit, SingleDecimal(seconds));
    for (int32_t d = 4; d <= 9; ++d) {
        const QString text = DecimalText(inUnit, 0, d);
        if (TypedTimeSeconds(unit, text.toDouble()) == seconds)
            return text;
    }
    return KeptShortText(SecondsToUnitTimeS(unit, SingleDecimal(seconds)));
}

void FillOpDlgTexts(const Op &op, TOpDlgTexts &t)
{
    t.Memo1 = op.OpName;
    t.MaskEdit3 = IntToText(op.OpNum);
    t.Edit4 = op.OpComment;
    t.Edit14 = IntToText(op.OPNode);
    t.MaskEdit1 = IntToText(op.OpGroup);
    t.ComboBox3 = TrimStr(op.OpMachName);
    t.ComboBox4 = op.OpAddMh1;
    t.ComboBox5 = op.OpAddMh2;
    t.EditSpd = op.OpMachSpd;
    t.MaskEdit4 = op.OpDepthSeam;
    // Every box shows the figure the line holds whole, so that reading a box gives the figure back: at least
    // the decimals the box is known by, and as many more as the figure has.
    t.MaskEdit5 = SeamLengthText(op.LenSeams);
    t.LabeledEdit3 = IntToText(op.NumChain);
    t.LabeledEdit4 = IntToText(op.NumFix);
    t.LabeledEdit1 = KeptFloatText(op.TimChain, 1);
    t.LabeledEdit2 = KeptFloatText(op.TimFix, 1);
    t.LabeledEdit5 = KeptFloatText(op.LenChain, 1);
    t.LabeledEdit6 = KeptFloatText(op.LenFix, 1);
    t.ComboBox9 = ClampI(op.OPKvali, 1, MaxI(MaxGrade, 1)) - 1;
    t.Edit2 = OpRateText(op.OpPrice);
    t.Edit12 = KeptFloatText(op.OpNUT, 1);
    t.LabeledEdit7 = OpTimeText(op.OpTime0);
    t.MaskEdit2 = IntToText(op.OpNPart);
    t.EditWrk = IntToText(op.OpNumWrk);
    t.MaskEdit10 = op.oppeop[0].Tabnum;
    t.Edit1 = op.oppeop[0].Name;
    t.ComboBox7 = ItemOfNumber(op.OPTWNum, int32_t(KindLetters.size()));
    t.ComboBox8 = ItemOfNumber(op.OPOpNum, int32_t(OpTypeLetters.size()));
    t.Edit7 = GetOpCodeNumText(op.OpCode);
    t.Edit8 = GetOpCodeSubText(op.OpCode);
    t.Edit9 = GetOpCodeVarText(op.OpCode);
}

QString ComposeOpDlgCode(const TOpDlgTexts &t)
{
    return ComposeOpCode(LetterOfItem(KindLetters, t.ComboBox7), LetterOfItem(OpTypeLetters, t.ComboBox8),
                         t.Edit7, t.Edit8, t.Edit9);
}

QString OpDlgCode(const TOpDlgTexts &t, const Op &shown)
{
    TOpDlgTexts was;
    FillOpDlgTexts(shown, was);
    if (t.ComboBox7 == was.ComboBox7 && t.ComboBox8 == was.ComboBox8 && t.Edit7 == was.Edit7 &&
        t.Edit8 == was.Edit8 && t.Edit9 == was.Edit9)
        return shown.OpCode;
    return ComposeOpDlgCode(t);
}

void SetOpTimeForDisplay(Op &op)
{
    // The place time of a divided operation is its share at that place, which the full time must not
    // overwrite.
    if (!OpIsDivided(op))
        op.OpUchTime = op.OpTime0;
}

int32_t OpNumLimit(uint8_t node)
{
    // A line of a node shows its number after a "." mark.
    const int32_t digits = GetMemoColWidth(1) - (node != 0 ? 1 : 0);
    int32_t limit = 9;
    for (int32_t d = 2; d <= digits && limit < MaxOpNum; ++d)
        limit = limit * 10 + 9;
    return std::min(limit, MaxOpNum);
}

void ReadOpDlgTexts(TOpDlgTexts &t, Op &op)
{
    op.OpName = ReplaceCtrlChars(t.Memo1);
    op.OPNode = uint8_t(TextIntClamped(t.Edit14, 0, MaxNodeNumbers));
    op.OpNum = TextIntClamped(t.MaskEdit3, 0, OpNumLimit(op.OPNode));
    op.OpComment = TrimStr(t.Edit4);
    int32_t group = 0;
    if (TextToInt(TrimStr(t.MaskEdit1), group))
        op.OpGroup = group;
    op.OpMachName = t.ComboBox3;
    op.OpAddMh1 = TrimStr(t.ComboBox4);
    op.OpAddMh2 = TrimStr(t.ComboBox5);
    op.OpMachSpd = t.EditSpd;
    op.OpDepthSeam = t.MaskEdit4;
    op.NumChain = uint8_t(TextIntClamped(t.LabeledEdit3, 0, OpDlgMaxCount));
    op.NumFix = uint8_t(TextIntClamped(t.LabeledEdit4, 0, OpDlgMaxCount));
    // A box still showing the text it was filled with keeps the exact value: the shown text is rounded, and
    // an untouched box must neither change the operation nor make Cancel ask. A stored value outside the
    // range is still clamped.
    TOpDlgTexts shown;
    FillOpDlgTexts(op, shown);
    const auto readFloat = [](QString &text, const QString &shownText, float current, float hi) {
        return text == shownText && current >= 0 && current <= hi ? current : TextFloatClamped(text, 0, hi);
    };
    // A typed figure is held in the decimals the file keeps of it, as a typed time is: the chains' and tacks'
    // to the thousandth, a rate and the percentage to five decimals.
    const auto readKept = [&readFloat](QString &text, const QString &shownText, float current, float hi,
                                       float (*keep)(double)) {
        const float value = readFloat(text, shownText, current, hi);
        return text == shownText ? value : keep(SingleDecimal(value));
    };
    op.TimChain = readKept(t.LabeledEdit1, shown.LabeledEdit1, op.TimChain, OpDlgMaxUnitTime, KeptThousandth);
    op.TimFix = readKept(t.LabeledEdit2, shown.LabeledEdit2, op.TimFix, OpDlgMaxUnitTime, KeptThousandth);
    op.LenChain = readKept(t.LabeledEdit5, shown.LabeledEdit5, op.LenChain, OpDlgMaxThread, KeptThousandth);
    op.LenFix = readKept(t.LabeledEdit6, shown.LabeledEdit6, op.LenFix, OpDlgMaxThread, KeptThousandth);
    op.OPKvali = uint8_t(ClampI(t.ComboBox9 + 1, 1, MaxI(MaxGrade, 1)));
    op.OpPrice = readKept(t.Edit2, shown.Edit2, op.OpPrice, OpDlgMaxRate, KeptRate);
    op.OpNUT = readKept(t.Edit12, shown.Edit12, op.OpNUT, 1000, KeptRate);
    const float shownTime = SecondsToUnitTimeS(TimeUnitInput, op.OpTime0);
    // A typed time is held in the decimals the file keeps of it, so that it reads back as the views show it.
    bool timeTyped = false;
    float typedTime = op.OpTime0;
    if (t.LabeledEdit7 != shown.LabeledEdit7 || shownTime < 0 || shownTime > OpDlgMaxTime) {
        typedTime = TypedTimeSeconds(TimeUnitInput, TextTimeClamped(t.LabeledEdit7, OpDlgMaxTime));
        timeTyped = true;
    }
    op.OpNPart = uint16_t(TextIntClamped(t.MaskEdit2, 0, MaxPlace));
    // An operation is done by one worker at least: the time per worker divides by the count.
    op.OpNumWrk = TextIntClamped(t.EditWrk, 1, OpDlgMaxWorkers);
    op.oppeop[0].Tabnum = t.MaskEdit10;
    op.oppeop[0].Name = t.Edit1;
    op.OPTWNum = uint8_t(ClampI(t.ComboBox7, 0, MaxWorkKinds));
    op.OPOpNum = uint8_t(ClampI(t.ComboBox8, 0, MaxOpTypes));
    // An untouched code keeps what is stored: a line whose code was never built ("............") stays so.
    if (t.ComboBox7 != shown.ComboBox7 || t.ComboBox8 != shown.ComboBox8 || t.Edit7 != shown.Edit7 ||
        t.Edit8 != shown.Edit8 || t.Edit9 != shown.Edit9)
        op.OpCode = ComposeOpDlgCode(t);

    if (timeTyped)
        TakeOpTime(op, typedTime);
    if (OpIsDivided(op)) {
        // The dialog edits the main place only; the other places stay as divided.
        if (op.OpLevel == 0)
            op.OPUCh.nom[0] = op.OpNPart;
    } else {
        op.OPUCh.num = 1;
        op.OPUCh.nom[0] = op.OpNPart;
        op.OPUCh.tim[0] = op.OpTime0;
        op.OpCurUch = op.OpNPart;
    }
    SetOpTimeForDisplay(op);
}

void TakeOpTime(Op &op, float seconds)
{
    const bool same = seconds == op.OpTime0 && op.OpUchTime == op.OpTime0;
    op.OpTime0 = seconds;
    // A line its workers share at several places takes the time whole, its places keeping their shares of it;
    // a line of the divided form is one place of its operation, which the command shares over the operation's
    // lines.
    if (same || op.OpLevel != 0 || op.OpIDx != 0 || !OpIsDivided(op))
        return;
    ShareTypedTime(op, seconds);
}

QString OpNormTimeText(const Op &op)
{
    // The time typed in the dialog is the whole operation's, also on a part of a divided one: the norm time
    // beside it is the whole's too.
    return ParenText(FormatFloatTrim(FloatTextFormat, SecondsToUnitTime(TimeUnitInput,
                                                                         NormSeconds(op.OpNUT, SingleDecimal(op.OpTime0)))));
}

QString OpPriceText(const Op &op)
{
    if (op.OpType != 1)
        return TrimStr(FormatFloatWD(WorkInfo.F3, false, 0.0));
    return TrimStr(FormatFloatWD(WorkInfo.F3, false, TimePrice(op.OpNUT, op.OpTime0, op.OpTime0, op.OpPrice)));
}

QString OpPriceText(const Op &op, const Ops *doc, int32_t line)
{
    if (!doc || !doc->divided || line < 1 || line > LineCount(*doc) || op.OpType != 1 || op.OpIDx == 0 ||
        op.OpLevel == 0 || doc->o[line].OpIDx != op.OpIDx || doc->o[line].OpLevel != op.OpLevel)
        return OpPriceText(op);
    // The operation as OK leaves the document: the line taken back, a time typed for it the whole
    // operation's, its other lines at their own rates.
    auto edited = std::make_unique<Ops>();
    *edited = *doc;
    edited->o.Renew(std::size_t(line), op);
    if (op.OpTime0 != doc->o[line].OpTime0)
        ShareDividedTime(*edited, line, op.OpTime0);
    return TrimStr(FormatFloatWD(WorkInfo.F3, false, OperationWork(*edited, line).Work.Price));
}

int32_t FindNameItem(const QStringList &items, const QString &text)
{
    const QString wanted = UpperStr(ReplaceCtrlChars(text));
    if (wanted.isEmpty())
        return -1;
    for (int32_t i = 0; i < items.size(); ++i)
        if (UpperStr(items[i]).contains(wanted))
            return i;
    return -1;
}

void TakePickedOp(const Op &picked, Op &op)
{
    const int32_t num = op.OpNum;
    const int32_t group = op.OpGroup;
    op = picked;
    op.OpNum = num;
    op.OpGroup = group;
}

bool OpDlgFieldsChanged(const Op &a, const Op &b)
{
    const auto differText = [](const QString &x, const QString &y) { return x != y; };
    const auto differCase = [](const QString &x, const QString &y) {
        return x.compare(y, Qt::CaseInsensitive) != 0;
    };
    return a.OpGroup != b.OpGroup || a.OpNPart != b.OpNPart || a.OpNum != b.OpNum ||
           differCase(a.OpName, b.OpName) || differText(a.OpDepthSeam, b.OpDepthSeam) ||
           differCase(a.OpMachName, b.OpMachName) || differText(a.OpAddMh1, b.OpAddMh1) ||
           differText(a.OpAddMh2, b.OpAddMh2) || a.OpTime0 != b.OpTime0 || a.OpPrice != b.OpPrice ||
           a.OpNUT != b.OpNUT || a.OPKvali != b.OPKvali ||
           differText(a.oppeop[0].Tabnum, b.oppeop[0].Tabnum) ||
           differText(a.oppeop[0].Name, b.oppeop[0].Name) || a.NumChain != b.NumChain ||
           a.LenChain != b.LenChain || a.TimChain != b.TimChain || a.NumFix != b.NumFix ||
           a.LenFix != b.LenFix || a.TimFix != b.TimFix || differText(a.OpCode, b.OpCode) ||
           differText(a.OpComment, b.OpComment) || a.OpNumWrk != b.OpNumWrk ||
           differText(a.OpMachSpd, b.OpMachSpd) || a.OPNode != b.OPNode;
}

TOpDBWrite WriteOpToGroup(Op &op)
{
    Ops &db = *DBOps;
    if (IsBlank(op.OpName))
        return TOpDBWrite::NotWritten;
    const auto reportFull = [] {
        ShowWarning(SubstInt(TechMsg(QStringLiteral("T9170"),
                                     QStringLiteral("В группе уже %i операций; операция не записана.")),
                             MaxOpers));
    };
    if (db.NumberOpers >= MaxOpers) {
        reportFull();
        return TOpDBWrite::NotWritten;
    }
    // No group chosen at all counts as a missing group: there is no file to write into.
    if (CurGroup < 1 || CurGroup > GroupCount) {
        // The user creates the group in the groups dialog; this write is not made either way.
        const QString question = TechMsg(QStringLiteral("T513"), QStringLiteral("Group doesn't exist, create?"));
        if (AskYesNo(question, false) != 1 && TechWindows.GroupDlg)
            TechWindows.GroupDlg(false, false);
        return TOpDBWrite::NoGroup;
    }

    const int32_t equal = FindEqualOp(op, db);
    const int32_t number = GetOpCodeNum(op.OpCode);
    const int32_t holder = FindOpByCodeNum(number, db);
    if (equal > 0)
        ShowWarning(TechMsg(QStringLiteral("T442"), QStringLiteral("Такая операция уже есть в группе")));
    // The equal operation keeps its own number without a question.
    const int32_t equalNumber = equal > 0 ? GetOpCodeNum(db.o[equal].OpCode) : -1;
    const bool conflict = holder > 0 && number != equalNumber;
    const int32_t proposed = equal > 0 ? equalNumber : FindFreeOpNum(db);
    if (conflict) {
        const QString question =
            SubstStr(TechMsg(QStringLiteral("T443"), QStringLiteral("Номер занят. Дать операции номер %s?")),
                     IntToText(proposed));
        if (AskYesNo(question, true) != 0)
            return TOpDBWrite::Cancelled;
        QString code;
        ReplaceOpCodePart(op.OPTWNum, op.OPOpNum, op.OpCode, code, IntToText(proposed), 3);
        op.OpCode = code;
    }

    // The group is told of the operation only once its file holds it: a write refused (a group file that
    // could not be read whole) or failed leaves the group as it was.
    auto kept = std::make_unique<Ops>();
    *kept = db;
    const int32_t line = equal > 0 ? equal : db.NumberOpers + 1;
    if (equal == 0)
        db.NumberOpers = line;
    db.o.Renew(line, op);
    if (!SaveOpsGroup(CurGroup, db)) {
        db = *kept;
        return TOpDBWrite::NotWritten;
    }
    if (equal > 0)
        ShowInformation(
            ColonText(TechMsg(QStringLiteral("T446"), QStringLiteral("Операция заменена"))) +
            TechMsg(QStringLiteral("T447"), QStringLiteral("записана вместо такой же операции группы")));
    else
        ShowInformation(ColonText(TechMsg(QStringLiteral("T444"), QStringLiteral("Операция добавлена"))) +
                        TechMsg(QStringLiteral("T445"), QStringLiteral("записана в группу новой строкой")));
    return equal > 0 ? TOpDBWrite::Replaced : TOpDBWrite::Added;
}

bool MakeNewOperation(const Ops &doc, int32_t clickedIndex, Op &op)
{
    const int32_t count = MaxI(doc.NumberOpers, 0);
    if (count >= MaxOpers)
        return false;
    InitNewOp(op);
    CurGroup = MaxI(CurGroup, 1);
    op.OpGroup = CurGroup;
    // Numbers are data the user reads: a line added before a line numbered 1 (or 0) still gets number 1.
    if (count == 0)
        op.OpNum = 1;
    else if (clickedIndex >= 1 && clickedIndex <= count)
        op.OpNum = MaxI(1, doc.o[clickedIndex].OpNum - 1);
    else
        op.OpNum = MaxI(1, doc.o[count].OpNum + 1);
    op.LenSeams.ns = 0;
    for (auto &segment : op.LenSeams.s)
        segment[1] = 0;
    op.OpType = 1;
    // The letters of no kind and no type, as the dialog's lists compose them and a read rebuilds them: blanks
    // would be stored as nothing and come back as "X".
    op.OpCode = ComposeOpCode(GetWorkKindLetter(op.OPTWNum), GetOpTypeLetter(op.OPOpNum), QStringLiteral("0"),
                              QStringLiteral("0"), IntToText(CurGroup));
    return true;
}

QStringList ReadAccessoriesList(const QString &fileName)
{
    QStringList list;
    QFile file(ResolveCase(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return list;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        list.append(FromAnsi(line).left(50));
    }
    // The last line break ends the last line; it opens no empty one.
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
    list.sort(Qt::CaseInsensitive);
    return list;
}

namespace
{
int32_t OperationCount(const Ops &doc)
{
    int32_t count = 0;
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (doc.o[std::size_t(i)].OpType == 1)
            ++count;
    return count;
}
} // namespace

int32_t StoredOperationCount(const Ops &doc)
{
    return OperationCount(*StoredTechForm(doc));
}

bool ModelTechOperationCount(modelnamer &namer, int32_t k, int32_t &count)
{
    auto doc = std::make_unique<Ops>();
    if (!LoadTechFile(GetExistingTechFileName(namer, k), *doc, false, true))
        return false;
    count = OperationCount(*doc);
    return true;
}
