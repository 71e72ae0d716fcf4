// Whether a printed report draws every text whole inside its frame: the words poppler reads off a PDF (the
// export itself, or an office file converted back) held to the boxes of the prepared page they came from. A
// text cut by its box, running past it or missing reads otherwise there. For the suites that print reports.
#pragma once

#include "outside_tools.h"
#include "rp_export.h"
#include "rp_report.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace printed_frames
{

// Points of the PDF to report units.
constexpr double UnitsPerPoint = 96.0 / 72.0;

// A text as the words of a PDF read it: without blanks, its letters in their compatible forms.
inline QString Letters(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.normalized(QString::NormalizationForm_KC).remove(blanks);
}

// The words whose middle lies in the box, in reading order: line by line from the top, each from the left.
inline std::vector<const TPdfWord *> WordsIn(const std::vector<const TPdfWord *> &page, const QRectF &box)
{
    std::vector<const TPdfWord *> in;
    for (const TPdfWord *w : page)
        if (box.contains(QRectF(w->Box.topLeft() * UnitsPerPoint, w->Box.bottomRight() * UnitsPerPoint).center()))
            in.push_back(w);
    std::sort(in.begin(), in.end(), [](const TPdfWord *a, const TPdfWord *b) {
        const double dy = a->Box.center().y() - b->Box.center().y();
        if (std::abs(dy) > 2)
            return dy < 0;
        return a->Box.left() < b->Box.left();
    });
    return in;
}

}

// Every text of the prepared report stands whole on its page of the PDF: the words read in its box (by their
// middles) spell its text, and each lies within the box less its side gaps, give or take tolerance points.
// what names the output in a failure.
inline ::testing::AssertionResult TextsWholeInTheirFrames(const TPreparedReport &report,
                                                         const std::vector<TPdfWord> &words, double tolerance)
{
    using namespace printed_frames;
    QStringList faults;
    const double slack = tolerance * UnitsPerPoint;
    for (std::size_t p = 0; p < report.Pages.size(); ++p) {
        std::vector<const TPdfWord *> page;
        for (const TPdfWord &w : words)
            if (w.Page == int(p) + 1)
                page.push_back(&w);
        for (const TPreparedItem &item : report.Pages[p].Items) {
            if (item.Kind != TPreparedKind::Text && item.Kind != TPreparedKind::RichText)
                continue;
            const QString text = Letters(PlainText(item));
            if (text.isEmpty() || item.Rect.width() <= 0)
                continue;
            const QString where =
                QStringLiteral("page %1, %2 \"%3\"").arg(p + 1).arg(item.Name, PlainText(item).simplified());
            const std::vector<const TPdfWord *> in = WordsIn(page, item.Rect.adjusted(-slack, -slack, slack, slack));
            QString read;
            for (const TPdfWord *w : in) {
                read += Letters(w->Text);
                const QRectF box(w->Box.topLeft() * UnitsPerPoint, w->Box.bottomRight() * UnitsPerPoint);
                if (box.left() < item.Rect.left() + item.GapX - slack ||
                    box.right() > item.Rect.right() - item.GapX + slack)
                    faults << where + QStringLiteral(": \"%1\" runs from %2 to %3, past its box %4 .. %5")
                                          .arg(w->Text)
                                          .arg(box.left(), 0, 'f', 1)
                                          .arg(box.right(), 0, 'f', 1)
                                          .arg(item.Rect.left() + item.GapX, 0, 'f', 1)
                                          .arg(item.Rect.right() - item.GapX, 0, 'f', 1);
            }
            // Words of other boxes may stand beside it in a box that overlaps; its own text must be there.
            if (!read.contains(text))
                faults << where + QStringLiteral(" reads \"%1\"").arg(read);
        }
    }
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.size() << " texts not whole in their frames:\n  "
                                         << faults.join(QStringLiteral("\n  ")).toStdString();
}
