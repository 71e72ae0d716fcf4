// RTF documents of paragraphs of formatted runs with tabs, page breaks and sections, written as bytes; groups
// a caller builds itself (shapes, pictures) go in as they are (platform).
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <vector>

struct TRtfRun {
    QString Text; // "\t" is a tab, "\n" a line break within the paragraph
    QString FontName = QStringLiteral("Arial");
    double PointSize = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor Color = Qt::black;
};

// Text in RTF syntax: control characters escaped, "\t" a tab, "\n" a line break, anything past ASCII as \uN.
QByteArray RtfEscaped(const QString &text);

class TRtfWriter
{
public:
    enum class TAlign { Left, Center, Right };
    // The paper in millimetres (as it lies: landscape is wider than high) and its margins.
    void SetPage(double widthMm, double heightMm, double leftMm, double topMm, double rightMm,
                 double bottomMm);
    void AddParagraph(const std::vector<TRtfRun> &runs, TAlign align = TAlign::Left);
    void AddPageBreak();
    // A new section, on a new page, with paper and margins of its own (as SetPage gives them).
    void AddSection(double widthMm, double heightMm, double leftMm, double topMm, double rightMm,
                    double bottomMm);
    // A group the caller built, put into the body as it is.
    void AddRaw(const QByteArray &rtf);
    // The character formatting of a run ("\f1\fs20\cf1\b"), its font and colour entered in the tables.
    QByteArray RunFormat(const TRtfRun &run);
    // The document; characters outside ASCII are written as Unicode escapes, so any text survives.
    QByteArray ToBytes() const;

    // The index of a colour in the colour table, entered there on first use.
    int ColorIndex(const QColor &color);

private:
    int FontIndex(const QString &name);

    double width_ = 210, height_ = 297, left_ = 10, top_ = 10, right_ = 10, bottom_ = 10;
    std::vector<QString> fonts_;
    std::vector<QColor> colors_;
    QByteArray body_;
};
