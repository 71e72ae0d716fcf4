// Filling a DOCX template: whole-word replacement of placeholders (also split over runs), nested tables by
// index, row counts, cell borders and text put before a cell's own (platform stand-in for the word
// processor's automation of an opened document). A template is read as data; nothing in it runs.
#pragma once

#include "p_docx.h"
#include "p_zip.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <cstdint>
#include <vector>

class TDocxTemplate
{
public:
    // False when the file cannot be read or holds no readable "word/document.xml".
    bool Open(const QString &path);
    // Every whole-word occurrence in the body's paragraphs, tables included; the count replaced.
    int32_t ReplaceAll(const QString &what, const QString &with);

    // The body's tables in order; the tables nested directly in a table's cells, in order.
    std::vector<QDomElement> Tables() const;
    static std::vector<QDomElement> NestedTables(const QDomElement &table);
    static int32_t RowCount(const QDomElement &table);
    // The cell of row and column (from 1); a null element when there is none.
    static QDomElement Cell(const QDomElement &table, int32_t row, int32_t column);
    // Removes the cell's border on a side: "left", "right", "top" or "bottom".
    void RemoveCellBorder(QDomElement cell, const QString &side);
    // The text in a run of its own at the start of the cell's first paragraph, which takes the alignment.
    void InsertBeforeCellText(QDomElement cell, const QString &text, const TDocxFont &font, int32_t align);

    QByteArray DocumentXml() const { return doc_.toByteArray(-1); }
    // The template's parts with the changed document.
    QByteArray ToBytes() const;
    // Written through the safe save.
    bool Save(const QString &path) const;

private:
    QDomElement Child(QDomElement parent, const QString &name, bool prepend = false);
    QDomDocument doc_;
    std::vector<TZipEntry> entries_;
};
