// A fresh home as a first start lays it out from the repository's data/: the main window opens on the sample
// technology of the straight skirt, with the sample's databases of operations, nodes, machines and threads.
#pragma once

#include "mainwin_fixture.h"

#include "OpPickDlg.h"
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
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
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

    // "Набрать": the first operation of group "Юбки" of the operation base, the node "Обработка вытачек" of
    // the node base, and entries first..last of the sample's technology 1 ("Последовательность"), each when
    // asked.
    void Pick(bool operation, bool node, int32_t first = 0, int32_t last = -1)
    {
        OnModal<TOpPickDlg>([=](TOpPickDlg &dlg) {
            auto *list = FindIn<QListWidget>(dlg, "ListBox1");
            const auto insert = [&] { FindIn<QPushButton>(dlg, "InsBtn")->click(); };
            if (operation) {
                FindIn<QRadioButton>(dlg, "RadioButton1")->click();
                auto *tabs = FindIn<QTabBar>(dlg, "TabControl1");
                for (int t = 0; t < tabs->count(); ++t)
                    if (tabs->tabText(t) == QStringLiteral("Юбки"))
                        tabs->setCurrentIndex(t);
                list->clearSelection();
                list->item(0)->setSelected(true);
                insert();
            }
            if (node) {
                FindIn<QRadioButton>(dlg, "RadioButton2")->click();
                const auto found = list->findItems(QStringLiteral("Обработка вытачек"), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                list->clearSelection();
                found.first()->setSelected(true);
                insert();
            }
            if (first <= last) {
                OnModal<QDialog>([](QDialog &read) {
                    auto *techs = FindIn<QListWidget>(read, "ListBox2");
                    const auto found = techs->findItems(QStringLiteral("1"), Qt::MatchExactly);
                    ASSERT_EQ(found.size(), 1);
                    techs->setCurrentItem(found.first());
                    emit techs->itemClicked(found.first());
                    FindIn<QPushButton>(read, "BitBtn1")->click();
                });
                FindIn<QRadioButton>(dlg, "RadioButton3")->click();
                list->clearSelection();
                for (int32_t k = first; k <= last; ++k)
                    list->item(k - 1)->setSelected(true);
                insert();
            }
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("ToolButton18")->trigger();
    }

    // Copies document lines first..last and pastes them before line `at` (counted before the paste).
    void CopyAndPaste(int32_t first, int32_t last, int32_t at)
    {
        MarkRowsInView(*Win, first, last);
        Act("CopyItem")->trigger();
        Win->SelectRowInView(at);
        Win->UpdatePopupStates();
        ASSERT_TRUE(Act("PasteItem")->isEnabled());
        Act("PasteItem")->trigger();
    }

    // A technology file's bytes with the dates of its creation and last change left out, which every Write
    // sets anew.
    static QByteArray WithoutDates(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        QList<QByteArray> lines = f.readAll().split('\n');
        if (lines.size() > 4) {
            static const QRegularExpression date(QStringLiteral(" *\\d+\\.\\d{10}"));
            lines[4] = QString::fromLatin1(lines[4]).replace(date, QStringLiteral(" <date>")).toLatin1();
        }
        return lines.join('\n');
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
