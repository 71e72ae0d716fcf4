/*
 * Fills the shared TraceSet from the settings store, converts millimetres to program units, and
 * turns a stored cutter program into a list of classified words. ReadISOProgram cuts the text at
 * its stars and passes the words to ISOParser, which appends them to the caller's isoprog until
 * the text ends, M0 is met or a word fails. ReadTraceSettings has to settle tracetype before it
 * reads the extension and symmed2det, because the defaults of both depend on that code.
 */
#include "pl_iso.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_msg.h"
#include "d_regini.h"
#include "p_codepage.h"
#include "p_path.h"

#include <QFile>
#include <QFileInfo>

TTraceSettings TraceSet;

namespace
{

const QString TraceSection = QStringLiteral("quorin mark");

QString DefaultTraceExtension(int32_t code)
{
    // Codes other than 4 and 13 have no default extension and give an empty one.
    return code == 4 ? QStringLiteral("gbr") : code == 13 ? QStringLiteral("iso") : QString();
}

// Takes a comma as the decimal sign, so 2,5 reads as 2.5. Text that is not a number gives 0 and
// not the default of its key.
float SingleText(const QString &text)
{
    float x = 0;
    QString t = TrimStr(text);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return TextToSingle(t, x) ? x : 0.0f;
}

// The reader's word parser; a malformed word makes the whole read fail.
class ISOParser
{
public:
    explicit ISOParser(isoprog &prog) : prog_(prog) {}

    enum Result { Added, Skipped, Malformed, Full };

    // The first letter decides the kind. A word with an unknown letter is kept with com '?' and
    // does not stop the read; a bad number or a full program does.
    Result Parse(const QString &word)
    {
        if (word.isEmpty())
            return Skipped;
        const QChar first = word[0];
        isocmd c;
        if (first == u'X')
            return ParseXY(word);
        if (first == u'N' || first == u'M' || first == u'D' || first == u'G') {
            uint16_t n = 0;
            if (!LetterNumber(word, n))
                return Malformed;
            c.t = n;
            c.s = word;
            if (first == u'N') {
                c.com = u'N';
                // Pieces are numbered by the order of the N words, not by the number written in
                // them. The M words that follow carry the same dn, and M words ahead of the first
                // N carry 0.
                c.dn = ++piece_;
            } else if (first == u'M') {
                c.dn = piece_;
                c.com = n == 20                                      ? u'C'
                        : n == 31                                    ? u'L'
                        : (n == 14 || n == 15 || n == 19 || n == 41) ? u'M'
                                                                     : u'?';
            } else if (first == u'D') {
                c.com = (n == 1 || n == 2 || n == 4) ? u'P' : u'?';
            } else {
                c.com = u'G';
            }
            return Add(c);
        }
        c.com = u'?';
        c.s = word;
        return Add(c);
    }

private:
    // The number after the letter: characters 2 and 3 of a word longer than four, else the rest.
    static bool LetterNumber(const QString &word, uint16_t &n)
    {
        // N123 gives 123, while M20*AB gives 20: the longer form leaves out the text behind the
        // number.
        const QString digits = word.size() > 4 ? word.mid(1, 2) : word.mid(1);
        return TextToWord(digits, n);
    }

    // Splits X100Y200M31*AB into x 100, y 200 and the suffix M31*AB. The suffix starts at the
    // first M, N or D after the Y.
    Result ParseXY(const QString &word)
    {
        const qsizetype yAt = word.indexOf(u'Y');
        const QString xText = yAt < 0 ? word.mid(1) : word.mid(1, yAt - 1);
        qsizetype suffixAt = -1;
        if (yAt >= 0)
            for (qsizetype i = yAt + 1; i < word.size(); ++i)
                if (word[i] == u'M' || word[i] == u'N' || word[i] == u'D') {
                    suffixAt = i;
                    break;
                }
        const QString yText =
            yAt < 0 ? QString() : (suffixAt < 0 ? word.mid(yAt + 1) : word.mid(yAt + 1, suffixAt - yAt - 1));
        isocmd c;
        c.com = u'X';
        if (!TextToInt(xText, c.x) || !TextToInt(yText, c.y))
            return Malformed;
        if (suffixAt >= 0) {
            // The whole word is kept just when there is a suffix. An N suffix is accepted but
            // changes neither com nor t.
            c.s = word;
            const QString suffix = TrimStr(word.mid(suffixAt));
            if (suffix.startsWith(u'M') || suffix.startsWith(u'D')) {
                const QString rest = TrimStr(suffix.mid(1));
                int32_t n = 0;
                // The number may stand alone or have a star and text behind it: for 31*AB the
                // second attempt reads the 31.
                if (!TextToInt(rest, n) && !TextToInt(TrimStr(rest.section(u'*', 0, 0)), n))
                    return Malformed;
                c.t = n;
                if (suffix.startsWith(u'M'))
                    c.com = n == 31 ? u'L' : n == 43 ? u'D' : n == 44 ? u'K' : u'X';
            }
        }
        return Add(c);
    }

    Result Add(const isocmd &c)
    {
        // Tested before the count goes up, so the highest index written is ISOProgramWords, the
        // last slot that ReadISOProgram allocates. Slot 0 stays unused.
        if (prog_.ncmd >= ISOProgramWords)
            return Full;
        ++prog_.ncmd;
        prog_.cmd[prog_.ncmd] = c;
        return Added;
    }

    // A reference, so the caller's program must outlive the parser.
    isoprog &prog_;
    int32_t piece_ = 0;
};

} // namespace

int32_t TraceCodeOf(int32_t tracetype)
{
    static const int32_t codes[14] = {0, 1, 2, 3, 5, 4, 6, 7, 8, 10, 9, 11, 12, 13};
    return tracetype >= 1 && tracetype <= 13 ? codes[tracetype] : 0;
}

void ReadTraceSettings(TIniFile *ini)
{
    TTraceSettings &t = TraceSet;
    const TRegIni &r = *RegIni;
    const QString &s = TraceSection;
    t.notches = r.ReadBool(s, QStringLiteral("notches"), true, ini);
    t.notchdepth = SingleText(r.ReadString(s, QStringLiteral("notchdepth"), QStringLiteral("5"), ini));
    t.notchwidth = SingleText(r.ReadString(s, QStringLiteral("notchwidth"), QStringLiteral("0"), ini));
    t.notchbefore = r.ReadBool(s, QStringLiteral("notchbefore"), false, ini);
    t.innerpoints = r.ReadBool(s, QStringLiteral("innerpoints"), true, ini);
    t.innernotches = r.ReadBool(s, QStringLiteral("innernotches"), false, ini);
    t.symmed2part = r.ReadBool(s, QStringLiteral("symmed2part"), false, ini);
    t.markrot90 = r.ReadBool(s, QStringLiteral("markrot90"), false, ini);
    t.markrot180 = r.ReadBool(s, QStringLiteral("markrot180"), false, ini);
    // Tests on tracetype below and in ReadTraceExtension see the code, not the stored number. A
    // stored 4 becomes code 5, and that forces traceunits to 0 whatever the store says.
    t.tracetype = TraceCodeOf(r.ReadInteger(s, QStringLiteral("tracetype"), 7, ini));
    t.deftraceext = ReadTraceExtension();
    t.symmed2det = r.ReadBool(s, QStringLiteral("symmed2det"),
                              t.tracetype == 6 || t.tracetype == 7 || t.tracetype == 12, ini);
    const QString cutout = r.ReadString(s, QStringLiteral("cutout"), QStringLiteral("0,0,0"), ini);
    t.cutout1 = CommaFieldWord(cutout, 1);
    t.cutout2 = CommaFieldWord(cutout, 2);
    t.tracesmoothing = r.ReadBool(s, QStringLiteral("tracesmoothing"), false, ini);
    t.labeler = r.ReadBool(s, QStringLiteral("labeler"), false, ini);
    t.labelercenter = r.ReadBool(s, QStringLiteral("labelercenter"), true, ini);
    t.def2drill = r.ReadBool(s, QStringLiteral("def2drill"), false, ini);
    // Read without ini, so it comes from the store; it then serves as the default for
    // labelertext1, which may come from ini.
    const QString label = r.ReadString(s, QStringLiteral("labelertext"), QStringLiteral("D_&#i"));
    t.labelertext = r.ReadString(s, QStringLiteral("labelertext1"), label, ini);
    t.kare = r.ReadBool(s, QStringLiteral("kare"), false, ini);
    t.s95 = r.ReadBool(s, QStringLiteral("s95"), false, ini);
    t.notchliftup = r.ReadBool(s, QStringLiteral("notchliftup"), true, ini);
    t.check1notch = r.ReadBool(s, QStringLiteral("check1notch"), false, ini);
    t.traceunits = uint8_t(r.ReadInteger(s, QStringLiteral("traceunits"), 0, ini));
    if (t.tracetype == 5)
        t.traceunits = 0;
    t.traceorderopt = r.ReadBool(s, QStringLiteral("traceorderopt"), false, ini);
    t.TraceADDDrill = r.ReadBool(s, QStringLiteral("TraceADDDrill"), false, ini);
    t.TraceDrillDist = r.ReadFloat(s, QStringLiteral("TraceDrillDist"), 200, ini);
    t.TraceDrillEdist = r.ReadFloat(s, QStringLiteral("TraceDrillEdist"), 0, ini);
    t.TraceDrillEdge = r.ReadFloat(s, QStringLiteral("TraceDrillEdge"), 0, ini);
    t.TraceDrillFirst = r.ReadBool(s, QStringLiteral("TraceDrillFirst"), false, ini);
    t.TraceDrillM20 = r.ReadBool(s, QStringLiteral("TraceDrillM20"), false, ini);
    t.TraceSmartCut = r.ReadBool(s, QStringLiteral("TraceSmartCut"), false, ini);
    t.SmartCutLen = r.ReadFloat(s, QStringLiteral("SmartCutLen"), 1500, ini);
    t.TraceBySec = r.ReadBool(s, QStringLiteral("TraceBySec"), false, ini);
    t.OrderOrigin = r.ReadInteger(s, QStringLiteral("OrderOrigin"), 3);
    t.TraceFolder = r.ReadString(s, QStringLiteral("TraceFolder"), WorkDir + QStringLiteral("ISOFIles"));
}

// Uses the tracetype already in TraceSet to choose the default, so a new code has to be set there
// before the call.
QString ReadTraceExtension()
{
    return RegIni->ReadString(TraceSection, QStringLiteral("deftraceext"),
                              DefaultTraceExtension(TraceSet.tracetype));
}

// For 10 mm, kind 0 gives 39, kind 1 gives 100 and kind 2 gives 394; another kind leaves
// millimetres, rounded to a whole number.
void ISOUnits(int32_t kind, float a, float b, int32_t &A, int32_t &B)
{
    const float factor = kind == 0 ? 3.937f : kind == 1 ? 10.0f : kind == 2 ? 39.37f : 1.0f;
    A = int32_t(RoundHalfEven(a * factor));
    B = int32_t(RoundHalfEven(b * factor));
}

bool ReadISOProgram(const QString &name, isoprog &prog)
{
    // Cleared ahead of the checks, so a missing file does not leave the count of an earlier
    // program. After a malformed word or a full program the words stored so far remain, and the
    // caller must go by the result.
    prog.ncmd = 0;
    const QString path = ResolveCase(name);
    // An empty name or a missing file gives false without a warning; a file that is there but
    // cannot be read does warn.
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowWarning(SubstStr(SysMsg(QStringLiteral("CM011")), name));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ShowWarning(SubstStr(SysMsg(QStringLiteral("CM011")), name));
        return false;
    }
    prog.cmd.assign(ISOProgramWords + 1, isocmd{});
    // Cutter programs may carry a preamble before their first block; it is not part of the program.
    constexpr qsizetype FirstBlock = 10000;
    // A byte offset that is later used as a character index into the text, which relies on
    // FromAnsi giving one character per byte. Without the mark in the searched part the read
    // starts at 0.
    const qsizetype start = bytes.left(FirstBlock).indexOf("H1*");
    qsizetype pos = start < 0 ? 0 : start;

    ISOParser parser(prog);
    const QString text = FromAnsi(bytes);
    while (pos < text.size()) {
        QString word;
        bool innerStar = false;
        while (pos < text.size()) {
            const QChar ch = text[pos++];
            // Line breaks are dropped and do not end a word, so a word may run over several lines.
            if (ch == u'\r' || ch == u'\n')
                continue;
            if (ch == u'*') {
                // These words carry text behind their first star, so that star stays in the word
                // and the next one ends it: M20*AB* is one word, M20*AB. The flag allows this once
                // per word.
                if (!innerStar && (word == QStringLiteral("M20") || word.endsWith(QStringLiteral("M31")))) {
                    innerStar = true;
                    word += ch;
                    continue;
                }
                break;
            }
            word += ch;
        }
        const ISOParser::Result r = parser.Parse(word);
        if (r == ISOParser::Malformed) {
            ShowWarning(SubstStr(SysMsg(QStringLiteral("CM011")), name));
            return false;
        }
        if (r == ISOParser::Full) {
            ShowWarning(MarkerMsg(QStringLiteral("ciso17")));
            return false;
        }
        // M0 has been stored by now; whatever follows it in the file is not read.
        if (word == QStringLiteral("M0"))
            break;
    }
    return prog.ncmd > 0;
}
