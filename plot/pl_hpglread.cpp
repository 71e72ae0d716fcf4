/*
 * Reads an HP-GL plot file into a list of commands with the bounds of its coordinates.
 * ReadHPGLFile resets the result and passes the decoded lines one by one to an HPGLReader, which
 * cuts them into commands; Command sorts these by mnemonic, and Coordinates splits pen and move
 * arguments into pairs. Entries reach the list through Add, stamped with the position and line
 * that Command has set.
 */
#include "pl_hpglread.h"

#include "d_Common.h"
#include "d_msg.h"
#include "p_codepage.h"
#include "p_path.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace
{

class HPGLReader
{
public:
    explicit HPGLReader(hpfile &f) : f_(f) {}

    void ReadLine(const QString &raw, int32_t lineNo)
    {
        f_.len += int32_t(raw.size());
        QString line = raw;
        // "PA,100,200" becomes "PA 100,200". The comma is overwritten, not removed, so the line
        // keeps its length and the recorded positions still match the file.
        for (const char *m : {"PA,", "PD,", "PU,"}) {
            const QString pattern = QString::fromLatin1(m);
            for (qsizetype at = line.indexOf(pattern, 0, Qt::CaseInsensitive); at >= 0;
                 at = line.indexOf(pattern, at + 3, Qt::CaseInsensitive))
                line[at + 2] = u' ';
        }
        // Commands end at ";" or ETX; whatever follows the last one on a line is not a whole command.
        qsizetype start = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] != u';' && line[i] != QChar(3))
                continue;
            Command(line.mid(start, i - start), int32_t(start + 1), lineNo);
            start = i + 1;
        }
    }

    bool HasCoordinates() const { return coordinates_; }

private:
    void Add(const QString &c, int32_t x, int32_t y, const QString &s)
    {
        // Goes up with the first command past the limit; the command is stored all the same.
        if (f_.n >= HPGLLargeFile)
            f_.info = true;
        hpcmd cmd;
        cmd.c = c;
        cmd.x = x;
        cmd.y = y;
        cmd.xf = pos_;
        cmd.yf = line_;
        cmd.s = s;
        ++f_.n;
        f_.c.push_back(cmd);
    }

    // A number of plotter units; decimals are rounded, and a text that is no number gives none.
    static bool Units(const QString &word, int64_t &v)
    {
        float x = 0;
        if (!TextToSingle(word, x) || !std::isfinite(x))
            return false;
        v = RoundHalfEven(x);
        return true;
    }

    // With orP a P also ends a word, which parts a number from a pen command written straight
    // after it.
    static bool IsSeparator(QChar ch, bool orP)
    {
        return ch == u' ' || ch == u',' || (orP && (ch == u'P' || ch == u'p'));
    }

    static QString TakeWord(QString &text, bool orP)
    {
        qsizetype i = 0;
        while (i < text.size() && IsSeparator(text[i], false))
            ++i;
        qsizetype j = i;
        while (j < text.size() && !IsSeparator(text[j], orP))
            ++j;
        const QString word = text.mid(i, j - i);
        text = text.mid(j);
        return word;
    }

    // Takes "100,200PD300,400" apart as XY 250,500, then PD, then XY 750,1000. Each pass removes
    // at least one character, so the loop ends on malformed text too. Every pair carries the full
    // text of its command.
    void Coordinates(QString args, const QString &text)
    {
        while (!args.isEmpty()) {
            args = TrimStr(args);
            if (args.isEmpty())
                break;
            // A mnemonic between the pairs: PU and PD are recorded, any other two characters are
            // dropped.
            if (!QStringLiteral("-+0123456789").contains(args[0])) {
                const QString m = args.left(2).toUpper();
                args = args.mid(2);
                if (m == QStringLiteral("PU") || m == QStringLiteral("PD"))
                    Add(m, 0, 0, m + QLatin1Char(';'));
                if (args.size() < 3)
                    continue;
            }
            const QString xWord = TakeWord(args, false);
            const QString yWord = TakeWord(args, true);
            if (args.startsWith(u','))
                args.remove(0, 1);
            int64_t x = 0, y = 0;
            const bool pair = Units(xWord, x) && Units(yWord, y);
            if (TrimStr(args).compare(QStringLiteral("PD"), Qt::CaseInsensitive) == 0) {
                Add(QStringLiteral("PD"), 0, 0, QStringLiteral("PD;"));
                args.clear();
            }
            // A pair with an unreadable number is skipped and reading goes on with the rest.
            if (!pair)
                continue;
            // A plotter unit is 0.025 mm. The bounds are kept in mm, the command in hundredths of
            // a mm: 100 units give 2.5 mm and are stored as 250.
            const float xmm = float(x) * 0.025f, ymm = float(y) * 0.025f;
            f_.xmi = std::min(f_.xmi, xmm);
            f_.xma = std::max(f_.xma, xmm);
            f_.ymi = std::min(f_.ymi, ymm);
            f_.yma = std::max(f_.yma, ymm);
            coordinates_ = true;
            Add(QStringLiteral("XY"), int32_t(RoundHalfEven(xmm * 100.0f)),
                int32_t(RoundHalfEven(ymm * 100.0f)), text + QLatin1Char(';'));
        }
    }

    // The number before the first comma, or 0 when there is none: "4,1" gives 4.
    static int32_t FirstInt(const QString &args)
    {
        int32_t v = 0;
        return TextToInt(TrimStr(args.section(u',', 0, 0)), v) ? v : 0;
    }

    void Command(const QString &text, int32_t pos, int32_t lineNo)
    {
        if (text.isEmpty())
            return;
        pos_ = pos;
        line_ = lineNo;
        // The entry keeps the mnemonic as written; the upper-case form serves the comparisons.
        const QString c = text.left(2);
        const QString m = c.toUpper();
        QString args = TrimStr(text.mid(2));
        const QString s = text + QLatin1Char(';');
        if (m == QStringLiteral("PU") || m == QStringLiteral("PD")) {
            // The pen command is recorded ahead of its coordinates: "PU100,200" gives PU, then XY
            // 250,500.
            Add(c, 0, 0, s);
            if (args.isEmpty())
                return;
            if (args.startsWith(u','))
                args[0] = u' ';
            // Two characters are too few for two numbers and a separator.
            if (TrimStr(args).size() > 2)
                Coordinates(args, text);
            return;
        }
        // With coordinates PA leaves no entry of its own, just its XY pairs.
        if (m == QStringLiteral("PA")) {
            if (args.size() <= 2) {
                Add(c, 0, 0, s);
                return;
            }
            Coordinates(args, text);
            return;
        }
        if (m == QStringLiteral("PS") || m == QStringLiteral("LT") || m == QStringLiteral("SP")) {
            Add(c, FirstInt(args), 0, s);
            return;
        }
        if (m == QStringLiteral("PG")) {
            Add(c, args.isEmpty() ? 0 : int32_t(RoundHalfEven(ParseFloat(args) * 100.0f)), 0, s);
            return;
        }
        if (m == QStringLiteral("DI") || m == QStringLiteral("SI")) {
            QString rest = args;
            const float a = ParseFloat(TakeWord(rest, false));
            const float b = ParseFloat(TakeWord(rest, false));
            // Stored in hundredths to keep two decimals in whole numbers: "DI0,1" gives 0 and 100.
            Add(c, int32_t(RoundHalfEven(a * 100.0f)), int32_t(RoundHalfEven(b * 100.0f)), s);
            return;
        }
        if (m == QStringLiteral("LB")) {
            // Holds the bare label text, without the mnemonic or the closing semicolon the other
            // entries have.
            Add(c, 0, 0, text.mid(2));
            return;
        }
        // Other commands are kept with their text, their arguments left unread.
        Add(c, 0, 0, s);
    }

    hpfile &f_;
    int32_t pos_ = 0, line_ = 0;
    bool coordinates_ = false;
};

} // namespace

bool ReadHPGLFile(const QString &name, hpfile &f)
{
    f = hpfile{};
    QFile file(ResolveCase(name));
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    // Inverted limits, so that the first pair sets all four bounds.
    f.xmi = f.ymi = 1e15f;
    f.xma = f.yma = -1e15f;
    HPGLReader reader(f);
    const QList<QByteArray> lines = file.readAll().split('\n');
    int32_t lineNo = 0;
    for (QByteArray line : lines) {
        ++lineNo;
        if (line.endsWith('\r'))
            line.chop(1);
        reader.ReadLine(FromAnsi(line), lineNo);
    }
    file.close();
    // A file that cannot be opened fails silently above; one without coordinates is reported. The
    // zeroed bounds keep the inverted limits from reaching the caller, while commands already read
    // stay in f.
    if (!reader.HasCoordinates()) {
        f.xmi = f.xma = f.ymi = f.yma = 0;
        ShowReadError(name);
        return false;
    }
    return true;
}
