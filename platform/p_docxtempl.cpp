/*
 * Edits a DOCX package in memory: opening it unpacks the zip entries and parses the main document
 * into a DOM tree, the edits change that tree, and saving packs it again with the other entries as
 * they were read. A successful Open has to come first. The elements handed out for tables and
 * cells are shared handles into the same tree, so a change made through them is part of what is
 * saved. The file on disk stays as it is until Save.
 */
#include "p_docxtempl.h"

#include "p_safesave.h"

#include <QFile>

#include <cmath>

namespace
{

const QString W = QStringLiteral("w:");

bool IsWordChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == u'_';
}

// Looks at direct children only, so the rows of a nested table are not counted among those of the
// table around it.
std::vector<QDomElement> ChildElements(const QDomElement &parent, const QString &name)
{
    std::vector<QDomElement> list;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        list.push_back(e);
    return list;
}

// Descends through tables and cells to any depth and lists paragraphs in document order. It does
// not look inside a paragraph it has found.
void CollectParagraphs(const QDomElement &parent, std::vector<QDomElement> &out)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QStringLiteral("w:p"))
            out.push_back(e);
        else
            CollectParagraphs(e, out);
    }
}

// The text elements of a paragraph's runs (hyperlinks and fields included), in order.
void CollectTexts(const QDomElement &parent, std::vector<QDomElement> &out)
{
    // A paragraph inside this one is passed over, so that its text is not joined to the outer text
    // and matched across the boundary.
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QStringLiteral("w:t"))
            out.push_back(e);
        else if (e.tagName() != QStringLiteral("w:p"))
            CollectTexts(e, out);
    }
}

// The element is passed by value but refers to the same node, so the tree itself changes. Without
// xml:space="preserve" a reader may drop the blanks at a run's edges, which are common where a
// phrase is split over runs.
void SetText(QDomElement t, const QString &text)
{
    while (t.hasChildNodes())
        t.removeChild(t.firstChild());
    t.appendChild(t.ownerDocument().createTextNode(text));
    t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
}

} // namespace

bool TDocxTemplate::Open(const QString &path)
{
    entries_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !ReadZipArchive(file.readAll(), entries_))
        return false;
    for (const TZipEntry &entry : entries_)
        if (entry.Name == QStringLiteral("word/document.xml"))
            // A document part has no DTD: one that brings its own (entities to expand) is refused.
            return !entry.Bytes.contains("<!DOCTYPE") && doc_.setContent(entry.Bytes);
    return false;
}

int32_t TDocxTemplate::ReplaceAll(const QString &what, const QString &with)
{
    // An empty text has no first or last character for the word test below and would be found at
    // every position.
    if (what.isEmpty())
        return 0;
    int32_t count = 0;
    std::vector<QDomElement> paragraphs;
    CollectParagraphs(doc_.documentElement(), paragraphs);
    for (const QDomElement &p : paragraphs) {
        std::vector<QDomElement> texts;
        CollectTexts(p, texts);
        // Throughout the loop parts[i] is the current text of texts[i], and joined is all the
        // parts in order, so an index in joined can be traced back to its run.
        QStringList parts;
        QString joined;
        for (const QDomElement &t : texts) {
            parts << t.text();
            joined += parts.back();
        }
        bool changed = false;
        qsizetype from = 0;
        while ((from = joined.indexOf(what, from)) >= 0) {
            const qsizetype end = from + what.size();
            // An edge passes when the character outside it or the match's own edge character is
            // not a word character. "AB" is found in "AB-1" but not in "AB1", while "<AB>" is
            // found even in "x<AB>y".
            const bool whole = (from == 0 || !IsWordChar(joined[from - 1]) || !IsWordChar(what.front())) &&
                               (end >= joined.size() || !IsWordChar(joined[end]) || !IsWordChar(what.back()));
            if (!whole) {
                from = end;
                continue;
            }
            // The replacement goes into the run where the match begins; the rest of the match leaves the
            // others.
            qsizetype at = 0;
            bool placed = false;
            for (QString &part : parts) {
                // Offsets refer to joined as it was before this replacement, so the old length is
                // kept for advancing. With parts "Da" and "te:", replacing "Date" by "Day" covers
                // 0..4: the first part becomes "Day", the second loses "te" and keeps ":".
                const qsizetype length = part.size();
                const qsizetype x = std::max(from, at), y = std::min(end, at + length);
                if (x < y) {
                    part = part.left(x - at) + (placed ? QString() : with) + part.mid(y - at);
                    placed = true;
                }
                at += length;
            }
            joined = parts.join(QString());
            // The search resumes after the inserted text, so a replacement that contains the
            // searched text is not replaced again.
            from = from + with.size();
            changed = true;
            ++count;
        }
        // Paragraphs without a match keep their text nodes and attributes as they were.
        if (changed)
            for (size_t i = 0; i < texts.size(); ++i)
                SetText(texts[i], parts[qsizetype(i)]);
    }
    return count;
}

std::vector<QDomElement> TDocxTemplate::Tables() const
{
    return ChildElements(doc_.documentElement().firstChildElement(QStringLiteral("w:body")),
                         QStringLiteral("w:tbl"));
}

std::vector<QDomElement> TDocxTemplate::NestedTables(const QDomElement &table)
{
    std::vector<QDomElement> nested;
    for (const QDomElement &row : ChildElements(table, QStringLiteral("w:tr")))
        for (const QDomElement &cell : ChildElements(row, QStringLiteral("w:tc")))
            for (const QDomElement &t : ChildElements(cell, QStringLiteral("w:tbl")))
                nested.push_back(t);
    return nested;
}

int32_t TDocxTemplate::RowCount(const QDomElement &table)
{
    return int32_t(ChildElements(table, QStringLiteral("w:tr")).size());
}

// The column counts the cell elements present in the row, so a cell that spans several grid
// columns counts as one.
QDomElement TDocxTemplate::Cell(const QDomElement &table, int32_t row, int32_t column)
{
    const std::vector<QDomElement> rows = ChildElements(table, QStringLiteral("w:tr"));
    if (row < 1 || row > int32_t(rows.size()))
        return {};
    const std::vector<QDomElement> cells = ChildElements(rows[size_t(row - 1)], QStringLiteral("w:tc"));
    return column >= 1 && column <= int32_t(cells.size()) ? cells[size_t(column - 1)] : QDomElement();
}

// Returns the first child of that name, creating it when missing. Inserting before a null node
// puts it first, which matters for w:tcPr and w:pPr: the format wants them ahead of their parent's
// other content.
QDomElement TDocxTemplate::Child(QDomElement parent, const QString &name, bool prepend)
{
    QDomElement e = parent.firstChildElement(name);
    if (e.isNull()) {
        e = doc_.createElement(name);
        if (prepend)
            parent.insertBefore(e, QDomNode());
        else
            parent.appendChild(e);
    }
    return e;
}

void TDocxTemplate::RemoveCellBorder(QDomElement cell, const QString &side)
{
    if (cell.isNull())
        return;
    QDomElement borders = Child(Child(cell, QStringLiteral("w:tcPr"), true), QStringLiteral("w:tcBorders"));
    QDomElement line = Child(borders, W + side);
    // "nil" is an explicit absence of a line, so it overrides the table's own borders, which would
    // apply if the element were merely deleted.
    line.setAttribute(QStringLiteral("w:val"), QStringLiteral("nil"));
}

void TDocxTemplate::InsertBeforeCellText(QDomElement cell, const QString &text, const TDocxFont &font,
                                         int32_t align)
{
    if (cell.isNull())
        return;
    QDomElement p = Child(cell, QStringLiteral("w:p"));
    QDomElement pPr = Child(p, QStringLiteral("w:pPr"), true);
    Child(pPr, QStringLiteral("w:jc"))
        .setAttribute(QStringLiteral("w:val"), align == AlignCenter  ? QStringLiteral("center")
                                               : align == AlignRight ? QStringLiteral("right")
                                                                     : QStringLiteral("left"));
    // The run is built by the writer, so the fonts come out as every other document's.
    TDocxDocument runDoc;
    runDoc.InsertText(0, text);
    runDoc.SetFont(0, int32_t(text.size()), font);
    QDomDocument parsed;
    if (!parsed.setContent(runDoc.DocumentXml()))
        return;
    // Only the first run of the first paragraph is carried over, so the text should be a single
    // line.
    const QDomElement run = parsed.documentElement()
                                .firstChildElement(QStringLiteral("w:body"))
                                .firstChildElement(QStringLiteral("w:p"))
                                .firstChildElement(QStringLiteral("w:r"));
    if (run.isNull())
        return;
    // A node belongs to the document that made it, so a deep copy is imported first. Placed right
    // after the properties, it precedes all existing runs; a second call puts its text ahead of
    // the first one's.
    p.insertAfter(doc_.importNode(run, true), pPr);
}

QByteArray TDocxTemplate::ToBytes() const
{
    TZipWriter zip;
    for (const TZipEntry &entry : entries_)
        zip.AddFile(entry.Name,
                    entry.Name == QStringLiteral("word/document.xml") ? DocumentXml() : entry.Bytes);
    return zip.ToBytes();
}

bool TDocxTemplate::Save(const QString &path) const
{
    // An empty result counts as failure and is not written, which leaves the target alone.
    const QByteArray bytes = ToBytes();
    return !bytes.isEmpty() && SafeSave(path, bytes);
}
