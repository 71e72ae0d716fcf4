/*
 * Translates piece-program text into parameter tables, elements and an operator list, and writes
 * such text again from those tables. LoadProg fills cprog.prg and, on request, runs TranslateProg,
 * which walks the lines with the shared cursor cstr. The section methods move that same cursor and
 * leave it on the keyword line that ended them, so the main loop can read it next. Errors pass
 * through ReportProgError, which keeps the line and number that ShowErrors later writes into a
 * copy of the text. CreateProgList goes the other way and replaces the text with lines built from
 * the operator list.
 */
#include "pp_prog.h"

#include "d_Common.h"
#include "d_modcat.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_units.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

namespace {

const QString LibSection = QStringLiteral("quorin pieceprog");
const QString LibKey = QStringLiteral("prglib");

const CharSet &KeywordDelimiters()
{
    static const CharSet set = MakeCharSet({u' ', u'!', u'='});
    return set;
}

// A line counts as empty when nothing but blanks and control characters is in it.
QString TrimmedLine(const QString &line)
{
    QString result;
    TrimPrgText(line, result);
    return result;
}

bool IsKeywordLine(const QString &line)
{
    return line.startsWith(u'>');
}

// Expects a line already passed through TrimmedLine, otherwise leading blanks would hide the "!"
// of a comment line.
bool IsSkippedLine(const QString &trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(u'!');
}

// The codes that have a message of their own; the others are shown as "ERR " and the number.
bool HasErrorKey(int32_t code)
{
    return code == 4 || code == 5 || code == 9 || code == 10 || code == 11 || code == 13 ||
           (code >= 15 && code <= 23) || code == 25 || code == 26;
}

// Scope guard: the cursor is restored on whichever path the owning function is left. Qt stacks
// override cursors, so guards may be nested.
class TWaitCursor
{
public:
    TWaitCursor()
    {
        // Override cursors need a GUI application; under a plain QCoreApplication, or with none at
        // all, the cast gives null and the cursor is left alone.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace

QString ProgKeyword(const QString &line)
{
    // mid(1) drops the ">" before the first word is taken, so ">metric = cm" gives "METRIC".
    return UpperStr(ExtractWordN(1, line.mid(1), KeywordDelimiters()).trimmed());
}

// The two stores are declared before the references, so they exist when cprog and coper are bound
// to them. InitProg works through those references.
TPRGData::TPRGData()
    : progStore_(std::make_unique<prog>()), operStore_(std::make_unique<progoper>()), cprog(*progStore_),
      coper(*operStore_)
{
    if (RegIni)
        lib = RegIni->ReadString(LibSection, LibKey, QString());
    InitProg(true);
    ProgChanged = false;
}

TPRGData::~TPRGData()
{
    if (RegIni)
        RegIni->WriteString(LibSection, LibKey, lib);
}

// Resets the state for a new translation. With text false the program lines stay, which
// TranslateProg relies on, since it reads them right afterwards.
void TPRGData::InitProg(bool text)
{
    if (text)
        cprog.prg.clear();
    // Setting the counts to zero is what empties the tables; the array entries keep their old
    // contents, so nothing past a count may be read as valid.
    coper.noper = 0;
    cprog.parm.n = 0;
    cprog.fixpar.n = 0;
    cprog.calcpar.n = 0;
    cprog.nelem = 0;
    cprog.ndetcmd = 0;
    cprog.ovoname.clear();
    cprog.parm.commentx.clear();
    cprog.parm.size.clear();
    cprog.fixpar.commentx.clear();
    cprog.fixpar.size.clear();
    cprog.version = QStringLiteral("0");
    ncross = 0;
    curvisible = true;
    curclr = 0;
    cprog.metric = 0;
}

// The file name is stored and the change flag cleared even when the file is missing. The result
// speaks only of the text; whether the translation worked is told by HasErrors.
bool TPRGData::LoadProg(const QString &s, bool translate)
{
    TWaitCursor wait;
    InitProg(true);
    if (FileFound(s))
        LoadTextFileLines(s, cprog.prg);
    cprog.cfile = FileNamePart(s);
    ProgChanged = false;
    if (translate)
        TranslateProg();
    return !cprog.prg.isEmpty();
}

bool TPRGData::WriteProg(const QString &s)
{
    // On failure ProgChanged keeps its value, so unsaved edits still count as unsaved.
    if (!SaveUnicodeTextLines(s, cprog.prg)) {
        ShowWriteError(s);
        return false;
    }
    ProgChanged = false;
    return true;
}

// Records where and why translation stopped, then shows the message. It does not stop anything
// itself; the callers return after it.
void TPRGData::ReportProgError(int32_t code, const QString &arg)
{
    // cstr counts from 0 and may equal the number of lines when the text ran out, which ShowErrors
    // allows for.
    errline = cstr;
    nerr = code;
    QString text = HasErrorKey(code) ? PatternMsg(QStringLiteral("err") + QString::number(code))
                                     : QStringLiteral("ERR ") + QString::number(code);
    // The cut to 256 characters comes before the argument is put in, so it limits the pattern and
    // not the finished message.
    text = text.left(256);
    text.replace(QStringLiteral("%s"), arg);
    ShowError(text);
    HasErrors = true;
}

bool TPRGData::AddOperator(optype opt, int32_t opn, const QString &comment)
{
    if (coper.noper >= MaxProgOperators) {
        ReportProgError(25, QString::number(MaxProgOperators));
        return false;
    }
    // The count is raised before it is used as an index, so entries start at 1. The array has one
    // slot more than MaxProgOperators, which makes the last permitted index valid.
    operatorrec &op = coper.oper[++coper.noper];
    op.opt = opt;
    op.opn = opn;
    op.comment = comment;
    return true;
}

// Enters with cstr on the section's keyword line and returns true with cstr on the next ">" line,
// which is left unread for TranslateProg. A section that reaches the end of the text without such
// a line is error 6.
bool TPRGData::TranslateParamSection(bool calc)
{
    ++cstr;
    for (;; ++cstr) {
        if (cstr >= cprog.prg.size()) {
            ReportProgError(6);
            return false;
        }
        const QString line = TrimmedLine(cprog.prg[cstr]);
        if (IsSkippedLine(line))
            continue;
        if (IsKeywordLine(line))
            return true;
        if (!Translate1Param(line, calc, false, false)) {
            // A bad list, range or initial value fails without a message of its own; the caller must
            // still learn that the parameters stopped here.
            if (!HasErrors)
                ReportProgError(13, line);
            return false;
        }
    }
}

// Works like the parameter section, except that a COLOR line does not end it: it only changes
// curclr for the elements that follow.
bool TPRGData::TranslateElementSection()
{
    ++cstr;
    for (;; ++cstr) {
        if (cstr >= cprog.prg.size()) {
            ReportProgError(3);
            return false;
        }
        const QString line = TrimmedLine(cprog.prg[cstr]);
        if (IsSkippedLine(line))
            continue;
        if (IsKeywordLine(line)) {
            if (UpperStr(line.mid(1, 5).trimmed()) != QStringLiteral("COLOR"))
                return true;
            const qsizetype eq = line.indexOf(u'=');
            int32_t color = 0;
            // For ">COLOR = 300" the part after "=" reads as 300 and is clamped to 255; without a
            // "=" or a readable number the colour falls back to 0.
            if (eq < 0 || !TextToInt(line.mid(eq + 1).trimmed(), color))
                color = 0;
            curclr = uint8_t(ClampI(color, 0, 255));
            continue;
        }
        if (!Translate1Element(line)) {
            ReportProgError(13, line);
            return false;
        }
    }
}

void TPRGData::TranslateProg()
{
    HasErrors = false;
    cstr = 0;
    errstr.clear();
    InitProg(false);
    const int32_t count = int32_t(cprog.prg.size());
    while (cstr < count) {
        const QString &line = cprog.prg[cstr];
        // Lines outside a section are passed over until a ">" line comes. If the last line is
        // reached this way, the program has no end and error 6 is raised.
        if (!IsKeywordLine(line)) {
            if (++cstr >= count)
                ReportProgError(6);
            continue;
        }
        const QString key = ProgKeyword(line);
        if (key == QStringLiteral("TITLE") || key == QStringLiteral("VERSION") ||
            key == QStringLiteral("COMMENT") || key == QStringLiteral("SIZE")) {
            // A keyword on the last line has no value line after it, so translation ends here
            // without an error.
            if (cstr + 1 >= count)
                return;
            // The value is taken as it stands, untrimmed, even if it begins with ">"; stepping by
            // two keeps it from being read as a keyword.
            const QString next = cprog.prg[cstr + 1];
            if (key == QStringLiteral("TITLE")) {
                cprog.ovoname = next;
            } else if (key == QStringLiteral("VERSION")) {
                cprog.version = next;
            } else if (key == QStringLiteral("COMMENT")) {
                // Regeneration writes the fixed table's comment, so both tables keep it.
                cprog.parm.commentx = next;
                cprog.fixpar.commentx = next;
            } else {
                cprog.fixpar.size = next;
            }
            cstr += 2;
        } else if (key == QStringLiteral("METRIC")) {
            // The ">" stays attached to the first word, so in ">METRIC = CM" the unit is the
            // second word. It becomes 1 for CM and 4 for INCH, and any other word gives 0, which
            // UnitCoeff treats as factor 1.
            const QString unit = UpperStr(ExtractWordN(2, line, KeywordDelimiters()).trimmed());
            cprog.metric = unit == QStringLiteral("CM") ? 1 : unit == QStringLiteral("INCH") ? 4 : 0;
            ++cstr;
        } else if (key == QStringLiteral("END")) {
            return;
        } else if (key == QStringLiteral("PARAM") || key == QStringLiteral("CALCPARAM")) {
            if (!TranslateParamSection(key == QStringLiteral("CALCPARAM")))
                return;
        } else if (key == QStringLiteral("MAIN") || key == QStringLiteral("HIDE") ||
                   key == QStringLiteral("SHOW")) {
            // HIDE and SHOW open an element section just as MAIN does, but are also stored as
            // operators so that CreateProgList can write them back. MAIN leaves curvisible alone,
            // so hidden stays in force across it.
            if (key == QStringLiteral("HIDE")) {
                if (!AddOperator(optype::ophide, 0))
                    return;
                curvisible = false;
            } else if (key == QStringLiteral("SHOW")) {
                if (!AddOperator(optype::opshow, 0))
                    return;
                curvisible = true;
            }
            if (!TranslateElementSection())
                return;
        } else {
            ReportProgError(24);
            return;
        }
    }
}

// Clears the old text first, so the tables must hold a finished translation before this is called.
void TPRGData::CreateProgList()
{
    QStringList &text = cprog.prg;
    text.clear();
    if (!cprog.ovoname.isEmpty())
        text << QStringLiteral(">TITLE") << cprog.ovoname;
    if (cprog.metric != 0)
        text << QStringLiteral(">METRIC = ") + (cprog.metric == 1   ? QStringLiteral("CM")
                                                 : cprog.metric == 4 ? QStringLiteral("INCH")
                                                                     : QStringLiteral("MM"));
    if (!cprog.fixpar.commentx.isEmpty())
        text << QStringLiteral(">COMMENT") << cprog.fixpar.commentx;
    if (!cprog.fixpar.size.isEmpty())
        text << QStringLiteral(">SIZE") << cprog.fixpar.size;

    // These start with the values InitProg gives curclr and curvisible, so only departures from
    // them need a line.
    uint8_t color = 0;
    bool visible = true;
    // A section keyword is written only when the kind of operator changes: two parameters and an
    // element give one ">PARAM", two lines, then ">MAIN". Entries skipped by continue do not touch
    // previous, so a deleted one causes no second keyword.
    optype previous = optype::opnone;
    int32_t previousDetn = -1;
    for (int32_t i = 1; i <= std::clamp(coper.noper, 0, MaxProgOperators); ++i) {
        const operatorrec &op = coper.oper[i];
        switch (op.opt) {
        case optype::opnone:
        case optype::opdelete:
            continue;
        case optype::opfixpar:
        case optype::opcalcpar: {
            const bool fixed = op.opt == optype::opfixpar;
            const ovoparameters &table = fixed ? cprog.fixpar : cprog.calcpar;
            if (op.opn < 1 || op.opn > PrgParamSlots || table.p[op.opn].idx.isEmpty())
                continue;
            if (previous != op.opt)
                text << (fixed ? QStringLiteral(">PARAM") : QStringLiteral(">CALCPARAM"));
            text << table.p[op.opn].algoritm;
            break;
        }
        case optype::opelem: {
            if (op.opn < 1 || op.opn > MaxProgElements)
                continue;
            const element &e = cprog.elem[op.opn];
            if (previous != op.opt)
                text << QStringLiteral(">MAIN");
            // The colour line must follow ">MAIN", because COLOR is understood only inside an
            // element section.
            if (e.clr != color) {
                color = e.clr;
                text << QStringLiteral(">COLOR = ") + QString::number(color);
            }
            QString line = e.algoritm.trimmed();
            if (!op.comment.isEmpty()) {
                // Comments line up at column widths 25, 40 or 70, chosen by length. The maximum
                // keeps the width from falling below the text: 45 characters select 40 but are
                // padded to 45.
                const qsizetype width = line.size() <= 24 ? 25 : line.size() < 50 ? 40 : 70;
                line = PadRightStr(line, int32_t(std::max(width, line.size()))) + QStringLiteral(" ! ") +
                       op.comment.trimmed();
            }
            text << line;
            break;
        }
        case optype::opdet: {
            if (op.opn < 1 || op.opn > MaxProgDetCommands)
                continue;
            const detcmdrec &cmd = cprog.detcmd[op.opn];
            // Forgetting the previous kind when the piece number changes makes each new piece
            // start with its own ">PIECE".
            if (cmd.detn != previousDetn)
                previous = optype::opnone;
            previousDetn = cmd.detn;
            if (previous != op.opt)
                text << QStringLiteral(">PIECE");
            text << cmd.algoritm;
            break;
        }
        case optype::ophide:
            if (visible)
                text << QStringLiteral(">HIDE");
            visible = false;
            break;
        case optype::opshow:
            if (!visible)
                text << QStringLiteral(">SHOW");
            visible = true;
            break;
        }
        previous = op.opt;
    }
    if (!text.isEmpty())
        text << QStringLiteral(">END");
}

bool TPRGData::ShowErrors(const QString &s)
{
    QStringList marked = cprog.prg;
    // With 10 lines and an error at the end of the text, errline is 10; it is clamped to 9 and the
    // mark goes in after the last line. An empty text gives index 0 for both.
    const int32_t line = std::clamp(errline, 0, std::max<int32_t>(0, int32_t(marked.size()) - 1));
    const QString errorText = line < marked.size() ? marked[line] : QString();
    const qsizetype at = std::min<qsizetype>(line + 1, marked.size());
    // Both inserts use the same index, so the message, inserted second, ends up above the blank
    // line.
    marked.insert(at, QString());
    marked.insert(at, QStringLiteral("????? ERROR :") + QString::number(nerr) + QStringLiteral(":  ") + errorText);
    if (!SaveUnicodeTextLines(s, marked)) {
        ShowWriteError(s);
        return false;
    }
    return true;
}

// Millimetres in one program unit.
float TPRGData::UnitCoeff() const
{
    return cprog.metric == 1 ? 10.0f : cprog.metric == 4 ? 25.4f : 1.0f;
}

QString TPRGData::Unitx() const
{
    return ParenText(LengthUnitName(cprog.metric));
}

// Only widens the values passed in, so the caller must seed them; with no elements they come back
// unchanged. Elements count from 1, their points from 0.
void TPRGData::GetMinMax(float &xi, float &xa, float &yi, float &ya) const
{
    for (int32_t i = 1; i <= std::clamp(cprog.nelem, 0, MaxProgElements); ++i) {
        const detsect &sect = cprog.elem[i].spx;
        const qsizetype n = std::min<qsizetype>(sect.npoint, qsizetype(sect.pv.size()));
        for (qsizetype k = 0; k < n; ++k) {
            const detpoint &p = sect.pv[k];
            xi = std::min(xi, p.x);
            xa = std::max(xa, p.x);
            yi = std::min(yi, p.y);
            ya = std::max(ya, p.y);
        }
    }
}
