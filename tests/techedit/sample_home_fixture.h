// A fresh home as a first start lays it out from the repository's data/: the main window opens on the sample
// technology of the straight skirt, with the sample's databases of operations, nodes, machines and threads.
#pragma once

#include "mainwin_fixture.h"

#include "d_controls.h"
#include "dt_norm.h"
#include "dt_render.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <functional>

class SampleHomeTest : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        LayOutDefaultData();
    }

    // The product's norm time and cost as every total sums them: over the operations of the document.
    struct TProductSums {
        float Time = 0;
        float Price = 0;
    };
    static TProductSums ProductSums(const Ops &doc)
    {
        TProductSums s;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            if (doc.o[std::size_t(i)].OpType == 1) {
                s.Time += GetOpNormTime(doc.o[std::size_t(i)]);
                s.Price += GetOpPrice(doc.o[std::size_t(i)]);
            }
        return s;
    }

    // Runs the action on the modal dialog of that class once its loop has started.
    template <class T> static void OnModal(std::function<void(T &)> action)
    {
        QTimer::singleShot(0, [action] {
            auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
        });
    }
    template <class T> static T *FindIn(QWidget &w, const char *name)
    {
        T *child = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Marks the view's lines of document lines first..last, as a drag of the mouse over them does.
    static void MarkRowsInView(TdTech &w, int32_t first, int32_t last)
    {
        QTextDocument *text = w.MainTech->document();
        const QTextBlock from = text->findBlockByNumber(RowToViewLine(w.TechText, first) - 1);
        const QTextBlock to = text->findBlockByNumber(RowToViewLine(w.TechText, last) - 1);
        QTextCursor c(text);
        c.setPosition(from.position());
        c.setPosition(to.position() + to.length() - 1, QTextCursor::KeepAnchor);
        w.MainTech->setTextCursor(c);
        w.UpdatePopupStates();
    }

    // Writes the open technology as technology n of the sample model through the Write command's dialog, its
    // accounting export asked for when `exported`.
    static void WriteTechAs(TdTech &w, int32_t n, bool exported = false)
    {
        OnModal<QDialog>([n, exported](QDialog &dlg) {
            FindIn<QComboBox>(dlg, "ComboBox3")->setEditText(QString::number(n));
            FindIn<QCheckBox>(dlg, "CheckBox1")->setChecked(exported);
            FindIn<QPushButton>(dlg, "BitBtn1")->click();
        });
        w.WriteTechClick();
    }
    // Reads technology n of the sample model through the Read command's dialog, after No to the question
    // that a changed technology brings first.
    void ReadTechBack(TdTech &w, int32_t n)
    {
        if (TechModified && CurOps->NumberOpers > 0)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(QStringLiteral("T31")));
        OnModal<QDialog>([n](QDialog &dlg) {
            auto *techs = FindIn<QListWidget>(dlg, "ListBox2");
            const auto found = techs->findItems(QString::number(n), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            techs->setCurrentItem(found.first());
            emit techs->itemClicked(found.first());
            FindIn<QPushButton>(dlg, "BitBtn1")->click();
        });
        w.ReadTechClick();
    }

    // The row of a manual division window's grid that shows operation number n, 0 when none does.
    static int32_t GridRowOf(const QTableWidget *grid, int32_t number)
    {
        for (int32_t row = 1; row < grid->rowCount() - 1; ++row)
            if (GridCell(grid, 0, row) == QString::number(number))
                return row;
        return 0;
    }

    // Writes into the sample model's technology of that number, then Reads it back, through the main window's
    // dialogs.
    void WriteAndReadBack(TdTech &w, const QString &number)
    {
        WriteTechAs(w, number.toInt());
        ReadTechBack(w, number.toInt());
    }

    // The document line whose name holds the text, 0 when there is none.
    static int32_t LineOf(const Ops &doc, const QString &namePart)
    {
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            if (doc.o[std::size_t(i)].OpName.contains(namePart))
                return i;
        return 0;
    }
};
