/*
 * Builds an RTF document in memory. Paragraphs, breaks and sections are appended to the body as
 * they come, while the fonts and colours of their runs are gathered in two tables. ToBytes puts
 * the header, the tables and the first section's paper before that body. The body refers to fonts
 * and colours by their place in the tables, so entries may be added but never moved or removed
 * once a run is formatted.
 */
#include "p_rtf.h"

#include <cmath>

namespace
{

// RTF measures paper in twips, 1440 to the inch: 210 mm gives 11905.5, rounded to 11906.
int Twips(double mm)
{
    return int(std::lround(mm * 1440.0 / 25.4));
}

} // namespace

// Anything past ASCII goes as \uN with "?" for old readers.
QByteArray RtfEscaped(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        // This goes by UTF-16 units, so a character beyond U+FFFF becomes two escapes, one for
        // each surrogate. N is a signed 16-bit number: U+FFFD is written as -3. Control characters
        // other than tab and line feed are dropped below 0x20, so "\r\n" gives one \line.
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t')
            out += "\\tab ";
        else if (u == u'\n')
            out += "\\line ";
        else if (u == u'\r')
            continue;
        else if (u < 0x80 && u >= 0x20)
            out += char(u);
        else if (u >= 0x80)
            out += "\\u" + QByteArray::number(int16_t(u)) + '?';
    }
    return out;
}

void TRtfWriter::SetPage(double widthMm, double heightMm, double leftMm, double topMm, double rightMm,
                         double bottomMm)
{
    width_ = widthMm;
    height_ = heightMm;
    left_ = leftMm;
    top_ = topMm;
    right_ = rightMm;
    bottom_ = bottomMm;
}

int TRtfWriter::FontIndex(const QString &name)
{
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i] == name)
            return int(i);
    fonts_.push_back(name);
    return int(fonts_.size() - 1);
}

// Colours are compared without their alpha, so two that differ only in opacity share an entry.
int TRtfWriter::ColorIndex(const QColor &color)
{
    // Index 0 of the colour table is the reader's default colour; ours start at 1.
    for (std::size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i].rgb() == color.rgb())
            return int(i + 1);
    colors_.push_back(color);
    return int(colors_.size());
}

QByteArray TRtfWriter::RunFormat(const TRtfRun &run)
{
    QByteArray format = "\\f" + QByteArray::number(FontIndex(run.FontName));
    // \fs counts half points: 10.5 becomes \fs21, and nothing goes below \fs2.
    format += "\\fs" + QByteArray::number(std::max(2L, std::lround(run.PointSize * 2)));
    format += "\\cf" + QByteArray::number(ColorIndex(run.Color));
    if (run.Bold)
        format += "\\b";
    if (run.Italic)
        format += "\\i";
    if (run.Underline)
        format += "\\ul";
    return format;
}

void TRtfWriter::AddParagraph(const std::vector<TRtfRun> &runs, TAlign align)
{
    body_ += "\\pard\\plain";
    body_ += align == TAlign::Center ? "\\qc" : align == TAlign::Right ? "\\qr" : "\\ql";
    body_ += ' ';
    // The braces end each run's formatting with the run; the space ends the last control word, so
    // that the text cannot run into it.
    for (const TRtfRun &run : runs)
        body_ += '{' + RunFormat(run) + ' ' + RtfEscaped(run.Text) + '}';
    body_ += "\\par\n";
}

void TRtfWriter::AddPageBreak()
{
    body_ += "\\page\n";
}

void TRtfWriter::AddSection(double widthMm, double heightMm, double leftMm, double topMm, double rightMm,
                            double bottomMm)
{
    // \sect closes the section before, whose paper stays as it was set; \sectd clears its settings
    // for the new one.
    body_ += "\\sect\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(Twips(widthMm)) + "\\pghsxn" +
             QByteArray::number(Twips(heightMm)) + "\\marglsxn" + QByteArray::number(Twips(leftMm)) +
             "\\margtsxn" + QByteArray::number(Twips(topMm)) + "\\margrsxn" +
             QByteArray::number(Twips(rightMm)) + "\\margbsxn" + QByteArray::number(Twips(bottomMm));
    if (widthMm > heightMm)
        body_ += "\\lndscpsxn";
    body_ += '\n';
}

// The group's braces must balance, or the closing brace of ToBytes no longer ends the document.
void TRtfWriter::AddRaw(const QByteArray &rtf)
{
    body_ += rtf;
}

QByteArray TRtfWriter::ToBytes() const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        out +=
            "{\\f" + QByteArray::number(qsizetype(i)) + "\\fnil\\fcharset0 " + RtfEscaped(fonts_[i]) + ";}";
    // \deff0 names font 0, which must exist even when no run entered a font.
    if (fonts_.empty())
        out += "{\\f0\\fnil\\fcharset0 Arial;}";
    // The lone ";" is the empty entry 0.
    out += "}\n{\\colortbl;";
    for (const QColor &c : colors_)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ';';
    out += "}\n";
    out += "\\paperw" + QByteArray::number(Twips(width_)) + "\\paperh" + QByteArray::number(Twips(height_));
    out += "\\margl" + QByteArray::number(Twips(left_)) + "\\margt" + QByteArray::number(Twips(top_));
    out += "\\margr" + QByteArray::number(Twips(right_)) + "\\margb" + QByteArray::number(Twips(bottom_));
    if (width_ > height_)
        out += "\\landscape";
    out += '\n';
    out += body_;
    out += "}\n";
    return out;
}
