// Fixture of the list editor suites: base services on the test's home, list files written in the ANSI code
// page with CR LF lines, and the editor's grid read and typed into by row.
#pragma once

#include "../techedit/mainwin_fixture.h"

#include "d_controls.h"
#include "f_list9.h"
#include "p_codepage.h"

#include <QApplication>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

class ListTest : public MainWinTest
{
protected:
    // A list file below the home folder, one item a line.
    QString PutList(const QString &relative, const QStringList &items) const
    {
        QByteArray bytes;
        for (const QString &item : items)
            bytes += ToAnsi(item) + "\r\n";
        return WriteFile(relative, bytes);
    }
    // A list file that cannot be read: marked UTF-16 with a lone half of a surrogate pair.
    QString DamagedList(const QString &relative) const
    {
        QByteArray utf16("\xFF\xFE");
        for (const QChar ch : u"Шов\r\n"_s + QChar(0xD83D) + u"b\r\n"_s)
            utf16.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
        return WriteFile(relative, utf16);
    }
    static QString Cell(const Tlist9 &e, int32_t row) { return GridCell(e.StringGrid1, 1, row); }
    // What the user typed into an item's cell.
    static void Type(Tlist9 &e, int32_t row, const QString &text) { SetGridCell(e.StringGrid1, 1, row, text); }
    static QStringList Shown(const Tlist9 &e, int32_t rows)
    {
        QStringList items;
        for (int32_t r = 1; r <= rows; ++r)
            items << Cell(e, r);
        return items;
    }
    // Runs the action once the next modal loop has started.
    static void WhenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
    static QString InitialDir() { return RegIni->ReadString(u"lists"_s, u"initialdir"_s, u"?"_s); }
};
