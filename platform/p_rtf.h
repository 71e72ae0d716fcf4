// RTF documents of paragraphs of formatted runs with tabs and page breaks, written as bytes (platform).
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

class TRtfWriter
{
public:
    enum class TAlign { Left, Center, Right };
    // The paper in millimetres (as it lies: landscape is wider than high) and its margins.
    void SetPage(double widthMm, double heightMm, double leftMm, double topMm, double rightMm,
                 double bottomMm);
    void AddParagraph(const std::vector<TRtfRun> &runs, TAlign align = TAlign::Left);
    void AddPageBreak();
    // The document; characters outside ASCII are written as Unicode escapes, so any text survives.
    QByteArray ToBytes() const;

private:
    int FontIndex(const QString &name);
    int ColorIndex(const QColor &color);

    double width_ = 210, height_ = 297, left_ = 10, top_ = 10, right_ = 10, bottom_ = 10;
    std::vector<QString> fonts_;
    std::vector<QColor> colors_;
    QByteArray body_;
};
